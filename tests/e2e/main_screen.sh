# The real qx from a fresh first start to the main screen: its frames and the default player,
# the option pages, a new player's handle typed in, a terminal too small and back, and the way
# out through "Bye Bye" to the farewell screen with exit code 0.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

qx_home

qx_first_start main "$HOMEDIR"
qx_wait_text main "Revir Orezuve (Default)"
screen=$(qx_capture main)
for text in "┤ Personal Information ├" "┤ Options ├" "┤ MENU ├" "Use DOOM 2, H.O.E." "I'm too young to die"; do
  echo "$screen" | grep -qF "$text" || qx_fail "no \"$text\" on the main screen"
done

qx_keys main M-2
qx_wait_text main "Levels/PWADS"
qx_capture main | grep -qF "Entryway" || qx_fail "page 2 without the level list"
qx_keys main M-3
qx_wait_text main "Voice Phone Number:"
qx_capture main | grep -qF "This is your default player." || qx_fail "page 3 without the notes"

# The default player's fields are skipped: Add makes a new player whose handle takes the keys.
qx_keys main M-1 Enter
qx_wait_text main "-- New Player --"
qx_type main "Zed"
qx_keys main Tab
qx_wait_text main "Player's Handle:  Zed "

qx_tmux resize-window -t main -x 70 -y 20
qx_wait_text main "Please enlarge the terminal to 80 x 25."
qx_tmux resize-window -t main -x 80 -y 25
qx_wait_text main "Player's Handle:  Zed "
qx_capture main | grep -qF "┤ MENU ├" || qx_fail "the main screen did not come back whole"

qx_keys main M-x
qx_wait_text main "Bye Bye"
qx_capture main | grep -qF "Please save the current settings, then quit!" || qx_fail "no exit choices"
qx_keys main Enter
[ "$(qx_wait_exit main)" = 0 ] || qx_fail "qx did not end with exit code 0"
qx_capture main | grep -qF "You are now leaving" || qx_fail "no farewell screen"
[ "$(stat -c %s "$QXDIR/QX.PKF")" = 104 ] || qx_fail "QX.PKF does not hold two players"
grep -qF "Zed" "$QXDIR/QX.PKF" || qx_fail "the new handle was not saved"
echo "PASS"
