# Shared helpers for the end-to-end tests: programs run in a private, detached tmux server
# with a real terminal (TERM=xterm-256color, 80 x 25 unless asked otherwise).
#
#   . "$(dirname "$0")/lib/tmux.sh"
#   qx_require_tmux                       # exits 0 with a message when tmux is missing
#   qx_start NAME COMMAND [COLS ROWS]     # COMMAND runs through sh -c in the pane
#   qx_wait_text NAME TEXT [SECONDS]      # waits until TEXT shows in the pane (30 s)
#   qx_capture NAME                       # prints the pane, one line per row
#   qx_keys NAME KEY...                   # tmux key names: M-j BTab F1 C-Home Enter ...
#   qx_type NAME TEXT                     # TEXT sent literally (escape sequences too)
#   click NAME COL ROW, right_click ...   # a mouse button pressed and let go at the cell
#   qx_wait_exit NAME [SECONDS]           # waits (30 s) for COMMAND to end, prints its exit code
#   qx_wait_file FILE TEXT [SECONDS]      # waits (30 s) until FILE holds a line containing TEXT
#   qx_expect FILE TEXT COMMAND...        # runs COMMAND, then waits for TEXT in FILE
#   qx_wait_gone NAME TEXT [SECONDS]      # waits until TEXT has left the pane
#   qx_fence NAME KEY TEXT                # sends KEY and waits for the TEXT it shows (not shown
#                                         # before): the program has taken all typed before it
#   qx_fail MESSAGE                       # prints the message (and the panes) and exits 1
#   qx_install_games HOME                 # test IWADs in C:\DOOM and C:\DOOM2 of a fresh HOME
#   qx_pass_install NAME                  # from the installation banner through the
#                                         # Installation Menu's defaults and the README
#   qx_first_start NAME HOME              # a fresh qx in HOME with the test IWADs, through its
#                                         # first run to the main screen
#   qx_home                               # sets QX, HOMEDIR (made in the scratch directory) and
#                                         # QXDIR, its C:\QX
#   qx_sandbox_env HOME                   # prints the environment that keeps qx inside HOME
#   qx_command HOME                       # prints the command that starts qx in HOME
# The waits are long enough for a loaded machine: they end as soon as what they wait for comes.
# The server and the scratch directory $QX_E2E_TMP go away when the script exits.

QX_E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/qx-e2e.XXXXXX")
export TMUX_TMPDIR=$QX_E2E_TMP
unset TMUX TMUX_PANE
QX_TMUX_SOCKET=qx-e2e

qx_tmux() { tmux -L "$QX_TMUX_SOCKET" -f /dev/null "$@"; }

qx_cleanup() {
  qx_tmux kill-server 2>/dev/null
  rm -rf "$QX_E2E_TMP"
  ! declare -F qx_release_ports >/dev/null || qx_release_ports
}
trap qx_cleanup EXIT

qx_require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 0
  fi
}

qx_start() {
  local name=$1 command=$2 cols=${3:-80} rows=${4:-25}
  rm -f "$QX_E2E_TMP/$name.rc"
  qx_tmux new-session -d -s "$name" -x "$cols" -y "$rows" \
    "env TERM=xterm-256color sh -c '$command'; echo \$? > '$QX_E2E_TMP/$name.rc'; sleep 600" ||
    qx_fail "cannot start tmux session $name"
}

click() { qx_type "$1" $'\e[<0;'"$2;$3"$'M\e[<0;'"$2;$3"'m'; }
right_click() { qx_type "$1" $'\e[<2;'"$2;$3"$'M\e[<2;'"$2;$3"'m'; }

qx_capture() { qx_tmux capture-pane -p -t "$1"; }

qx_wait_text() {
  local name=$1 text=$2 seconds=${3:-30} i
  for ((i = 0; i < seconds * 10; i++)); do
    qx_capture "$name" | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  qx_fail "no \"$text\" on the screen of $name after ${seconds}s"
}

qx_wait_gone() {
  local name=$1 text=$2 seconds=${3:-30} i
  for ((i = 0; i < seconds * 10; i++)); do
    qx_capture "$name" | grep -qF -- "$text" || return 0
    sleep 0.1
  done
  qx_fail "\"$text\" still on the screen of $name after ${seconds}s"
}

qx_keys() {
  local name=$1
  shift
  qx_tmux send-keys -t "$name" "$@"
}

qx_type() { qx_tmux send-keys -t "$1" -l -- "$2"; }

qx_wait_exit() {
  local name=$1 seconds=${2:-30} i
  for ((i = 0; i < seconds * 10; i++)); do
    if [ -s "$QX_E2E_TMP/$name.rc" ]; then
      cat "$QX_E2E_TMP/$name.rc"
      return 0
    fi
    sleep 0.1
  done
  qx_fail "$name did not end within ${seconds}s"
}

qx_wait_file() {
  local file=$1 text=$2 seconds=${3:-30} i
  for ((i = 0; i < seconds * 10; i++)); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  qx_fail "no \"$text\" in $file after ${seconds}s"
}

qx_expect() {
  local file=$1 want=$2
  shift 2
  "$@"
  qx_wait_file "$file" "$want"
}

qx_fence() {
  qx_capture "$1" | grep -qF -- "$3" && qx_fail "\"$3\" shows on $1 before $2 asks for it"
  qx_keys "$1" "$2"
  qx_wait_text "$1" "$3"
}

qx_fail() {
  echo "FAIL: $*" >&2
  local s
  for s in $(qx_tmux list-sessions -F '#S' 2>/dev/null); do
    echo "--- screen of $s:" >&2
    qx_capture "$s" >&2
  done
  exit 1
}

qx_install_games() {
  local c=$1/data/qx/C
  mkdir -p "$c/DOOM" "$c/DOOM2"
  echo IWAD > "$c/DOOM/DOOM.WAD"
  echo IWAD > "$c/DOOM2/DOOM2.WAD"
}

qx_pass_install() {
  qx_wait_text "$1" "Press any key to install QX for your system!"
  qx_keys "$1" Enter
  qx_wait_text "$1" "Installation Menu"
  qx_keys "$1" M-o
  qx_wait_text "$1" "QX: Read Me"
  qx_keys "$1" q
}

qx_first_start() {
  local name=$1 home=$2
  qx_install_games "$home"
  qx_start "$name" "$(qx_command "$home")"
  qx_pass_install "$name"
  qx_wait_text "$name" "┤ MENU ├"
}

qx_home() {
  QX=${QX_BIN:?}
  HOMEDIR=$QX_E2E_TMP/home
  QXDIR=$HOMEDIR/data/qx/C/QX
  mkdir -p "$HOMEDIR"
}

qx_sandbox_env() { echo "HOME=$1 XDG_DATA_HOME=$1/data XDG_CONFIG_HOME=$1/config QX_CONF="; }

qx_command() { echo "cd '$1'; env $(qx_sandbox_env "$1") '${QX_BIN:?}'"; }
