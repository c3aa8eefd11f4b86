# The real qx on player files that are linked, damaged or left half-written: a Delete through a
# linked QX.PDB and QX.PKF keeps both links; a zero-filled QX.PKF is said at start-up and QX.PDB
# stays as it was through an Update and a Delete attempt; the leftovers of a killed save go,
# those of a running one stay; the run time's report stands on a line of its own; a lost
# QX.PKF keeps QX.CFG.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

qx_home
AWAY=$HOMEDIR/away
mkdir -p "$AWAY"

leave_qx() {
  qx_keys "$1" Escape
  qx_wait_text "$1" "Bye Bye"
  qx_keys "$1" Down Enter
  [ "$(qx_wait_exit "$1")" = 0 ] || qx_fail "$1 did not end with exit code 0"
}

# A second player, Amy, saved on the way out.
qx_first_start first "$HOMEDIR"
qx_keys first Enter
qx_wait_text first "-- New Player --"
qx_type first "Amy"
qx_keys first Tab Escape
qx_wait_text first "Bye Bye"
qx_keys first Enter
[ "$(qx_wait_exit first)" = 0 ] || qx_fail "the first start did not end with exit code 0"
[ "$(stat -c %s "$QXDIR/QX.PKF")" = 104 ] || qx_fail "QX.PKF does not hold two players"

# Deleting Amy from the player list with QX.PDB and QX.PKF linked to another directory.
for f in QX.PDB QX.PKF; do
  mv "$QXDIR/$f" "$AWAY/$f"
  ln -s "$AWAY/$f" "$QXDIR/$f"
done
qx_start linked "$(qx_command "$HOMEDIR")"
qx_wait_text linked "┤ MENU ├"
qx_keys linked Tab Tab Enter
qx_wait_text linked "Select a Player"
qx_keys linked Down Tab Tab Tab Enter
qx_wait_text linked "ARE YOU SURE"
qx_keys linked Enter
qx_wait_gone linked "Amy"  # gone from the player list
qx_keys linked Escape
qx_wait_text linked "┤ MENU ├"
leave_qx linked
for f in QX.PDB QX.PKF; do
  [ -L "$QXDIR/$f" ] || qx_fail "$f is no longer a link after a Delete"
done
[ "$(stat -c %s "$AWAY/QX.PKF")" = 52 ] || qx_fail "the linked QX.PKF does not hold the default player alone"
[ "$(stat -c %s "$AWAY/QX.PDB")" = 14152 ] || qx_fail "the linked QX.PDB does not hold one record"
[ "$(stat -c %s "$QXDIR/QX.PKK")" = 104 ] && [ "$(stat -c %s "$QXDIR/QX.PDK")" = 28304 ] ||
  qx_fail "the backups do not hold the database before the Delete"
ls "$AWAY" "$QXDIR" | grep -qF '$' && qx_fail "the compaction left files behind"

# A zero-filled QX.PKF of three keys over three records: every key names record 0.
rm "$QXDIR/QX.PDB" "$QXDIR/QX.PKF"
cat "$AWAY/QX.PDB" "$AWAY/QX.PDB" "$AWAY/QX.PDB" > "$QXDIR/QX.PDB"
head -c 156 /dev/zero > "$QXDIR/QX.PKF"
cp "$QXDIR/QX.PDB" "$QX_E2E_TMP/damaged.pdb"
cp "$QXDIR/QX.PKF" "$QX_E2E_TMP/damaged.pkf"
# Leftovers of saves: one of a QX that died, one that a running program still holds.
printf left > "$QXDIR/QX0A1B2C.\$\$\$"
printf held > "$QXDIR/QX0D0E0F.\$\$\$"
touch -d '1 hour ago' "$QXDIR/QX0A1B2C.\$\$\$" "$QXDIR/QX0D0E0F.\$\$\$"
# The holder is the locking process itself, so that killing it lets the lock go at once.
(exec 9<"$QXDIR/QX0D0E0F.\$\$\$" && flock 9 && exec sleep 60) &
holder=$!
for ((i = 0; i < 300; i++)); do  # until the lock is held
  flock -n "$QXDIR/QX0D0E0F.\$\$\$" true || break
  sleep 0.1
