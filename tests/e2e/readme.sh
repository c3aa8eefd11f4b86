# The read-me at the end of the first run, in the real viewer on 80 x 25: the text's paragraphs
# are filled to the terminal's width, not cut at its edge into a long and a short line each.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

QX=${QX_BIN:?}
HOMEDIR=$QX_E2E_TMP/home
mkdir -p "$HOMEDIR"
qx_install_games "$HOMEDIR"
qx_start readme "cd '$HOMEDIR'; env HOME=$HOMEDIR XDG_DATA_HOME=$HOMEDIR/data XDG_CONFIG_HOME=$HOMEDIR/config QX_CONF= '$QX'"
qx_wait_text readme "Press any key to install QX for your system!"
qx_keys readme Enter
qx_wait_text readme "Installation Menu"
qx_keys readme M-o
qx_wait_text readme "QX: Read Me"

# The heading on row 1, the first paragraph from row 3: its first two lines both filled.
screen=$(qx_capture readme)
first=$(echo "$screen" | sed -n 3p)
second=$(echo "$screen" | sed -n 4p)
[ "$(echo "$screen" | sed -n 1p)" = "# QX: Read Me" ] || qx_fail "the README's first line is not on row 1"
case $first in "Welcome to QX, the shell"*) ;; *) qx_fail "the README does not start its text on row 3" ;; esac
[ "${#first}" -ge 60 ] && [ "${#second}" -ge 60 ] || qx_fail "the README's first paragraph is not filled"
[ "$(echo "$screen" | LC_ALL=C.UTF-8 wc -L)" -le 80 ] || qx_fail "a README line is wider than the terminal"

qx_keys readme q
qx_wait_text readme "┤ MENU ├"
echo "PASS"
