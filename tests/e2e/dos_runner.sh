# A DOS program through DOSBox from the real qx: with [qx] runner = dosbox, an External Utility
# that is a tiny .COM (it copies its command tail from the PSP into TAIL.TXT and ends with exit
# code 3) runs in DOSBox without a window; the file appears in the host directory with the
# switches as its tail (blanks squeezed as the launcher does), no run error report follows,
# and the main screen comes back. The listening line of COM1, which the terminal opened, is let
# go for the run (DOSBox opens that port itself) and taken again by the next terminal.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux
. "$(dirname "$0")/lib/net.sh"
command -v dosbox >/dev/null 2>&1 || { echo "SKIP: dosbox is not installed"; exit 0; }

HOMEDIR=$QX_E2E_TMP/home
DRIVE=$HOMEDIR/data/qx/C
mkdir -p "$HOMEDIR/config/qx" "$DRIVE/TOOLS"
PORT=$(qx_free_port)
printf '[qx]\nrunner = dosbox\n[serial]\nCOM1 = listen:127.0.0.1:%s\n' "$PORT" > "$HOMEDIR/config/qx/qx.conf"
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }
RUN_QX="cd '$HOMEDIR'; env HOME=$HOMEDIR XDG_DATA_HOME=$HOMEDIR/data XDG_CONFIG_HOME=$HOMEDIR/config QX_CONF= SHELL=/bin/sh SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '${QX_BIN:?}'"

# create TAIL.TXT, write the tail at 81h (its length at 80h), close, exit 3; exit 4 on failure
printf '\264\074\061\311\272\050\001\315\041\162\030\211\303\264\100\060\355\212\016\200\000\272\201\000\315\041\264\076\315\041\270\003\114\315\041\270\004\114\315\041TAIL.TXT\000' \
  > "$DRIVE/TOOLS/TAILCOM.COM"

qx_install_games "$HOMEDIR"
qx_start dos "$RUN_QX"
qx_pass_install dos
qx_wait_text dos "┤ MENU ├"
qx_keys dos M-t
qx_wait_text dos "Serial port opened"
qx_keys dos M-x
qx_wait_text dos "┤ MENU ├"
listening || qx_fail "the terminal's COM1 does not listen on $PORT"

qx_keys dos M-e
qx_wait_text dos "Select External Utility to run..."
qx_keys dos Tab Enter
qx_wait_text dos "Please edit the information for the external utility."
qx_type dos "Tail Tool"
qx_keys dos Enter
qx_type dos "C:\\TOOLS\\TAILCOM.COM"
qx_keys dos Enter
qx_type dos '-x "two  words" 100% %PATH% & exit ; $(y)'
qx_keys dos Enter Enter
qx_wait_text dos "│ Tail Tool"
qx_keys dos BTab Enter

qx_wait_file "$DRIVE/TOOLS/TAIL.TXT" '$(y)'
qx_wait_text dos "┤ MENU ├"
tail=$(cat "$DRIVE/TOOLS/TAIL.TXT")
[ "$tail" = ' -x "two words" 100% %PATH% & exit ; $(y)' ] || qx_fail "the program got the tail [$tail]"
qx_capture dos | grep -qF "QX Error!" && qx_fail "exit code 3 gave a run error report"
listening && qx_fail "COM1 still listens on $PORT after the DOSBox run"
qx_keys dos M-t
qx_wait_text dos "Serial port opened"
listening || qx_fail "the terminal did not take COM1 again"
qx_keys dos M-x
qx_wait_text dos "┤ MENU ├"

qx_keys dos M-x
qx_wait_text dos "Bye Bye"
qx_keys dos Enter
[ "$(qx_wait_exit dos)" = 0 ] || qx_fail "qx did not end with exit code 0"
echo "PASS"
