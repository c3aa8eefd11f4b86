# The real qx starting a game: C:\DOOM2 holds DOOM2.WAD and a DOOM2.EXE that is a script
# recording its arguments, its directory and the response file. "Just Play" runs it once in
# the game's directory and the main screen comes back; F1 runs QX_DOCS.COM and comes back; a
# missing DOOM2.EXE gives the run error report, and a key the main screen.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

QX=${QX_BIN:?}
HOMEDIR=$QX_E2E_TMP/home
DRIVE=$HOMEDIR/data/qx/C
CFG=$DRIVE/QX/QX.CFG
OUT=$QX_E2E_TMP/game
mkdir -p "$HOMEDIR" "$OUT"
RUN_QX="cd '$HOMEDIR'; env HOME=$HOMEDIR XDG_DATA_HOME=$HOMEDIR/data XDG_CONFIG_HOME=$HOMEDIR/config QX_CONF= SHELL=/bin/sh '$QX'"

# First start: install, then leave saving the settings.
qx_install_games "$HOMEDIR"
qx_start first "$RUN_QX"
qx_pass_install first
qx_wait_text first "┤ MENU ├"
qx_keys first M-x
qx_wait_text first "Bye Bye"
qx_keys first Enter
[ "$(qx_wait_exit first)" = 0 ] || qx_fail "the first start did not end with exit code 0"

# The game's directory, as the installation would have set it: Doom2Dir = C:\DOOM2.
printf '\010C:\\DOOM2' | dd of="$CFG" bs=1 seek=520 conv=notrunc status=none
mkdir -p "$DRIVE/DOOM2"
printf 'IWAD\0\0\0\0\014\0\0\0' > "$DRIVE/DOOM2/DOOM2.WAD"
cat > "$DRIVE/DOOM2/DOOM2.EXE" <<EOF
#!/bin/sh
echo run >> '$OUT/runs'
pwd > '$OUT/cwd'
for a in "\$@"; do printf '%s\n' "\$a"; done > '$OUT/args'
resp=\$(printf '%s' "\${1#@}" | sed 's/^C://; s/\\\\/\\//g')
cp "$DRIVE\$resp" '$OUT/response'
sleep 1
EOF
chmod 755 "$DRIVE/DOOM2/DOOM2.EXE"

qx_start play "$RUN_QX"
qx_wait_text play "┤ MENU ├"
qx_keys play M-j
# While the game runs, the banner stays on the terminal it was handed.
qx_wait_text play "DOOM 2: Hell On Earth"
qx_capture play | grep -qF "Command Line : @C:\\QX\\QXRESP.LST" || qx_fail "no command line on the banner"
qx_wait_file "$OUT/runs" run
qx_wait_text play "┤ MENU ├"
qx_wait_text play "Revir Orezuve (Default)"
[ "$(wc -l < "$OUT/runs")" = 1 ] || qx_fail "the game ran more than once"
[ "$(cat "$OUT/args")" = "@C:\\QX\\QXRESP.LST" ] || qx_fail "the game got: $(cat "$OUT/args")"
[ "$(cat "$OUT/cwd")" = "$DRIVE/DOOM2" ] || qx_fail "the game ran in $(cat "$OUT/cwd")"
printf -- '-config C:\\QX\\QXDOOM.CFG\r\n-skill 4\r\n-episode 1\r\n\r\n' > "$OUT/want"
cmp -s "$OUT/response" "$OUT/want" || qx_fail "the response file: $(od -c "$OUT/response" | head)"

# F1: the guide full screen, Esc back to the same screen.
qx_keys play F1
qx_wait_text play "QX User's Guide"
qx_capture play | grep -qF "┤ MENU ├" && qx_fail "the guide did not take the screen"
qx_keys play Escape
qx_wait_text play "┤ MENU ├"
qx_wait_text play "Revir Orezuve (Default)"

# No game: the report, then the main screen after a key.
rm "$DRIVE/DOOM2/DOOM2.EXE"
qx_keys play M-j
qx_wait_text play "QX Error!  Could not execute \"DOOM2.EXE\""
qx_capture play | grep -qxF "Probable cause :  Could not find DOOM2.EXE." || qx_fail "no cause in the report"
qx_keys play Space
qx_wait_text play "┤ MENU ├"
[ "$(wc -l < "$OUT/runs")" = 1 ] || qx_fail "a game ran without DOOM2.EXE"

qx_keys play M-x
qx_wait_text play "Bye Bye"
qx_keys play Enter
[ "$(qx_wait_exit play)" = 0 ] || qx_fail "qx did not end with exit code 0"
echo "PASS"
