# The real qx with the installed ports: a right click on "Use DOOM 2, H.O.E." opens the list of
# engines for DOOM 2 with the one in use marked; dsda-doom picked there is kept in the user's
# hand-written qx.conf, every byte of which stays as written, and is still in use after a
# restart; a [programs] line the user adds wins, the list says so and a pick changes nothing.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

QX=${QX_BIN:?}
for port in crispy-doom dsda-doom; do
  command -v "$port" >/dev/null || [ -x "/usr/games/$port" ] || { echo "SKIP: $port is not installed"; exit 0; }
done
[ -f /usr/share/games/doom/freedoom2.wad ] || { echo "SKIP: freedoom is not installed"; exit 0; }

HOMEDIR=$QX_E2E_TMP/home
CONF=$HOMEDIR/config/qx/qx.conf
mkdir -p "$HOMEDIR/config/qx"
printf '# My QX, set up by hand.\n[environment]\n; seen by DOS programs\nMYVAR = 1\n\n[engines]\n# picked before\nDOOM.EXE = crispy-doom\n\n# the end\n' > "$CONF"
cp "$CONF" "$QX_E2E_TMP/mine.conf"
RUN="cd '$HOMEDIR'; env HOME=$HOMEDIR XDG_DATA_HOME=$HOMEDIR/data XDG_CONFIG_HOME=$HOMEDIR/config QX_CONF= PATH=/usr/games:\$PATH '$QX'"
# The list's line of ENGINE, with its mark.
list_line() { qx_capture "$1" | grep -F " $2 " | sed 's/^.*│ \(.\) \([a-zA-Z-]*\) .*$/\1 \2/'; }

qx_start one "$RUN"
qx_pass_install one
qx_wait_text one "┤ MENU ├"
right_click one 65 23
qx_wait_text one "Engine for DOOM 2"
[ "$(list_line one crispy-doom)" = "■ crispy-doom" ] || qx_fail "crispy-doom is not marked in use"
[ "$(list_line one dsda-doom)" = "  dsda-doom" ] || qx_fail "dsda-doom: $(list_line one dsda-doom)"
# crispy-doom, chocolate-doom, dsda-doom: two down.
qx_keys one Down Down Enter
qx_wait_gone one "Engine for DOOM 2"  # the list closes
printf '# My QX, set up by hand.\n[environment]\n; seen by DOS programs\nMYVAR = 1\n\n[engines]\n# picked before\nDOOM.EXE = crispy-doom\nDOOM2.EXE = dsda-doom\n\n# the end\n' > "$QX_E2E_TMP/want.conf"
cmp -s "$CONF" "$QX_E2E_TMP/want.conf" || qx_fail "qx.conf after the choice: $(cat -A "$CONF")"
qx_keys one M-x
qx_wait_text one "Bye Bye"
qx_keys one Enter
[ "$(qx_wait_exit one)" = 0 ] || qx_fail "qx did not end with exit code 0"

# After a restart the choice is in use; Ctrl-Enter on the focused button opens the list too.
qx_start two "$RUN"
qx_wait_text two "┤ MENU ├"
right_click two 65 23
qx_wait_text two "Engine for DOOM 2"
[ "$(list_line two dsda-doom)" = "■ dsda-doom" ] || qx_fail "dsda-doom is not in use after the restart"
qx_keys two Escape
sleep 0.3
qx_keys two C-j
qx_wait_text two "Engine for DOOM 2"
qx_keys two Escape
qx_keys two M-x
qx_wait_text two "Bye Bye"
qx_keys two Enter
[ "$(qx_wait_exit two)" = 0 ] || qx_fail "qx did not end with exit code 0"

# A [programs] line of the user's wins: marked, named, and a pick leaves qx.conf alone.
printf '[programs]\nDOOM2.EXE = engine chocolate-doom -nosound\n' >> "$CONF"
cp "$CONF" "$QX_E2E_TMP/mine.conf"
qx_start three "$RUN"
qx_wait_text three "┤ MENU ├"
right_click three 65 23
qx_wait_text three "qx.conf [programs] sets DOOM2.EXE"
[ "$(list_line three chocolate-doom)" = "■ chocolate-doom" ] || qx_fail "chocolate-doom is not in use"
qx_keys three Up Enter
qx_wait_gone three "qx.conf [programs] sets DOOM2.EXE"  # the pick is made and the list closed
cmp -s "$CONF" "$QX_E2E_TMP/mine.conf" || qx_fail "qx.conf changed: $(cat -A "$CONF")"
qx_keys three M-x
qx_wait_text three "Bye Bye"
qx_keys three Enter
[ "$(qx_wait_exit three)" = 0 ] || qx_fail "qx did not end with exit code 0"
echo "PASS"
