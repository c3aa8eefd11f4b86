# Shared by the end-to-end tests with a real source port: sandboxes of qx whose DOOM2.EXE is
# chocolate-doom, headless, and helpers to find the port's process and read demo headers.
# Sourced after lib/tmux.sh; skips the test when the port or Freedoom is missing.

QX=${QX_BIN:?}
PORT=$(command -v chocolate-doom || echo /usr/games/chocolate-doom)
IWADS=/usr/share/games/doom
[ -x "$PORT" ] || { echo "SKIP: chocolate-doom is not installed"; exit 0; }
[ -f "$IWADS/freedoom2.wad" ] || { echo "SKIP: freedoom is not installed"; exit 0; }

# A sandbox: qx.conf mapping DOOM2.EXE to the port, the IWADs linked, the port's quit screen
# off, a first start through the installation; then DemoBufferKB 1 and "-nosound -nomusic" as
# DOOM 2's extra parameters in QX.CFG.
sandbox() {
  local home=$QX_E2E_TMP/$1 c=$QX_E2E_TMP/$1/data/qx/C
  # The port keeps its settings under $XDG_DATA_HOME, which the sandbox sets.
  mkdir -p "$home/config/qx" "$c/DOOM" "$c/DOOM2" "$home/data/chocolate-doom"
  ln -s "$IWADS/freedoom1.wad" "$c/DOOM/DOOM.WAD"
  ln -s "$IWADS/freedoom2.wad" "$c/DOOM2/DOOM2.WAD"
  printf '[programs]\nDOOM2.EXE = engine %s\n' "$PORT" > "$home/config/qx/qx.conf"
  echo "show_endoom 0" > "$home/data/chocolate-doom/chocolate-doom.cfg"
  start_qx "$1"
  qx_pass_install "$1"
  qx_wait_text "$1" "┤ MENU ├"
  quit_qx "$1"
  printf '\001\000' | dd of="$c/QX/QX.CFG" bs=1 seek=2832 conv=notrunc status=none  # DemoBufferKB
  doom2_params "$1" "-nosound -nomusic"
}
# A string[N] field of QX.CFG in sandbox $1: at offset $2, the text $3.
cfg_str() {
  { printf "\\$(printf %03o "${#3}")"; printf '%s' "$3"; } |
    dd of="$QX_E2E_TMP/$1/data/qx/C/QX/QX.CFG" bs=1 seek="$2" conv=notrunc status=none
}
doom2_params() { cfg_str "$1" 776 "$2"; }  # DOOM 2's extra parameters
net_socket() { cfg_str "$1" 2056 "$2"; }   # the network driver's socket: the game's UDP port
start_qx() {
  local home=$QX_E2E_TMP/$1
  qx_start "$1" "cd '$home'; env HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QX_CONF= SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '$QX'"
}
quit_qx() {
  qx_keys "$1" M-x
  qx_wait_text "$1" "Bye Bye"
  qx_keys "$1" Enter
  [ "$(qx_wait_exit "$1")" = 0 ] || qx_fail "qx of $1 did not end with exit code 0"
  qx_tmux kill-session -t "$1"
}
# Record Demo on (page 2 of the options) for the current player.
record_on() {
  qx_keys "$1" M-2
  qx_wait_text "$1" "Record Demo"
  click "$1" 62 15
  qx_wait_text "$1" "Record Demo  [■]"
}
# A new player, named $2, in the qx of sandbox $1, with Record Demo on (not yet stored).
new_player() {
  qx_keys "$1" M-1 Enter
  qx_wait_text "$1" "-- New Player --"
  qx_type "$1" "$2"
  qx_keys "$1" Tab
  qx_wait_text "$1" "Player's Handle:  $2"
  record_on "$1"
}
# The pid of the port of this sandbox, once it runs (with WORD among its arguments if given).
port_pid() {
  local i pid
  for ((i = 0; i < 400; i++)); do
    for pid in $(pgrep -f "^$PORT "); do
      tr '\0' '\n' < "/proc/$pid/cmdline" 2>/dev/null > "$QX_E2E_TMP/cmdline" || continue
      grep -qF "$QX_E2E_TMP/$1/" "$QX_E2E_TMP/cmdline" || continue
      [ -z "${2:-}" ] || grep -qxF -- "$2" "$QX_E2E_TMP/cmdline" || continue
      echo "$pid"
      return 0
    done
    sleep 0.05
  done
  qx_fail "the port of $1 did not start ${2:-}"
}
# Picks the demo NAME in the file picker that "Just Play" opens.
pick_demo() {
  qx_wait_text "$1" "$2"
  qx_type "$1" "$3"
  qx_keys "$1" Enter
  sleep 0.2
  qx_keys "$1" Enter
}
# Header of a v1.9 demo: version skill episode map dm respawn fast nomonsters console p1..p4.
header() { od -An -t u1 -N 13 "$1" | tr -s ' ' | sed 's/^ //'; }
# Both demos of a game of two: the same settings, console players 0 and 1.
check_pair() {
  local d file
  for d in "$1:0" "$2:1"; do
    file=$QX_E2E_TMP/${d%:*}
    [ -s "$file" ] || qx_fail "no demo $file"
    [ "$(header "$file")" = "109 3 1 1 0 0 0 0 ${d#*:} 1 1 0 0" ] || qx_fail "net demo header of $file: $(header "$file")"
  done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Waits up to SECONDS for the processes to end; false when one still runs.
wait_gone() {
  local seconds=$1 i p alive
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    alive=0
    for p in "$@"; do [ -d "/proc/$p" ] && alive=1; done
    [ "$alive" = 0 ] && return 0
    sleep 0.1
  done
  return 1
}

