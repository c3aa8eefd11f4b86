# The real qx starting real source ports, headless. A fresh machine without qx.conf: the
# installation's defaults pass and Just Play starts the installed port on freedoom2.wad. Then
# DOOM2.EXE mapped to chocolate-doom (which ends a recording by itself at -maxdemo) and
# C:\DOOM2\DOOM2.WAD a link to freedoom2.wad:
# "Record Demo" with DemoBufferKB 1 and Just Play: the port records into C:\DOOM2 and QX comes
# back; "Replay Demo" of that demo: the port plays it to its end and QX comes back again. The
# demo's header is checked against the player's settings. Then two sandboxes on loopback, one
# "Answer", the other "Dial 127.0.0.1", record one net game: both headers show two players.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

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
  local cfg=$c/QX/QX.CFG
  printf '\001\000' | dd of="$cfg" bs=1 seek=2832 conv=notrunc status=none    # DemoBufferKB
  printf '\021-nosound -nomusic' | dd of="$cfg" bs=1 seek=776 conv=notrunc status=none  # Doom2Params
}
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
click() { qx_type "$1" $'\e[<0;'"$2;$3"$'M\e[<0;'"$2;$3"'m'; }
# The pid of the port whose response file lies in this sandbox, once it runs.
port_pid() {
  local i pid
  for ((i = 0; i < 200; i++)); do
    for pid in $(pgrep -f "^$PORT "); do
      tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF "$QX_E2E_TMP/$1/" && { echo "$pid"; return 0; }
    done
    sleep 0.05
  done
  qx_fail "the port of $1 did not start"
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

# A fresh machine, no qx.conf: the installation's defaults pass with the Freedoom links, and
# Just Play starts the installed port on freedoom2.wad.
start_qx fresh
qx_pass_install fresh
qx_wait_text fresh "┤ MENU ├"
[ "$(readlink "$QX_E2E_TMP/fresh/data/qx/C/DOOM2/DOOM2.WAD")" = "$IWADS/freedoom2.wad" ] || qx_fail "no DOOM2.WAD link"
qx_keys fresh M-j
for ((i = 0; i < 100; i++)); do
  fresh_port=$(pgrep -f -- "-iwad $QX_E2E_TMP/fresh/data/qx/C/DOOM2/DOOM2.WAD") && break
  sleep 0.1
done
[ -n "$fresh_port" ] || qx_fail "Just Play started no port"
echo "fresh machine: $(tr '\0' ' ' < "/proc/$fresh_port/cmdline")"
kill "$fresh_port"
qx_wait_text fresh "QX Error!  Could not execute \"DOOM2.EXE\""  # ended by a signal: reported
qx_keys fresh Space
qx_wait_text fresh "┤ MENU ├"
quit_qx fresh

sandbox solo
C=$QX_E2E_TMP/solo/data/qx/C
start_qx solo
qx_wait_text solo "┤ MENU ├"
qx_keys solo M-2
qx_wait_text solo "Record Demo"
click solo 62 15
qx_wait_text solo "Record Demo  [■]"
qx_keys solo M-j
pick_demo solo "Enter name of DEMO to record" "solodemo"
started=$(date +%s%N)
pid=$(port_pid solo)
echo "the port started $((($(date +%s%N) - started) / 1000000)) ms after the picker's OK"
qx_pid=$(pgrep -f "^$QX\$" | while read -r p; do
  grep -qF "HOME=$QX_E2E_TMP/solo" "/proc/$p/environ" 2>/dev/null && echo "$p"; done | head -1)
t0=$(cpu_ticks "$qx_pid")
wait_gone 40 "$pid" || qx_fail "the recording did not end by itself"
echo "qx used $(($(cpu_ticks "$qx_pid") - t0)) clock ticks while the port ran"
qx_wait_text solo "┤ MENU ├" 10
# Typed in small letters: the port writes the DOS layer's name for it, listed as SOLODEMO.LMP.
DEMO=$C/DOOM2/SOLODEMO.lmp
[ -s "$DEMO" ] || qx_fail "no demo in C:\\DOOM2: $(ls "$C/DOOM2")"
# Ultra-Violence (4) is skill 3 in the demo; episode 1, map 1; one player.
[ "$(header "$DEMO")" = "109 3 1 1 0 0 0 0 0 1 0 0 0" ] || qx_fail "demo header: $(header "$DEMO")"
printf -- '-config C:\\QX\\QXDOOM.CFG\r\n-skill 4\r\n-episode 1\r\n-record solodemo -maxdemo 1\r\n' > "$QX_E2E_TMP/want"
cmp -s "$C/QX/QXRESP.LST" "$QX_E2E_TMP/want" || qx_fail "QXRESP.LST: $(od -c "$C/QX/QXRESP.LST" | head)"

# Replay: the picker lists the demo under its DOS name, the port plays it and ends.
click solo 62 16
qx_wait_text solo "Replay Demo  [■]"
qx_capture solo | grep -qF "Record Demo  [ ]" || qx_fail "Record Demo stayed on"
qx_keys solo M-j
qx_wait_text solo "Select the name of DEMO to play"
qx_wait_text solo "SOLODEMO.LMP"
pick_demo solo "Select the name of DEMO to play" "solodemo"
pid=$(port_pid solo)
tr '\0' '\n' < "/proc/$pid/cmdline" | grep -qxF -- "-nosound" || qx_fail "the port did not get the extra parameters"
wait_gone 40 "$pid" || qx_fail "the replay did not end"
qx_wait_text solo "┤ MENU ├" 10
grep -qF -- "-playdemo $C/DOOM2/SOLODEMO.lmp" "$C/QX/QXPORT.LST" || qx_fail "QXPORT.LST: $(cat "$C/QX/QXPORT.LST")"
quit_qx solo

# A net game on loopback: "Answer" hosts, "Dial" with the number 127.0.0.1 joins it.
sandbox host
sandbox join
# The joining player is one of the database's (Dial refuses the default player): the default
# player's number is the address.
start_qx host
qx_wait_text host "┤ MENU ├"
qx_keys host M-2
qx_wait_text host "Record Demo"
click host 62 15
qx_wait_text host "Record Demo  [■]"
qx_keys host M-a
pick_demo host "Enter name of DEMO to record" "hostdemo"
host_pid=$(port_pid host)
tr '\0' '\n' < "/proc/$host_pid/cmdline" | grep -qxF -- "-privateserver" || qx_fail "Answer did not host"

start_qx join
qx_wait_text join "┤ MENU ├"
qx_keys join M-1 Enter
qx_wait_text join "-- New Player --"
qx_type join "Joiner"
qx_keys join Tab
qx_wait_text join "Player's Handle:  Joiner"
qx_keys join M-2
qx_wait_text join "Record Demo"
click join 62 15
qx_wait_text join "Record Demo  [■]"
qx_keys join M-d
qx_wait_text join "Manual Dial"
qx_type join "127.0.0.1"
qx_keys join Enter Enter
pick_demo join "Enter name of DEMO to record" "joindemo"
join_pid=$(port_pid join)
tr '\0' '\n' < "/proc/$join_pid/cmdline" | grep -qxF -- "-connect" || qx_fail "Dial did not join"
wait_gone 60 "$host_pid" "$join_pid" || qx_fail "the net game did not end by itself"
qx_wait_text host "┤ MENU ├" 10
qx_wait_text join "┤ MENU ├" 10
for d in host/data/qx/C/DOOM2/HOSTDEMO.lmp:0 join/data/qx/C/DOOM2/JOINDEMO.lmp:1; do
  file=$QX_E2E_TMP/${d%:*}
  [ -s "$file" ] || qx_fail "no demo $file"
  [ "$(header "$file")" = "109 3 1 1 0 0 0 0 ${d#*:} 1 1 0 0" ] || qx_fail "net demo header of $file: $(header "$file")"
done
quit_qx host
quit_qx join
echo "PASS"
