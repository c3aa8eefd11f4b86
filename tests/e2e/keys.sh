# Keys and clicks through a real terminal: keytest logs what the backend made of them.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

KEYTEST=${QX_BUILD:?}/tools/keytest/keytest
LOG=$QX_E2E_TMP/keys.log

# Too small a terminal gets a request to enlarge it; the frame appears once it is big enough.
qx_start keys "'$KEYTEST' '$LOG'" 60 20
qx_wait_text keys "Please enlarge the terminal to 80 x 25."
qx_tmux resize-window -t keys -x 100 -y 30
qx_wait_text keys "q quits"
qx_capture keys | head -1 | grep -q '^keytest: press keys' || qx_fail "the frame is not at the top left"
qx_wait_file "$LOG" "ready"


qx_expect "$LOG" "key ch=0 scan=36" qx_keys keys M-j           # Alt-J
qx_expect "$LOG" "key ch=0 scan=15" qx_keys keys BTab          # Shift-Tab
qx_expect "$LOG" "key ch=0 scan=59" qx_keys keys F1
qx_expect "$LOG" "key ch=0 scan=119" qx_keys keys C-Home
qx_expect "$LOG" "key ch=0 scan=117" qx_keys keys C-End
qx_expect "$LOG" "key ch=10 scan=28" qx_keys keys C-j          # Ctrl-Enter
qx_expect "$LOG" "key ch=13 scan=28" qx_keys keys Enter
qx_expect "$LOG" "key ch=27 scan=1" qx_keys keys Escape        # a lone Esc, after the pause
qx_expect "$LOG" "key ch=0 scan=72" qx_keys keys Up
qx_expect "$LOG" "key ch=0 scan=121" qx_keys keys M-2
qx_expect "$LOG" "key ch=97 scan=30" qx_keys keys a
# A left click at cell (10, 5), as an xterm reports it: press, release.
qx_expect "$LOG" "mouse ev=4 btn=0 col=10 row=5" qx_type keys $'\e[<0;10;5M\e[<0;10;5m'
grep -qF "mouse ev=3 btn=1 col=10 row=5" "$LOG" || qx_fail "no press at (10, 5) in the log"

# Only changed cells go to the terminal: a 20-cell field costs a few dozen bytes.
qx_expect "$LOG" "field bytes=" qx_keys keys f
bytes=$(sed -n 's/^field bytes=//p' "$LOG")
[ "$bytes" -gt 20 ] && [ "$bytes" -lt 160 ] || qx_fail "a 20-cell field cost $bytes bytes"
qx_wait_text keys "XXXXXXXXXXXXXXXXXXXX"

# The order of the log is the order of the keys.
got=$(grep '^key' "$LOG" | head -6 | tr '\n' '|')
[ "$got" = "key ch=0 scan=36|key ch=0 scan=15|key ch=0 scan=59|key ch=0 scan=119|key ch=0 scan=117|key ch=10 scan=28|" ] ||
  qx_fail "keys out of order: $got"

# A child program gets the normal terminal; afterwards the frame is back.
qx_keys keys s
qx_wait_text keys "child ran"
qx_wait_text keys "q quits"
qx_capture keys | grep -q "child ran" && qx_fail "the frame was not redrawn after the child"

qx_keys keys q
code=$(qx_wait_exit keys)
[ "$code" = 0 ] || qx_fail "keytest ended with $code"
qx_wait_text keys "keytest done"   # the farewell screen stays on the normal screen
echo "PASS ($bytes bytes for one 20-cell field)"
