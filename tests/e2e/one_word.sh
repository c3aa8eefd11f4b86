# The real qx with DOOM2.EXE mapped to chocolate-doom: values that become one word of a command
# line stay one. Manual Dial ">C:\QX\QX.PDB" and a demo name "x -respawn" are refused in their
# fields (QX.PDB stays byte for byte as it was); a demo with a blank in its host name plays;
# a listed demo whose host name holds a double quote, and one named like a switch, are refused
# at the launch with the run error report: no port runs and the port's response file stays.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux
. "$(dirname "$0")/lib/ports.sh"

sandbox safe
C=$QX_E2E_TMP/safe/data/qx/C
no_port() { pgrep -f "^$PORT .*$QX_E2E_TMP/safe/" >/dev/null && qx_fail "a port ran: $1"; return 0; }
start_qx safe
qx_wait_text safe "┤ MENU ├"

# Dial needs a player besides the default one.
qx_keys safe M-1 Enter
qx_wait_text safe "-- New Player --"
qx_type safe "Dialer"
qx_keys safe Tab
qx_wait_text safe "Player's Handle:  Dialer"
before=$(sha256sum < "$C/QX/QX.PDB")
qx_keys safe M-d
qx_wait_text safe "Manual Dial"
qx_type safe '>C:\QX\QX.PDB'
qx_keys safe Enter
qx_wait_text safe "Sorry, but the value you entered can not hold blanks, quotes, <, > or |!"
qx_keys safe Escape  # the message goes, the field keeps its old (empty) number: "Oh, forget it!"
qx_fence safe M-3 "Voice Phone Number:"  # and the dial is over
no_port "Manual Dial"
[ "$(sha256sum < "$C/QX/QX.PDB")" = "$before" ] || qx_fail "QX.PDB changed"
[ -e "$C/QX/QXRESP.LST" ] && qx_fail "a launch wrote QXRESP.LST"

# Record Demo: a name with a blank and a switch after it.
record_on safe
qx_keys safe M-j
qx_wait_text safe "Enter name of DEMO to record"
qx_type safe "x -respawn"
qx_keys safe Enter
qx_wait_text safe "Sorry, but the value you entered can not hold blanks, quotes, <, > or |!"
qx_keys safe Escape  # the message goes, and the field's Esc cancels the picker
qx_fence safe M-3 "Voice Phone Number:"  # and the launch is over
no_port "Record Demo"
[ -e "$C/QX/QXRESP.LST" ] && qx_fail "a launch wrote QXRESP.LST"
qx_fence safe M-2 "Record Demo"

# Replay Demo of a long host name: the port plays exactly that file (a demo of no tics) and ends.
good="good one.lmp"
printf 'm\002\001\001\000\000\000\000\000\001\000\000\000\200' > "$C/DOOM2/$good"
click safe 62 16
qx_wait_text safe "Replay Demo  [■]"
qx_keys safe M-j
qx_wait_text safe "Select the name of DEMO to play"
qx_keys safe Enter
sleep 0.2
qx_keys safe Enter
pid=$(port_pid safe)
wait_gone 30 "$pid" || qx_fail "the replay did not end"
qx_wait_text safe "┤ MENU ├"
qx_capture safe | grep -qF "QX Error" && qx_fail "the replay failed"
grep -qF -- "-playdemo \"$C/DOOM2/$good\"" "$C/QX/QXPORT.LST" || qx_fail "QXPORT.LST: $(cat "$C/QX/QXPORT.LST")"
port_response=$(sha256sum < "$C/QX/QXPORT.LST")
rm "$C/DOOM2/$good"

# Replay Demo of a host file whose name would inject switches into the port's response file.
evil='x" -warp 9 -file EVIL.WAD ".lmp'
printf 'demo' > "$C/DOOM2/$evil"
qx_keys safe M-j
qx_wait_text safe "Select the name of DEMO to play"
qx_keys safe Enter
sleep 0.2
qx_keys safe Enter
qx_wait_text safe "QX Error!  Could not execute \"DOOM2.EXE\""
qx_wait_text safe "Probable cause :  The port cannot take the file \"$QX_E2E_TMP/"
qx_wait_text safe "/DOOM2/$evil\" as one word."
no_port "a quote in a host name"
[ "$(sha256sum < "$C/QX/QXPORT.LST")" = "$port_response" ] || qx_fail "QXPORT.LST changed: $(cat "$C/QX/QXPORT.LST")"
qx_keys safe Space
qx_wait_text safe "┤ MENU ├"

# A listed demo named like a switch (listed first, before the alias of the other).
rm "$C/DOOM2/$evil"
printf 'demo' > "$C/DOOM2/-RESPAWN.LMP"
qx_keys safe M-j
qx_wait_text safe "Select the name of DEMO to play"
qx_wait_text safe "-RESPAWN.LMP"
qx_keys safe Enter
sleep 0.2
qx_keys safe Enter
qx_wait_text safe "Probable cause :  The demo name \"-RESPAWN\" would change the command line."
no_port "a demo named like a switch"
qx_keys safe Space
qx_wait_text safe "┤ MENU ├"
quit_qx safe
echo "PASS"
