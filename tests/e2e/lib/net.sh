# A port number of its own for each end-to-end run that opens sockets, sourced after lib/tmux.sh.
#
#   PORT=$(qx_free_port)      # free for TCP and UDP on every address, and claimed for this run
#   qx_wait_udp PORT [SECONDS] # waits until a socket is bound to UDP PORT
#
# The numbers come from below the kernel's ephemeral range, so no socket that the kernel numbers
# itself takes one meanwhile; a claim (a directory shared by all runs) keeps two runs at the same
# time off the same number, and the run's claims go when it exits.

QX_PORT_CLAIMS=${QX_PORT_CLAIMS:-/tmp/qx-e2e-ports}

qx_port_bindable() {
  perl -MSocket -e '
    for my $type (SOCK_STREAM, SOCK_DGRAM) {
      socket(my $s, PF_INET, $type, 0) or exit 2;
      bind($s, pack_sockaddr_in($ARGV[0], INADDR_ANY)) or exit 1;
    }' "$1"
}

qx_free_port() {
  local low high port claim owner i
  read -r high _ < /proc/sys/net/ipv4/ip_local_port_range
  high=$((high - 1))
  low=$((high > 20000 ? 10000 : 1024))
  mkdir -p "$QX_PORT_CLAIMS"
  for ((i = 0; i < 500; i++)); do
    port=$((low + (RANDOM * 32768 + RANDOM) % (high - low + 1)))
    claim=$QX_PORT_CLAIMS/$port
    if ! mkdir "$claim" 2>/dev/null; then
      # The claim of a run that has ended is taken over.
      owner=$(cat "$claim/pid" 2>/dev/null) || continue
      [ -n "$owner" ] && [ ! -d "/proc/$owner" ] && rm -rf "$claim"
      continue
    fi
    echo $$ > "$claim/pid"
    if qx_port_bindable "$port"; then
      echo "$port"
      return 0
    fi
    rm -rf "$claim"
  done
  qx_fail "no free port number found"
}

qx_release_ports() {
  local pid
  for pid in "$QX_PORT_CLAIMS"/*/pid; do
    [ "$(cat "$pid" 2>/dev/null)" = $$ ] && rm -rf "${pid%/pid}"
  done
  return 0
}

qx_wait_udp() {
  local port=$1 seconds=${2:-30} i
  for ((i = 0; i < seconds * 10; i++)); do
    [ -n "$(ss -Hnlu "sport = :$port")" ] && return 0
    sleep 0.1
  done
  qx_fail "nothing bound UDP port $port within ${seconds}s"
}
