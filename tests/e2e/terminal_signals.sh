# The terminal always comes back: no usable terminal ends at once with a clear line; every
# signal that ends QX leaves the terminal's modes and mouse reporting as they were; a stop
# hands the terminal back and a continue takes it again; SIGTERM, SIGHUP and the terminal
# closed end through the shutdown (the AutoUpdate store reaches QX.PDB); Ctrl-C is a key.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

KEYTEST=${QX_BUILD:?}/tools/keytest/keytest
T=$QX_E2E_TMP
qx_home
ENVS=$(qx_sandbox_env "$HOMEDIR")
PROG=$QXDIR
FLAGS='#{mouse_any_flag} #{mouse_button_flag} #{mouse_standard_flag} #{mouse_sgr_flag} #{alternate_on} #{keypad_flag} #{keypad_cursor_flag}'

# No terminal at all: a clear line on standard error, a non-zero exit, nothing created.
out=$(timeout 10 setsid -w env $ENVS "$QX" </dev/null 2>&1 >/dev/null)
rc=$?
[ "$rc" != 0 ] && [ "$rc" != 124 ] || qx_fail "without a terminal qx ended with $rc"
echo "$out" | grep -qx "qx: there is no terminal to run in (standard input is not a terminal)." ||
  qx_fail "no clear line without a terminal: $out"
[ ! -e "$HOMEDIR/data" ] || qx_fail "qx without a terminal created its files"

# Runs qx in a pane through a script that records the modes before and after and qx's pid.
cat > "$T/run.sh" <<EOF
cd "$HOMEDIR" || exit 99
stty -g > "$T/\$1.before"
env $ENVS \${2:+TERM=\$2} sh -c 'echo \$\$ > "\$0"; exec "\$1"' "$T/\$1.pid" "$QX"
rc=\$?
stty -g > "$T/\$1.after"
exit \$rc
EOF
start_qx() { qx_start "$1" "sh '$T/run.sh' $1 ${2:-}"; }
pid_of() { cat "$T/$1.pid"; }
flags() { qx_tmux display -p -t "$1" "$FLAGS"; }

# A terminal that cannot place the cursor: the same.
start_qx dumb dumb
rc=$(qx_wait_exit dumb)
[ "$rc" != 0 ] || qx_fail "TERM=dumb did not end with a non-zero code"
qx_capture dumb | grep -qF "cannot place the cursor" || qx_fail "no clear line on TERM=dumb"

qx_start ref "sleep 600"
REF=$(flags ref)

# First start: install, then leave the main screen through "Bye Bye".
qx_install_games "$HOMEDIR"
start_qx install
qx_pass_install install
qx_wait_text install "┤ MENU ├"
qx_keys install Escape
qx_wait_text install "Bye Bye"
qx_keys install Down Enter
[ "$(qx_wait_exit install)" = 0 ] || qx_fail "the installing start did not end with 0"

# qx up and in charge of its terminal.
wait_running() {
  qx_wait_text "$1" "Checking configuration file: ok."
  local i
  for ((i = 0; i < 300; i++)); do
    [ "$(flags "$1" | cut -d' ' -f1)" = 1 ] && return 0
    sleep 0.1
  done
  qx_fail "$1 never asked for mouse reports"
}
same_terminal() {  # name, modes now
  [ "$2" = "$(cat "$T/$1.before")" ] || qx_fail "$1: terminal modes changed"
  local i
  for ((i = 0; i < 300; i++)); do  # until tmux has read all that qx wrote
    [ "$(flags "$1")" = "$REF" ] && return 0
    sleep 0.1
  done
  qx_fail "$1: mouse or screen modes left as '$(flags "$1")', not '$REF'"
}


# Signals that end QX: the terminal is given back first, and the signal is what ended it.
for sig in SEGV ABRT BUS FPE PIPE USR1 ALRM TERM HUP INT; do
  name=sig$sig
  start_qx "$name"
  wait_running "$name"
  kill -"$sig" "$(pid_of "$name")"
  rc=$(qx_wait_exit "$name")
  [ "$rc" = $((128 + $(kill -l "$sig"))) ] || qx_fail "$name: exit code $rc"
  same_terminal "$name" "$(cat "$T/$name.after")"
done
qx_capture sigTERM | grep -qF "You are now leaving" || qx_fail "SIGTERM did not run the shutdown"

# Stop and continue: handed back while stopped, taken again and redrawn after. Started from
# an interactive shell, as a user does, so that its process group can be stopped.
qx_start stop "bash --norc --noprofile --noediting -i"
qx_wait_text stop "bash-"  # the prompt
qx_type stop "sh $T/run.sh stop"
qx_keys stop Enter
wait_running stop
pid=$(pid_of stop)
tty=$(qx_tmux display -p -t stop '#{pane_tty}')
kill -TSTP "$pid"
for ((i = 0; i < 300; i++)); do
  [ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] && break
  sleep 0.1
done
[ "$(ps -o stat= -p "$pid" | cut -c1)" = T ] || qx_fail "SIGTSTP did not stop qx"
same_terminal stop "$(stty -F "$tty" -g)"
printf 'SCRIBBLED WHILE STOPPED' > "$tty"
kill -CONT "$pid"
qx_wait_text stop "QX (version 1.00)"
[ "$(flags stop | cut -d' ' -f1,5)" = "1 1" ] || qx_fail "the terminal was not taken again: $(flags stop)"
qx_wait_gone stop SCRIBBLED  # the frame is drawn again after the continue
kill -TERM "$pid"
for ((i = 0; i < 300; i++)); do
  [ -s "$T/stop.after" ] && break
  sleep 0.1
done
[ -s "$T/stop.after" ] || qx_fail "qx did not end on SIGTERM after the continue"
same_terminal stop "$(cat "$T/stop.after")"

# The terminal closed: the shutdown stores the current player (AutoUpdate) and the key table.
printf '\001' | dd of="$PROG/QX.CFG" bs=1 seek=2836 conv=notrunc status=none
start_qx hangup
wait_running hangup
qx_wait_text hangup "Revir Orezuve (Default)"  # the current player is read
pid=$(pid_of hangup)
cp "$PROG/QX.PDB" "$T/pdb.before"
printf '\377\377\377\377' | dd of="$PROG/QX.PDB" bs=1 seek=100 conv=notrunc status=none
rm -f "$PROG/QX.PKF"
qx_tmux kill-pane -t hangup
for ((i = 0; i < 300; i++)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && qx_fail "qx did not end when its terminal closed"
cmp -s "$PROG/QX.PDB" "$T/pdb.before" || qx_fail "the current player was not stored when the terminal closed"
[ -s "$PROG/QX.PKF" ] || qx_fail "the key table was not saved when the terminal closed"

# Ctrl-C is a key, as the PC keyboard gives it.
qx_start keys "'$KEYTEST' '$T/keys.log'"
qx_wait_file "$T/keys.log" "ready"
qx_expect "$T/keys.log" "key ch=3 scan=46" qx_keys keys C-c
qx_keys keys q
[ "$(qx_wait_exit keys)" = 0 ] || qx_fail "keytest did not go on after Ctrl-C"
echo "PASS"
