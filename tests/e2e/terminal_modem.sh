# The dumb terminal in the real qx on the soft modem, on loopback only: it dials a small test
# server, shows CONNECT and the greeting, sends typed text, shows a 64 KB burst whole, leaves
# with Alt-X while 300 BELs come, hangs up with the hang-up string and shows NO CARRIER; a
# refused call is BUSY, a port without a line says so. Then two qx, each on its own modem,
# call each other: one answers after one ring (S0=1), and what each types shows on the other.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux
. "$(dirname "$0")/lib/net.sh"

QX=${QX_BIN:?}
SERVER=${QX_BUILD:?}/tools/lineserver/lineserver
[ -x "$SERVER" ] || qx_fail "no $SERVER"

# A fresh sandbox with a qx.conf; qx started in a tmux session of the same name.
sandbox() {
  local name=$1 conf=$2 home=$QX_E2E_TMP/$1
  mkdir -p "$home"
  printf '%s\n' "$conf" > "$home/qx.conf"
  qx_install_games "$home"
  qx_start "$name" "cd '$home'; exec env HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config QX_CONF=$home/qx.conf '$QX'"
  qx_pass_install "$name"
  qx_wait_text "$name" "Revir Orezuve (Default)"
}

# --- one qx dialling the test server
"$SERVER" "$QX_E2E_TMP/server.port" "$QX_E2E_TMP/server.log" &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null; qx_cleanup' EXIT
qx_wait_file "$QX_E2E_TMP/server.port" ""
PORT=$(cat "$QX_E2E_TMP/server.port")

sandbox dial "[serial]
COM1 = modem"
qx_keys dial M-t
qx_wait_text dial "Opening Com1:N81 @ 19200"
qx_wait_text dial "Serial port opened, VeriZiv ready."
qx_wait_text dial "OK"  # the answer to ATZ
qx_type dial "ATDT127.0.0.1:$PORT"
qx_keys dial Enter
qx_wait_text dial "CONNECT"
qx_wait_text dial "Hello from the test server"
qx_type dial "typed on the terminal"
qx_wait_file "$QX_E2E_TMP/server.log" "typed on the terminal"

# A 64 KB burst in one write arrives whole: the last 23 numbered lines stand on the screen in order.
qx_type dial " burst"
started=$(date +%s%N)
qx_keys dial Enter
qx_wait_text dial "line 1024" 30
echo "64 KB burst shown in $(( ($(date +%s%N) - started) / 1000000 )) ms"
shown=$(qx_capture dial | sed -n 's/^line \([0-9]\{4\}\) .*/\1/p' | tr '\n' ' ')
[ "$shown" = "$(seq -f %04g 1002 1024 | tr '\n' ' ')" ] || qx_fail "the burst's last lines are not all there: $shown"

# 300 BELs from the far end leave the keyboard live: Alt-X gets back to the main screen while
# they come (one tone a batch), and the call stays up for the next visit.
qx_type dial "bells"
qx_keys dial Enter
qx_wait_file "$QX_E2E_TMP/server.log" "bells"  # the far end has them on the way
started=$(date +%s%N)
qx_keys dial M-x
qx_wait_text dial "Revir Orezuve (Default)" 15  # half the 30 s that a tone each would take
echo "Alt-X to the main screen during 300 BELs: $(( ($(date +%s%N) - started) / 1000000 )) ms"
qx_keys dial M-t
qx_wait_text dial "Serial port opened, VeriZiv ready."
qx_keys dial M-h
qx_wait_text dial "-- Hangup up Modem --"
qx_wait_text dial "NO CARRIER"
qx_wait_file "$QX_E2E_TMP/server.log" "-- closed"
grep -qF "ATH0" "$QX_E2E_TMP/server.log" || qx_fail "the hang-up string did not go out on the line"
qx_keys dial M-x
qx_wait_text dial "Revir Orezuve (Default)"

# --- a refused call is BUSY; a port with no line says so
DEAD_PORT=$(qx_free_port)  # claimed, so nothing listens on it
qx_keys dial M-t
qx_wait_text dial "Serial port opened, VeriZiv ready."
qx_type dial "ATDT127.0.0.1:$DEAD_PORT"
qx_keys dial Enter
qx_wait_text dial "BUSY"
qx_keys dial M-x
qx_wait_text dial "Revir Orezuve (Default)"

sandbox none "[serial]
COM2 = modem"
qx_keys none M-t
qx_wait_text none "COM1 has no line: map it under [serial] in qx.conf"
qx_capture none | grep -qF "Cannot open serial port." || qx_fail "no word of the failed open"
qx_keys none Enter
qx_wait_text none "Revir Orezuve (Default)"

# --- two qx on two soft modems
ANSWER_PORT=$(qx_free_port)
sandbox answer "[serial]
COM1 = modem 127.0.0.1:$ANSWER_PORT"
qx_keys answer M-t
qx_wait_text answer "Serial port opened, VeriZiv ready."
qx_type answer "ATS0=1"
qx_keys answer Enter
qx_wait_text answer "ATS0=1"
qx_keys dial M-t
qx_wait_text dial "Serial port opened, VeriZiv ready."
qx_type dial "ATDT127.0.0.1:$ANSWER_PORT"
qx_keys dial Enter
qx_wait_text answer "RING"
qx_wait_text answer "CONNECT"
qx_wait_text dial "CONNECT"
qx_type dial "hello from the caller"
qx_wait_text answer "hello from the caller"
qx_type answer "and hello back"
qx_wait_text dial "and hello back"
qx_keys dial M-h
qx_wait_text dial "NO CARRIER"
qx_wait_text answer "NO CARRIER"
for s in dial answer; do
  qx_keys $s M-x
  qx_wait_text $s "Revir Orezuve (Default)"
done
echo "PASS"
