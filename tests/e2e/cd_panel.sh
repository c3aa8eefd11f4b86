# The real qx with a CD-ROM drive whose device cannot be opened (no drive exists where the
# tests run): Alt-R opens the CD player panel, which reports no disc, and Esc goes back.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

QX=${QX_BIN:?}
HOMEDIR=$QX_E2E_TMP/home
mkdir -p "$HOMEDIR/config" "$HOMEDIR/cd"
printf '[drives]\nD = %s cdrom %s\n' "$HOMEDIR/cd" "$QX_E2E_TMP/no-such-sr0" > "$HOMEDIR/config/qx.conf"

qx_install_games "$HOMEDIR"
qx_start cd "cd '$HOMEDIR'; env HOME=$HOMEDIR XDG_DATA_HOME=$HOMEDIR/data QX_CONF=$HOMEDIR/config/qx.conf '$QX'"
qx_pass_install cd
qx_wait_text cd "Revir Orezuve (Default)"
qx_keys cd M-r
qx_wait_text cd "CD Audio Control Panel"
qx_wait_text cd "-- NO CD PRESENT IN CD-ROM DRIVE --"
screen=$(qx_capture cd)
for text in "Main" "Eject" "Close" "TRACKS" "CD Controls" "Misc. Controls"; do
  echo "$screen" | grep -qF "$text" || qx_fail "no \"$text\" on the panel"
done
qx_keys cd Escape
qx_wait_text cd "┤ MENU ├"
qx_capture cd | grep -qF "CD Audio Control Panel" && qx_fail "the panel did not close"
qx_keys cd M-x
qx_wait_text cd "Bye Bye"
qx_keys cd Enter
[ "$(qx_wait_exit cd)" = 0 ] || qx_fail "qx did not end with exit code 0"
echo "PASS"
