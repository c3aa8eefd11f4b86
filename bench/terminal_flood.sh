#!/usr/bin/env bash
# The dumb terminal under a flood from the far end, in the real qx in tmux on the soft modem
# and the loopback line server: how long a 64 KB burst (one write) takes to show whole, and
# how long Alt-X takes to reach the main screen while the far end sends 300 BELs.
#   bench/terminal_flood.sh [ROUNDS]      (QX_BUILD: the build directory, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
QX_BUILD=${QX_BUILD:-$PWD/build}
QX_BIN=${QX_BIN:-$QX_BUILD/qx}
ROUNDS=${1:-5}
. tests/e2e/lib/tmux.sh
qx_require_tmux

home=$QX_E2E_TMP/home
mkdir -p "$home"
printf '[serial]\nCOM1 = modem\n' > "$home/qx.conf"
qx_install_games "$home"
"$QX_BUILD/tools/lineserver/lineserver" "$QX_E2E_TMP/port" /dev/null &
server=$!
trap 'kill $server 2>/dev/null; qx_cleanup' EXIT
qx_wait_file "$QX_E2E_TMP/port" "" 5
qx_start b "cd '$home'; exec env $(qx_sandbox_env "$home")$home/qx.conf '$QX_BIN'"
qx_pass_install b
qx_wait_text b "Revir Orezuve (Default)"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Milliseconds from now until TEXT shows, looking every 10 ms; the bench ends after 60 s.
until_text() {
  local start; start=$(now_ms)
  until qx_capture b | grep -qF -- "$1"; do
    (($(now_ms) - start < 60000)) || qx_fail "no \"$1\" after 60 s"
    sleep 0.01
  done
  echo $(($(now_ms) - start))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] " ms (max " v[NR] " ms)" }'; }

qx_keys b M-t
qx_wait_text b "VeriZiv ready."
qx_type b "ATDT127.0.0.1:$(cat "$QX_E2E_TMP/port")"
qx_keys b Enter
qx_wait_text b "Hello from the test server"
bursts=() bells=()
for ((i = 0; i < ROUNDS; i++)); do
  qx_type b "burst"
  qx_keys b Enter
  bursts+=("$(until_text "line 1024")")
  qx_type b "bells"
  qx_keys b Enter
  sleep 0.05  # the first bells are on their way
  qx_keys b M-x
  bells+=("$(until_text "Revir Orezuve (Default)")")
  qx_keys b M-t  # the call is still up
  qx_wait_text b "VeriZiv ready."
done
echo "64 KB burst shown whole: $(printf '%s\n' "${bursts[@]}" | median) over $ROUNDS rounds"
echo "Alt-X to the main screen during 300 BELs: $(printf '%s\n' "${bells[@]}" | median)"
