# The real qx starting each installed port, headless: one player with freedoom2's MAP05 in a
# PWAD slot, Random Items on, level 5 and "Hey, not too rough"; for crispy-doom,
# chocolate-doom, dsda-doom and woof in turn (picked in qx.conf [engines], a SKIP line for a
# port that is missing), Just Play builds the randomized WAD and starts that port on it at
# skill 2, level 5, with the switches it takes (dsda-doom: as words of its command line, no
# -devparm), and the port keeps running on it.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

QX=${QX_BIN:?}
IWAD=/usr/share/games/doom/freedoom2.wad
[ -f "$IWAD" ] || { echo "SKIP: freedoom is not installed"; exit 0; }
HOMEDIR=$QX_E2E_TMP/home
C=$HOMEDIR/data/qx/C
CONF=$HOMEDIR/config/qx/qx.conf
mkdir -p "$HOMEDIR/config/qx" "$C/PWADS"
RUN="cd '$HOMEDIR'; env HOME=$HOMEDIR XDG_DATA_HOME=$HOMEDIR/data XDG_CONFIG_HOME=$HOMEDIR/config QX_CONF= SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '$QX'"
le32() {
  printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))"
  printf "\\$(printf %03o $((($1 >> 16) & 255)))\\$(printf %03o $((($1 >> 24) & 255)))"
}

# A PWAD of one level: MAP05 and its ten lumps, copied out of freedoom2.wad.
read -r count diroff < <(od -An -t d4 -j 4 -N 8 "$IWAD")
tail -c +$((diroff + 1)) "$IWAD" | head -c $((count * 16)) > "$QX_E2E_TMP/dir"
at=$(LC_ALL=C grep -obUaP 'MAP05\x00\x00\x00' "$QX_E2E_TMP/dir" | head -1 | cut -d: -f1)
first=$(((at - 8) / 16))
offset=12
: > "$QX_E2E_TMP/data"
: > "$QX_E2E_TMP/pdir"
for k in $(seq 0 10); do
  read -r off size < <(od -An -t d4 -j $(((first + k) * 16)) -N 8 "$QX_E2E_TMP/dir")
  tail -c +$((off + 1)) "$IWAD" | head -c "$size" >> "$QX_E2E_TMP/data"
  { le32 "$offset"; le32 "$size"; dd if="$QX_E2E_TMP/dir" bs=1 skip=$(((first + k) * 16 + 8)) count=8 status=none; } >> "$QX_E2E_TMP/pdir"
  offset=$((offset + size))
done
{ printf PWAD; le32 11; le32 "$offset"; cat "$QX_E2E_TMP/data" "$QX_E2E_TMP/pdir"; } > "$C/PWADS/MAP05.WAD"

# The first start; "-nosound -nomusic" as DOOM 2's extra parameters (Doom2Params in QX.CFG).
qx_start setup "$RUN"
qx_pass_install setup
qx_wait_text setup "┤ MENU ├"
qx_keys setup M-x
qx_wait_text setup "Bye Bye"
qx_keys setup Enter
[ "$(qx_wait_exit setup)" = 0 ] || qx_fail "the first start did not end with exit code 0"
printf '\021-nosound -nomusic' | dd of="$C/QX/QX.CFG" bs=1 seek=776 conv=notrunc status=none

# The default player: MAP05.WAD's levels in their slots (a right click on the file), Random
# Items, level 5 and skill 2; kept on the way out.
qx_start player "$RUN"
qx_wait_text player "┤ MENU ├"
qx_keys player NPage
qx_wait_text player "Levels/PWADS"
qx_keys player C-j
qx_wait_text player "PWAD Selection Menu"
qx_keys player BTab BTab BTab
sleep 0.3
qx_type player 'c:\pwads'
qx_wait_text player "Wad Directory : C:\PWADS"
qx_keys player Enter
qx_wait_text player "MAP05.WAD"
right_click player 8 7
qx_wait_text player "MAP05.WAD           MAP05"
click player 57 21
qx_wait_text player "C:\\PWADS\\MAP05.WAD"
click player 76 7
qx_wait_text player "Random Items  [■]"
click player 20 10
qx_keys player M-1
qx_wait_text player "Skill Level:"
sleep 0.3
click player 40 7
qx_wait_text player "Hey, not too rough      (■)"
qx_keys player M-x
qx_wait_text player "Bye Bye"
qx_keys player Enter
[ "$(qx_wait_exit player)" = 0 ] || qx_fail "qx did not end with exit code 0"

