# Type-ahead on a real terminal (qx in tmux, on a fresh home): qx's memory while 10 MB of
# keys flood the main screen, how soon Alt-X is answered once the flood is read, and how long
# 80 keys typed ahead take compared with none.
#   QX_BIN=build/qx bash bench/input_flood.sh [MEGABYTES]
. "$(dirname "$0")/../tests/e2e/lib/tmux.sh"
qx_require_tmux
qx_home
MB=${1:-10}

now_ms() { date +%s%3N; }
status_kb() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }
read_bytes() { awk '$1 == "rchar:" { print $2 }' "/proc/$1/io"; }

# The qx below the pane's shell.
qx_pid() {
  local pid
  pid=$(qx_tmux display -p -t "$1" '#{pane_pid}')
  while [ -n "$pid" ]; do
    [ "$(readlink "/proc/$pid/exe")" = "$(readlink -f "$QX")" ] && { echo "$pid"; return; }
    pid=$(ps -o pid= --ppid "$pid" | head -n1 | tr -d ' ')
  done
}

# Milliseconds from now until TEXT shows in the pane.
ms_until() {
  local start
  start=$(now_ms)
  qx_wait_text "$1" "$2" 30
  echo $(($(now_ms) - start))
}

# Alt-X opens the exit dialog; Esc goes back to the main screen.
exit_dialog_ms() {
  local keys=("$@") ms
  qx_keys flood "${keys[@]}" M-x
  ms=$(ms_until flood "Bye Bye")
  qx_keys flood Escape
  sleep 0.5
  echo "$ms"
}

qx_first_start flood "$HOMEDIR"
pid=$(qx_pid flood)
[ -n "$pid" ] || qx_fail "no qx process found"
sleep 1
echo "qx $pid at the main screen: RSS $(status_kb "$pid" VmRSS) KB"

head -c "$((MB * 1024 * 1024))" /dev/zero | tr '\0' 'a' > "$QX_E2E_TMP/flood"
before=$(read_bytes "$pid")
qx_tmux load-buffer "$QX_E2E_TMP/flood"
start=$(now_ms)
qx_tmux paste-buffer -r -t flood
peak=0
while [ $(($(read_bytes "$pid") - before)) -lt $((MB * 1024 * 1024)) ]; do
  rss=$(status_kb "$pid" VmRSS)
  [ "$rss" -gt "$peak" ] && peak=$rss
  sleep 0.1
done
echo "flood of $MB MB read in $(($(now_ms) - start)) ms; RSS peak while flooding $peak KB, now $(status_kb "$pid" VmRSS) KB"
echo "Alt-X after the flood answered in $(exit_dialog_ms) ms"
echo "Alt-X alone answered in $(exit_dialog_ms) ms"
tabs=()
for ((i = 0; i < 80; i++)); do tabs+=(Tab); done
echo "80 Tabs typed ahead, then Alt-X, answered in $(exit_dialog_ms "${tabs[@]}") ms"
echo "qx RSS at the end $(status_kb "$pid" VmRSS) KB, peak $(status_kb "$pid" VmHWM) KB"
