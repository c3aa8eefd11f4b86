# Back from a game: the main screen as it was (cells, cursor, mouse reporting), and what the
# user typed while the game ran that the game did not read stays with the game: QX does not
# act on it afterwards.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

HOMEDIR=$QX_E2E_TMP/home
DRIVE=$HOMEDIR/data/qx/C
# The game is there before QX starts, so that no source port stands in for it.
mkdir -p "$HOMEDIR" "$DRIVE/DOOM2"
cat > "$DRIVE/DOOM2/DOOM2.EXE" <<'EOF'
#!/bin/sh
stty -icanon min 1
echo "the game waits for a key"
dd bs=1 count=1 2>/dev/null >/dev/null
sleep 0.5
EOF
chmod 755 "$DRIVE/DOOM2/DOOM2.EXE"
qx_first_start main "$HOMEDIR"

state() { qx_tmux display -p -t main '#{cursor_x},#{cursor_y},#{cursor_flag},#{mouse_any_flag}'; }
# A first run puts the focus on Just Play; the screen after it is the one to come back to.
qx_keys main M-j
qx_wait_text main "the game waits for a key"
qx_type main x
qx_wait_text main "┤ MENU ├"
qx_fence main M-3 "Voice Phone Number:"  # the third page of the options, after all before it
before=$(qx_capture main)
before_state=$(state)
qx_keys main M-j
qx_wait_text main "the game waits for a key"
# One key for the game, then Alt-C (Configure) that nobody reads before the game ends.
qx_type main $'x\ec'
qx_wait_text main "┤ MENU ├"
no_configure() { ! qx_capture main | grep -qF "QX Configuration" || qx_fail "a key typed for the game opened Configure"; }
for ((i = 0; i < 300; i++)); do
  no_configure
  [ "$(qx_capture main)" = "$before" ] && [ "$(state)" = "$before_state" ] && break
  sleep 0.1
done
[ "$(qx_capture main)" = "$before" ] || qx_fail "the main screen came back changed"
[ "$(state)" = "$before_state" ] || qx_fail "cursor or mouse: $(state), before $before_state"
qx_fence main M-2 "Levels/PWADS"
no_configure

qx_keys main M-x
qx_wait_text main "Bye Bye"
qx_keys main Enter
[ "$(qx_wait_exit main)" = 0 ] || qx_fail "qx did not end with exit code 0"
echo "PASS"