done

qx_start damaged "$(qx_command "$HOMEDIR")"
qx_wait_text damaged "The player key file QX.PKF is damaged: 2 of its 3 keys name a player"
screen=$(qx_capture damaged)
echo "$screen" | grep -qF "QX.PKF and QX.PDB are kept as they were in QX.PKO and QX.PDO" ||
  qx_fail "the message does not say where the files are kept"
echo "$screen" | grep -qF "Press any key to go on." || qx_fail "the message does not wait for a key"
[ -e "$QXDIR/QX0A1B2C.\$\$\$" ] && qx_fail "the leftover of a QX that died is still there"
[ -e "$QXDIR/QX0D0E0F.\$\$\$" ] || qx_fail "a file that a running program holds was removed"
kill "$holder"
qx_keys damaged Enter
qx_wait_text damaged "┤ MENU ├"
# Update, then Listing, where the player to delete would be chosen: only the default is left.
qx_keys damaged Tab Enter
sleep 0.3
qx_keys damaged Tab Enter
qx_wait_text damaged "there is only 1 player in your database"
qx_keys damaged Enter
qx_fence damaged M-3 "Voice Phone Number:"  # the delete attempt is over
cmp -s "$QXDIR/QX.PDB" "$QX_E2E_TMP/damaged.pdb" || qx_fail "QX.PDB changed after an Update and a Delete attempt"
cmp -s "$QXDIR/QX.PDO" "$QX_E2E_TMP/damaged.pdb" || qx_fail "QX.PDO is not QX.PDB as it was"
cmp -s "$QXDIR/QX.PKO" "$QX_E2E_TMP/damaged.pkf" || qx_fail "QX.PKO is not QX.PKF as it was"

# A record that cannot be written on the way out: the report below the screen, on its own line.
chmod 444 "$QXDIR/QX.PDB"
qx_keys damaged Escape
qx_wait_text damaged "Bye Bye"
qx_keys damaged Enter
[ "$(qx_wait_exit damaged)" = 5 ] || qx_fail "an unwritable QX.PDB did not end with exit code 5"
qx_capture damaged | grep -qx 'Runtime error 5: File access denied (C:\\QX\\QX.PDB)' ||
  qx_fail "the run time's report is not on a line of its own"
chmod 644 "$QXDIR/QX.PDB"
cmp -s "$QXDIR/QX.PDB" "$QX_E2E_TMP/damaged.pdb" || qx_fail "QX.PDB changed"

# A lost QX.PKF: the configuration stays as the user left it, and start-up says what it found.
rm "$QXDIR/QX.PKF"
cp "$QXDIR/QX.CFG" "$QX_E2E_TMP/user.cfg"
qx_start lost "$(qx_command "$HOMEDIR")"
qx_wait_text lost "Press any key to go on."
qx_capture lost | grep -qF "_install: QX.CFG found and kept, but no QX.PKF." || qx_fail "start-up did not say what it found"
qx_keys lost Enter
qx_wait_text lost "┤ MENU ├"
qx_keys lost Escape
qx_wait_text lost "Bye Bye"
qx_capture lost | grep -qF "QX could not find it's configuration file" && qx_fail "the first run ran again"
qx_keys lost Down Enter
[ "$(qx_wait_exit lost)" = 0 ] || qx_fail "the start without QX.PKF did not end with exit code 0"
cmp -s "$QXDIR/QX.CFG" "$QX_E2E_TMP/user.cfg" || qx_fail "QX.CFG was written over"
[ "$(stat -c %s "$QXDIR/QX.PKF")" = 52 ] || qx_fail "no new QX.PKF with the default player"
cmp -s "$QXDIR/QX.PDO" "$QX_E2E_TMP/damaged.pdb" || qx_fail "QX.PDB was not set aside as QX.PDO"
echo "PASS"
