# The real qx: the configuration pages from the main screen, Save writing QX.CFG, Exit after its
# warning leaving it alone, and an external utility added to QX.EDB through the utility menu.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

qx_home

byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

qx_first_start cfg "$HOMEDIR"

qx_keys cfg M-c
qx_wait_text cfg "Page 1 of 3"
qx_capture cfg | grep -qF "The directory of DOOM (registered)" || qx_fail "no help for DOOM's directory"
qx_keys cfg Tab
qx_type cfg "-nomonsters"
for _ in $(seq 13); do qx_keys cfg Tab; done
qx_wait_text cfg "Save this configuration"
qx_keys cfg Enter
qx_wait_text cfg "┤ MENU ├"
[ "$(stat -c %s "$QXDIR/QX.CFG")" = 6028 ] || qx_fail "QX.CFG is not 6028 bytes"
[ "$(byte_at "$QXDIR/QX.CFG" 264)" = 11 ] || qx_fail "DoomParams was not saved"
[ "$(dd if="$QXDIR/QX.CFG" bs=1 skip=265 count=11 2>/dev/null)" = "-nomonsters" ] || qx_fail "wrong DoomParams"
cp "$QXDIR/QX.CFG" "$QX_E2E_TMP/saved.cfg"

qx_keys cfg M-c
qx_wait_text cfg "Page 1 of 3"
qx_type cfg "C:\\ELSEWHERE"
qx_keys cfg PageDown PageDown
qx_wait_text cfg "Page 3 of 3"
qx_keys cfg Escape
qx_wait_text cfg "be saved!  Are you sure you want to EXIT?"
qx_keys cfg Enter
qx_wait_text cfg "┤ MENU ├"
cmp -s "$QXDIR/QX.CFG" "$QX_E2E_TMP/saved.cfg" || qx_fail "Exit changed QX.CFG"

qx_keys cfg M-e
qx_wait_text cfg "Select External Utility to run..."
qx_keys cfg Tab Enter
qx_wait_text cfg "Please edit the information for the external utility."
qx_type cfg "My Tool"
qx_keys cfg Enter
qx_type cfg "C:\\QX\\TOOL.EXE"
qx_keys cfg Enter
qx_type cfg "-v"
qx_keys cfg Enter Enter
qx_wait_text cfg "│ My Tool"
size=$(stat -c %s "$QXDIR/QX.EDB")
[ $((size % 173)) = 0 ] && [ "$size" -gt 0 ] || qx_fail "QX.EDB is $size bytes, not whole records"
grep -qF "TOOL.EXE" "$QXDIR/QX.EDB" || qx_fail "the new utility is not in QX.EDB"
qx_keys cfg Escape
qx_wait_text cfg "┤ MENU ├"

qx_keys cfg M-x
qx_wait_text cfg "Bye Bye"
qx_keys cfg Enter
[ "$(qx_wait_exit cfg)" = 0 ] || qx_fail "qx did not end with exit code 0"
echo "PASS"
