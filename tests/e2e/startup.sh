# The real qx on a fresh home: first start creates C:\QX and, past the Installation Menu,
# QX.CFG; a second start loads it;
# the switch lines, the title line, and the terminal left as it was found on every way out.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

qx_home
ENVS=$(qx_sandbox_env "$HOMEDIR")
CFG=$QXDIR/QX.CFG

# Runs qx with the arguments in a pane that records the terminal modes before and after, and
# qx's pid in NAME.pid (the shell that writes it becomes qx).
start_qx() {
  local name=$1
  shift
  cat > "$QX_E2E_TMP/$name.sh" <<EOF
cd "$HOMEDIR"
stty -g > "$QX_E2E_TMP/$name.before"
sh -c 'echo \$\$ > "$QX_E2E_TMP/$name.pid"; exec env $ENVS "$QX" "\$@"' qx $*
rc=\$?
stty -g > "$QX_E2E_TMP/$name.after"
exit \$rc
EOF
  qx_start "$name" "sh $QX_E2E_TMP/$name.sh"
}

same_modes() {
  cmp -s "$QX_E2E_TMP/$1.before" "$QX_E2E_TMP/$1.after" || qx_fail "$1 left the terminal modes changed"
}

# From the main screen: Esc, then "Boy did these settings suck.  Just quit".
leave_qx() {
  qx_wait_text "$1" "Personal Information"
  qx_keys "$1" Escape
  qx_wait_text "$1" "Bye Bye"
  qx_keys "$1" Down Enter
}

byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

qx_install_games "$HOMEDIR"
start_qx first -dbgmd -USE_CD
qx_pass_install first
qx_wait_text first "_CDSupport: Forcing DOOM 2:HOE CD Support"
screen=$(qx_capture first)
[ "$(echo "$screen" | sed -n 1p | cut -c32-48)" = "QX (version 1.00)" ] || qx_fail "no title at row 1, column 32"
echo "$screen" | grep -qx "_checkpath: changing to C:\\\\QX" || qx_fail "no _checkpath line"
echo "$screen" | grep -qF "Checking configuration file: not found!  Installing..." || qx_fail "no first run"
order=$(echo "$screen" | grep -nE "^_(debugcontrol|CDSupport)" | cut -d: -f2 | tr '\n' ' ')
[ "$order" = "_debugcontrol _CDSupport " ] || qx_fail "switch lines out of order: $order"
[ "$(stat -c %s "$CFG")" = 6028 ] || qx_fail "QX.CFG is not 6028 bytes"
[ "$(stat -c %s "${CFG%.CFG}.PDB")" = 14152 ] || qx_fail "QX.PDB is not one player record"
[ "$(head -c 8 "$CFG" | tail -c 7)" = "QX 1.00" ] && [ "$(byte_at "$CFG" 0)" = 7 ] || qx_fail "no signature"
[ "$(byte_at "$CFG" 3861)" = 5 ] && [ "$(byte_at "$CFG" 6027)" = 1 ] || qx_fail "wrong defaults"
cp "$CFG" "$QX_E2E_TMP/first.cfg"
leave_qx first
[ "$(qx_wait_exit first)" = 0 ] || qx_fail "first start did not end with exit code 0"
qx_capture first | grep -qF "You are now leaving" || qx_fail "no farewell screen left behind"
same_modes first

start_qx second foo
qx_wait_text second "Checking configuration file: ok."
qx_capture second | grep -qE "_debugcontrol|_CDSupport" && qx_fail "an ignored argument printed a switch line"
# A second QX on the same program directory says so and ends, leaving the first one be.
start_qx twin
[ "$(qx_wait_exit twin)" = 1 ] || qx_fail "a second QX on the program directory did not end with exit code 1"
qx_capture twin | grep -qF 'another QX is running on C:\QX' || qx_fail "the second QX did not say why it ended"
same_modes twin
leave_qx second
[ "$(qx_wait_exit second)" = 0 ] || qx_fail "second start did not end with exit code 0"
same_modes second
cmp -s "$CFG" "$QX_E2E_TMP/first.cfg" || qx_fail "QX.CFG changed without a save"

# Ended from outside: the terminal is put back all the same.
for sig in TERM HUP INT; do
  start_qx "sig$sig"
  qx_wait_text "sig$sig" "Checking configuration file: ok."
  kill -"$sig" "$(cat "$QX_E2E_TMP/sig$sig.pid")" || qx_fail "no qx to signal"
  qx_wait_exit "sig$sig" >/dev/null
  same_modes "sig$sig"
done
# A short QX.CFG: the run time's report stays on the normal screen, with its exit code.
head -c 6027 "$QX_E2E_TMP/first.cfg" > "$CFG"
start_qx short
[ "$(qx_wait_exit short)" = 100 ] || qx_fail "a short QX.CFG did not end with exit code 100"
qx_capture short | grep -qF 'Runtime error 100: Disk read error (C:\QX\QX.CFG)' || qx_fail "no run-time error report"
same_modes short
# A qx.conf that is no plain file (a FIFO, a link to /dev/zero) is refused at once, in one line.
CONF=$HOMEDIR/config/qx/qx.conf
mkdir -p "${CONF%/*}"
for kind in fifo zero; do
  rm -f "$CONF"
  if [ $kind = fifo ]; then mkfifo "$CONF"; else ln -s /dev/zero "$CONF"; fi
  start_qx "conf$kind"
  [ "$(qx_wait_exit "conf$kind")" = 1 ] || qx_fail "a qx.conf that is a $kind did not end with exit code 1"
  qx_capture "conf$kind" | tr -d '\n' | grep -qF "qx: $CONF: not a regular file" || qx_fail "no refusal of a $kind"
  same_modes "conf$kind"
done
rm -f "$CONF"
echo "PASS"
