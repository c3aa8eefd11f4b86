# A real port that fails says why: chocolate-doom given a damaged demo to replay, and given a
# damaged PWAD with -file, ends with an error status; back on the main screen QX shows
# a message box with the port's last error line, its end and its log C:\QX\DOOM2.LOG, which
# holds what the port wrote on its output and its error output.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux
. "$(dirname "$0")/lib/ports.sh"

# The box of a port's failure: its two lines on the screen, then any key closes it.
expect_box() {
  qx_wait_text "$1" "$2" 30
  qx_wait_text "$1" "$3"
  qx_keys "$1" Space
  for ((i = 0; i < 50; i++)); do
    qx_capture "$1" | grep -qF -- "$3" || return 0
    sleep 0.1
  done
  qx_fail "the box stayed"
}

sandbox demo
C=$QX_E2E_TMP/demo/data/qx/C
printf 'damaged' > "$C/DOOM2/BAD.LMP"
start_qx demo
qx_wait_text demo "┤ MENU ├"
qx_keys demo M-2
qx_wait_text demo "Replay Demo"
click demo 62 16
qx_wait_text demo "Replay Demo  [■]"
qx_keys demo M-j
pick_demo demo "Select the name of DEMO to play" "bad"
expect_box demo "chocolate-doom: This appears to be " \
  "Ended with exit code 255.  Log: C:\\QX\\DOOM2.LOG"
grep -qF "Demo is from a different game version!" "$C/QX/DOOM2.LOG" || qx_fail "no error output in the log"
grep -qF "W_Init: Init WADfiles." "$C/QX/DOOM2.LOG" || qx_fail "no output in the log: $(cat "$C/QX/DOOM2.LOG")"
[ -e "$C/QX/QXPORT.ERR" ] && qx_fail "the error output's file was left behind"
qx_wait_text demo "┤ MENU ├"
quit_qx demo

# A damaged PWAD among the game's extra parameters: the port names it.
sandbox file
C=$QX_E2E_TMP/file/data/qx/C
printf 'damaged' > "$C/DOOM2/BAD.WAD"
params='-nosound -nomusic -file C:\DOOM2\BAD.WAD'
printf "\\$(printf '%03o' ${#params})%s" "$params" | dd of="$C/QX/QX.CFG" bs=1 seek=776 conv=notrunc status=none
start_qx file
qx_wait_text file "┤ MENU ├"
qx_keys file M-j
expect_box file "chocolate-doom: Wad file $QX_E2E_TMP/file/" "Ended with exit code 255.  Log: C:\\QX\\DOOM2.LOG"
grep -qF "Wad file $C/DOOM2/BAD.WAD doesn't have IWAD or PWAD id" "$C/QX/DOOM2.LOG" || qx_fail "not in the log"
qx_wait_text file "┤ MENU ├"
quit_qx file
echo "PASS"
