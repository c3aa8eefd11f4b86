# Two qx on loopback, each with DOOM2.EXE mapped to chocolate-doom and Record Demo on with
# DemoBufferKB 1, meet in one net game of the port on a port number of this run's own (-port in
# DOOM 2's extra parameters, and the network socket): "Answer" hosts and "Dial 127.0.0.1:PORT"
# joins, taking the host QX's offer of its game; then "Network" for two players on both: the
# first one's short local search on that number finds nothing and it hosts, the second one's QX
# finds that game and takes its offer, and its port joins it. No other run's game answers on
# that number. Each game ends by itself at -maxdemo, and both demo headers show players 1 and 2
# in the game.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux
. "$(dirname "$0")/lib/ports.sh"
. "$(dirname "$0")/lib/net.sh"
GAME_PORT=$(qx_free_port)

# A net game on loopback: "Answer" hosts, "Dial" with the number 127.0.0.1:PORT joins it.
sandbox host
sandbox join
for s in host join; do
  doom2_params "$s" "-nosound -nomusic -port $GAME_PORT"  # for Answer
  net_socket "$s" "$GAME_PORT"                            # for Network
done
start_qx host
qx_wait_text host "┤ MENU ├"
record_on host
qx_keys host M-a
pick_demo host "Enter name of DEMO to record" "hostdemo"
host_pid=$(port_pid host -privateserver)
qx_wait_udp "$GAME_PORT"  # the host's game is there to join

# Dial refuses the default player: the joining side adds one, whose empty number opens
# Manual Dial.
start_qx join
qx_wait_text join "┤ MENU ├"
new_player join Joiner
qx_keys join M-d
qx_wait_text join "Manual Dial"
qx_type join "127.0.0.1:$GAME_PORT"
qx_keys join Enter Enter
# The host's QX offers the game it hosts: Yes plays it (no merged WAD here).
qx_wait_text join "A Net Game Is Offered"
qx_keys join Enter
pick_demo join "Enter name of DEMO to record" "joindemo"
join_pid=$(port_pid join -connect)
wait_gone 60 "$host_pid" "$join_pid" || qx_fail "the net game did not end by itself"
qx_wait_text host "┤ MENU ├"
qx_wait_text join "┤ MENU ├"
check_pair host/data/qx/C/DOOM2/HOSTDEMO.lmp join/data/qx/C/DOOM2/JOINDEMO.lmp

# Network, two players, on the same two machines (Record Demo still on): the first to press it
# searches for about 6 s, finds nothing and hosts; the second's QX finds that game, takes its
# offer, and its port finds the game too.
for s in host join; do
  qx_keys "$s" M-n
  qx_wait_text "$s" "Network Setup"
  qx_keys "$s" Enter
  if [ "$s" = join ]; then
    qx_wait_text join "A Net Game Is Offered"
    qx_keys join Enter
  fi
  pick_demo "$s" "Enter name of DEMO to record" "net$s"
  [ "$s" = host ] && net_host=$(port_pid host -privateserver) && qx_wait_udp "$GAME_PORT"  # and answering
done
net_join=$(port_pid join -autojoin)
wait_gone 60 "$net_host" "$net_join" || qx_fail "the Network game did not end by itself"
qx_wait_text host "┤ MENU ├"
qx_wait_text join "┤ MENU ├"
check_pair host/data/qx/C/DOOM2/NETHOST.lmp join/data/qx/C/DOOM2/NETJOIN.lmp
[ -e "$QX_E2E_TMP/host/data/qx/C/QX/QXPORT.ERR" ] && qx_fail "the search's error output was left behind"
grep -qF "No server found on local LAN" "$QX_E2E_TMP/host/data/qx/C/QX/DOOM2.LOG" ||
  qx_fail "the search is not in the log: $(cat "$QX_E2E_TMP/host/data/qx/C/QX/DOOM2.LOG")"
quit_qx host
quit_qx join
echo "PASS"
