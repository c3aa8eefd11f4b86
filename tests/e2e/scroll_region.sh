# The terminal QX hands back scrolls as a whole: after a second start (no program run meanwhile)
# and "Bye Bye", a shell's output in the same 80 x 25 pane still reaches row 25.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

QX=${QX_BIN:?}
HOMEDIR=$QX_E2E_TMP/home
mkdir -p "$HOMEDIR"
qx_first_start first "$HOMEDIR"
qx_keys first M-x
qx_wait_text first "Bye Bye"
qx_keys first Enter
[ "$(qx_wait_exit first)" = 0 ] || qx_fail "the first start did not end with exit code 0"

qx_start second "cd '$HOMEDIR'; env HOME=$HOMEDIR XDG_DATA_HOME=$HOMEDIR/data XDG_CONFIG_HOME=$HOMEDIR/config QX_CONF= '$QX'; seq 1 40"
qx_wait_text second "┤ MENU ├"
qx_keys second M-x
qx_wait_text second "Bye Bye"
qx_keys second Down Enter
qx_wait_exit second >/dev/null
qx_wait_text second "40"
[ "$(qx_capture second | sed -n 24p)" = "40" ] || qx_fail "the shell's output does not scroll down to the last rows"
echo "PASS"
