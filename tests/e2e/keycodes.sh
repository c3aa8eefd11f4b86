# Real key sequences and an xterm click through the terminal, the keyboard and the mouse layer:
# the KeyCodes the program's screens receive.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

KEYCODES=${QX_BUILD:?}/tools/keytest/keycodes
LOG=$QX_E2E_TMP/codes.log
HOMEDIR=$QX_E2E_TMP/home
mkdir -p "$HOMEDIR"
qx_start codes "env $(qx_sandbox_env "$HOMEDIR") '$KEYCODES' '$LOG'"
qx_wait_file "$LOG" "ready"


qx_expect "$LOG" "code=200 ch=0" qx_keys codes M-j      # Alt-J: the first hotkey
qx_expect "$LOG" "code=3 ch=0" qx_keys codes BTab       # Shift-Tab
qx_expect "$LOG" "code=59 ch=0" qx_keys codes F1
qx_expect "$LOG" "code=119 ch=0" qx_keys codes C-Home
qx_expect "$LOG" "code=7 ch=0" qx_keys codes C-j        # Ctrl-Enter
qx_expect "$LOG" "code=4 ch=0" qx_keys codes Escape
qx_expect "$LOG" "code=0 ch=120" qx_keys codes x        # a plain character
qx_expect "$LOG" "code=255 ch=0" qx_type codes $'\e[<0;10;5M\e[<0;10;5m'  # a left click
[ "$(grep -c '^code=255' "$LOG")" = 1 ] || qx_fail "one click gave more than one left-button code"
qx_keys codes q
[ "$(qx_wait_exit codes)" = 0 ] || qx_fail "keycodes did not end with exit code 0"
echo "PASS"
