# The real qx with a PWAD directory: the PWAD Selection Menu opened from page 2's level list,
# MAP05 of a PWAD with a long host name (seen as MYL~0557.WAD) chosen into slot 2, then
# "Just Play" with a fake DOOM2.EXE: the merged WAD that the response file names holds MAP02
# made of MAP05's lumps, byte for byte.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

HOMEDIR=$QX_E2E_TMP/home
C=$HOMEDIR/data/qx/C
OUT=$QX_E2E_TMP/out
mkdir -p "$HOMEDIR" "$C/DOOM2/WADS" "$C/PWADS" "$OUT"
RUN=$(qx_command "$HOMEDIR")

le32() {
  printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))"
  printf "\\$(printf %03o $((($1 >> 16) & 255)))\\$(printf %03o $((($1 >> 24) & 255)))"
}
LUMPS="THINGS LINEDEFS SIDEDEFS VERTEXES SEGS SSECTORS NODES SECTORS REJECT BLOCKMAP"

# A PWAD holding MAP01 and MAP05; each lump's bytes name the level and the lump, and are kept
# in $OUT/<level>.<lump> for the comparison.
make_pwad() {
  local wad=$1 data=$OUT/data dir=$OUT/dir offset=12 count=0 level lump
  : >"$data"
  : >"$dir"
  for level in MAP01 MAP05; do
    { le32 "$offset"; le32 0; printf '%s\0\0\0' "$level"; } >>"$dir"
    count=$((count + 1))
    for lump in $LUMPS; do
      for i in 1 2 3 4 5 6; do printf '%s-%s-%d;' "$level" "$lump" "$i"; done >"$OUT/$level.$lump"
      size=$(stat -c %s "$OUT/$level.$lump")
      cat "$OUT/$level.$lump" >>"$data"
      { le32 "$offset"; le32 "$size"; printf '%s' "$lump"; head -c $((8 - ${#lump})) /dev/zero; } >>"$dir"
      offset=$((offset + size))
      count=$((count + 1))
    done
  done
  { printf PWAD; le32 "$count"; le32 "$offset"; cat "$data" "$dir"; } >"$wad"
}
make_pwad "$C/PWADS/My Long Levels.wad"

cat >"$C/DOOM2/DOOM2.EXE" <<EOF
#!/bin/sh
echo "\$@" > '$OUT/args'
exit 0
EOF
chmod +x "$C/DOOM2/DOOM2.EXE"

# First start: the defaults, saved on the way out; then the DOOM 2 directory goes into QX.CFG
# (Doom2Dir, a string[255] at offset 520).
qx_install_games "$HOMEDIR"
qx_start first "$RUN"
qx_pass_install first
qx_wait_text first "Revir Orezuve (Default)"
qx_keys first M-x
qx_wait_text first "Bye Bye"
qx_keys first Enter
[ "$(qx_wait_exit first)" = 0 ] || qx_fail "the first start did not end with exit code 0"
CFG=$C/QX/QX.CFG
{ printf '\010'; printf 'C:\\DOOM2'; } | dd of="$CFG" bs=1 seek=520 conv=notrunc status=none

qx_start main "$RUN"
qx_wait_text main "Revir Orezuve (Default)"
qx_keys main NPage
qx_wait_text main "Levels/PWADS"
qx_keys main C-j
qx_wait_text main "PWAD Selection Menu"
qx_keys main BTab BTab
qx_type main 'c:\pwads'
qx_keys main Enter
qx_wait_text main "MYL~0557.WAD"
qx_wait_text main "MAP05"
qx_capture main | grep -qF "Levels" || qx_fail "no type text"
qx_keys main Tab Tab Tab Down Tab Down BTab Enter
qx_wait_text main "MYL~0557.WAD        MAP05"
qx_keys main Tab Tab Tab Enter
qx_wait_text main "C:\\PWADS\\MYL~0557.WAD"
qx_capture main | grep -qF "PWAD Selection Menu" && qx_fail "the menu did not close"

qx_keys main M-j
qx_wait_file "$OUT/args" "@C:\\QX\\QXRESP.LST" 20
grep -qF -- "-file C:\\QX\\TEMP.WAD" "$C/QX/QXRESP.LST" || qx_fail "QXRESP.LST does not name TEMP.WAD: $(cat "$C/QX/QXRESP.LST")"

# The merged WAD: MAP02 and the ten lumps of the source's MAP05, unchanged.
MERGED=$C/QX/TEMP.WAD
[ -f "$MERGED" ] || qx_fail "no TEMP.WAD"
read -r count diroff < <(od -An -t d4 -j 4 -N 8 "$MERGED")
[ "$count" = 11 ] || qx_fail "TEMP.WAD holds $count lumps, not 11"
for k in $(seq 0 10); do
  at=$((diroff + 16 * k))
  read -r off size < <(od -An -t d4 -j "$at" -N 8 "$MERGED")
  name=$(dd if="$MERGED" bs=1 skip=$((at + 8)) count=8 status=none | tr -d '\0')
  if [ "$k" = 0 ]; then
    [ "$name" = MAP02 ] && [ "$size" = 0 ] || qx_fail "the first lump is $name ($size bytes), not MAP02"
    continue
  fi
  want=$(echo $LUMPS | cut -d' ' -f"$k")
  [ "$name" = "$want" ] || qx_fail "lump $k is $name, not $want"
  tail -c +$((off + 1)) "$MERGED" | head -c "$size" | cmp -s - "$OUT/MAP05.$want" ||
    qx_fail "$want differs from MAP05's"
done

qx_wait_text main "Revir Orezuve (Default)"
qx_keys main M-x
qx_wait_text main "Bye Bye"
qx_keys main Enter
[ "$(qx_wait_exit main)" = 0 ] || qx_fail "qx did not end with exit code 0"
echo "PASS"
