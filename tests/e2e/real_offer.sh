# Two qx on loopback, each with DOOM2.EXE mapped to chocolate-doom: the host's player plays
# DOOM 2 on three slots from two PWADs (one a DOOM level, converted by the shipped script) with
# Random Items and Random Lights from a fixed seed; the joiner's player has other slots and
# weights and no randomizing. "Answer" hosts on a UDP and TCP port of this run's own and offers
# the game; "Dial 127.0.0.1:PORT" takes the offer: both merged WADs are the same bytes, both demo headers
# show two players, and the joiner's stored record is unchanged. Then the joiner lacks one
# source PWAD: the message names it and no port starts. No local network search is made.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux
. "$(dirname "$0")/lib/ports.sh"
. "$(dirname "$0")/lib/net.sh"

GAME_PORT=$(qx_free_port)
ADDRESS=127.0.0.1:$GAME_PORT
REC=14152  # a stored player record

# Bytes into a file at an offset: put FILE OFFSET PRINTF-FORMAT, and a string[N] field.
put() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
put_str() { { printf "\\x$(printf %02x "${#3}")"; printf '%s' "$3"; } | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
# Slot J of record R: path, source episode and map.
put_slot() {
  local at=$(($2 * REC + 1131 + ($3 - 1) * 258))
  put_str "$1" "$at" "$4"
  put "$1" $((at + 256)) "$(printf '\\x%02x\\x%02x' "$5" "$6")"
}

# A PWAD of the named levels (each marker and its ten lumps) taken from an IWAD.
make_pwad() {
  local src=$1 out=$2 count dir names data=$QX_E2E_TMP/pwad.data entries=$QX_E2E_TMP/pwad.dir
  shift 2
  count=$(od -An -t u4 -j 4 -N 4 "$src" | tr -d ' ')
  dir=$(od -An -t u4 -j 8 -N 4 "$src" | tr -d ' ')
  od -An -v -t u4 -w16 -j "$dir" -N $((count * 16)) "$src" > "$QX_E2E_TMP/pwad.offsets"
  od -An -v -t x1 -w16 -j "$dir" -N $((count * 16)) "$src" | cut -c26- | tr -d ' ' > "$QX_E2E_TMP/pwad.names"
  : > "$data"
  : > "$entries"
  local n=0 marker hex line k off size name
  for marker in "$@"; do
    hex=$(printf '%s' "$marker" | od -An -t x1 | tr -d ' \n')
    hex=$hex$(printf '%0*d' $((16 - ${#hex})) 0)
    line=$(grep -n -x "$hex" "$QX_E2E_TMP/pwad.names" | head -1 | cut -d: -f1)
    [ -n "$line" ] || qx_fail "no $marker in $src"
    for ((k = 0; k < 11; k++)); do
      read -r off size _ < <(sed -n "$((line + k))p" "$QX_E2E_TMP/pwad.offsets")
      name=$(sed -n "$((line + k))p" "$QX_E2E_TMP/pwad.names")
      printf "$(le32 $((12 + $(stat -c %s "$data"))))$(le32 "$size")" >> "$entries"
      printf "$(printf '%s' "$name" | sed 's/../\\x&/g')" >> "$entries"
      tail -c +$((off + 1)) "$src" | head -c "$size" >> "$data"
      n=$((n + 1))
    done
  done
  { printf 'PWAD'; printf "$(le32 $n)$(le32 $((12 + $(stat -c %s "$data"))))"; cat "$data" "$entries"; } > "$out"
}

pdb() { echo "$QX_E2E_TMP/$1/data/qx/C/QX/QX.PDB"; }
record_of() { dd if="$(pdb "$1")" bs="$REC" skip="$2" count=1 status=none | od -An -v -t x1; }
# The pid of a port started by $1 within SECONDS, or nothing.
port_running() {
  local pid
  for pid in $(pgrep -f "^$PORT "); do
    grep -qF "$QX_E2E_TMP/$1/" "/proc/$pid/cmdline" 2>/dev/null && echo "$pid"
  done
}

# The host answers: its seed, its demo, every mission randomized, the shipped conversion script;
# sets host_pid to its port.
host_answer() {
  qx_keys host M-a
  qx_wait_text host "Get Randomizer Seed"
  qx_keys host Enter Enter
  pick_demo host "Enter name of DEMO to record" "$1"
  qx_wait_text host "What to Randomize??"
  qx_keys host Tab Tab Enter
  qx_wait_text host "Select a DOOM CONVERSION SCRIPT"
  qx_keys host Enter
  sleep 0.2
  qx_keys host Enter
  host_pid=$(port_pid host -privateserver)
  qx_wait_udp "$GAME_PORT"
}

sandbox host
sandbox join
H=$QX_E2E_TMP/host/data/qx/C
J=$QX_E2E_TMP/join/data/qx/C
mkdir -p "$H/DOOM/WADS" "$H/DOOM2/WADS" "$J/DOOM/WADS" "$J/DOOM2/WADS"
make_pwad "$IWADS/freedoom2.wad" "$H/DOOM2/WADS/MAPS.WAD" MAP01 MAP03
make_pwad "$IWADS/freedoom1.wad" "$H/DOOM/WADS/OLD.WAD" E1M1
cp "$H/DOOM2/WADS/MAPS.WAD" "$J/DOOM2/WADS/MAPS.WAD"
cp "$H/DOOM/WADS/OLD.WAD" "$J/DOOM/WADS/ANCIENT.WAD"  # found by its size and hash

# The host: its port on its own number; the default player as described, Record Demo on.
doom2_params host "-nosound -nomusic -port $GAME_PORT"
put_slot "$(pdb host)" 0 1 'C:\DOOM2\WADS\MAPS.WAD' 4 1
put_slot "$(pdb host)" 0 2 'C:\DOOM\WADS\OLD.WAD' 1 1
put_slot "$(pdb host)" 0 3 'C:\DOOM2\WADS\MAPS.WAD' 4 3
put "$(pdb host)" 1129 '\001'                                   # Record Demo
put "$(pdb host)" 14031 "$(le16 4242)"                          # the seed
put "$(pdb host)" 14139 "\\001$(le16 128)$(le16 176)"           # Random Lights, 128..176
put "$(pdb host)" 14147 '\001'                                  # Random Items

# The joiner: a player of its own, stored with Record Demo on; then other slots and weights.
start_qx join
qx_wait_text join "┤ MENU ├"
new_player join Joiner
click join 6 9  # Update
sleep 0.5
quit_qx join
put_slot "$(pdb join)" 1 4 'C:\DOOM2\WADS\MAPS.WAD' 4 3
put "$(pdb join)" $((REC + 14033)) "$(le16 7)$(le16 9)"

# Answer: the seed as stored, the demo, the PWADs' missions, the shipped script.
start_qx host
qx_wait_text host "┤ MENU ├"
host_answer hostdemo

start_qx join
qx_wait_text join "┤ MENU ├"
click join 9 15  # the next player
qx_wait_text join "Player's Handle:  Joiner"
before=$(record_of join 1)
qx_keys join M-d
qx_wait_text join "Manual Dial"
qx_type join "$ADDRESS"
qx_keys join Enter Enter
qx_wait_text join "A Net Game Is Offered"
qx_wait_text join "Seed          :  4242"
qx_wait_text join "PWAD slots    :  3 filled"
qx_keys join Enter
pick_demo join "Enter name of DEMO to record" "joindemo"
join_pid=$(port_pid join -connect)
wait_gone 60 "$host_pid" "$join_pid" || qx_fail "the net game did not end by itself"
qx_wait_text host "┤ MENU ├"
qx_wait_text join "┤ MENU ├"
check_pair host/data/qx/C/DOOM2/HOSTDEMO.lmp join/data/qx/C/DOOM2/JOINDEMO.lmp
cmp "$H/QX/RANDOM.WAD" "$J/QX/RANDOM.WAD" || qx_fail "the merged WADs differ"
[ "$(od -An -t u4 -j 4 -N 4 "$J/QX/RANDOM.WAD" | tr -d ' ')" -eq 33 ] || qx_fail "the merged WAD lacks levels"
grep -qF -- "-file" "$J/QX/QXRESP.LST" || qx_fail "the joiner's game had no merged WAD"

# The joiner lacks one source PWAD: the message names it and no port starts.
host_answer hostdem2
mv "$J/DOOM/WADS/ANCIENT.WAD" "$QX_E2E_TMP/ANCIENT.WAD"
launched=$(cat "$J/QX/QXRESP.LST" "$J/QX/QXPORT.LST" | sha256sum)  # a launch writes them anew
qx_keys join M-d
qx_wait_text join "Manual Dial"
qx_type join "$ADDRESS"
qx_keys join Enter Enter
qx_wait_text join "A Net Game Is Offered"
qx_keys join Enter
qx_wait_text join "The host's game needs OLD.WAD,"
qx_wait_text join "which is not in your PWAD directories!"
qx_keys join Enter
qx_fence join M-3 "Voice Phone Number:"  # the dial is over
[ -z "$(port_running join)" ] || qx_fail "a port started without the host's PWAD"
[ "$(cat "$J/QX/QXRESP.LST" "$J/QX/QXPORT.LST" | sha256sum)" = "$launched" ] ||
  qx_fail "a launch was made without the host's PWAD"
kill "$host_pid"
wait_gone 10 "$host_pid" || qx_fail "the host's port did not end"
quit_qx join
[ "$(record_of join 1)" = "$before" ] || qx_fail "the joiner's stored record changed"
echo "PASS"