for port in crispy-doom chocolate-doom dsda-doom woof; do
  command -v "$port" >/dev/null || [ -x "/usr/games/$port" ] || { echo "SKIP: $port is not installed"; continue; }
  printf '[engines]\nDOOM2.EXE = %s\n' "$port" > "$CONF"
  qx_start "$port" "$RUN"
  qx_wait_text "$port" "┤ MENU ├"
  qx_keys "$port" M-j
  qx_wait_text "$port" "Get Randomizer Seed"
  qx_keys "$port" Enter Enter
  qx_wait_text "$port" "What to Randomize??"
  qx_keys "$port" Tab Enter
  pid=
  for ((i = 0; i < 300; i++)); do
    for p in $(pgrep -f -- "-iwad $C/DOOM2/DOOM2.WAD"); do
      tr '\0' '\n' < "/proc/$p/cmdline" > "$QX_E2E_TMP/cmdline" 2>/dev/null && pid=$p
    done
    [ -n "$pid" ] && break
    sleep 0.05
  done
  [ -n "$pid" ] || qx_fail "Just Play started no $port"
  [ "$(basename "$(head -1 "$QX_E2E_TMP/cmdline")")" = "$port" ] || qx_fail "$port: $(head -1 "$QX_E2E_TMP/cmdline") ran"
  merged=$(sed -n 's/^-file C:\\QX\\\(.*\)\r$/\1/p' "$C/QX/QXRESP.LST")
  [ -n "$merged" ] || qx_fail "QXRESP.LST names no merged WAD: $(cat "$C/QX/QXRESP.LST")"
  # What the port was given: its command line and, where it reads one, the response file.
  words=$(cat "$QX_E2E_TMP/cmdline"; grep -q '^@' "$QX_E2E_TMP/cmdline" && tr ' \r' '\n\n' < "$C/QX/QXPORT.LST")
  for want in "-file $C/QX/$merged" "-skill 2" "-warp 5" "-nosound -nomusic"; do
    echo "$words" | tr '\n' ' ' | grep -qF -- " $want " || qx_fail "$port was not given $want: $(echo $words)"
  done
  [ "$port" = dsda-doom ] && { grep -q '^@' "$QX_E2E_TMP/cmdline" || echo "$words" | grep -qx -- -devparm; } &&
    qx_fail "dsda-doom got a response file or -devparm: $(echo $words)"
  sleep 3
  [ -d "/proc/$pid" ] || qx_fail "$port ended at once: $(qx_capture "$port" | tail -5)"
  echo "$port: $(echo $words)"
  # Ended by a signal (dsda-doom catches it and exits with a status of its own): the run error
  # report where there is one, then the box with the port's last words.
  kill "$pid"
  for ((i = 0; i < 100; i++)); do
    screen=$(qx_capture "$port")
    grep -qF "Press any key to return to QX" <<<"$screen" && qx_keys "$port" Space
    if grep -qF "Click here or press any key" <<<"$screen"; then
      qx_keys "$port" Space
      break
    fi
    sleep 0.1
  done
  qx_wait_text "$port" "┤ MENU ├"
  qx_keys "$port" M-x
  qx_wait_text "$port" "Bye Bye"
  qx_keys "$port" Enter
  [ "$(qx_wait_exit "$port")" = 0 ] || qx_fail "qx did not end with exit code 0 after $port"
done
echo "PASS"
