# The real qx on a fresh home: the installation banner, a key, the Installation Menu; its
# defaults refused while C:\DOOM holds no DOOM.WAD (a C: of the user's: no Freedoom default);
# with the games in place Alt-O passes and the first run writes QX.CFG, QXDOOM.CFG, QX.PDB,
# QX.PKF and QX.EDB. Cancel on a second fresh home ends with exit code 1 and no QX.CFG.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

# A fresh home per run; prints its C: drive.
fresh_home() {
  local home=$QX_E2E_TMP/$1
  mkdir -p "$home"
  echo "$home"
}
start_qx() {
  local name=$1 home=$2
  qx_start "$name" "$(qx_command "$home")"
}
size_of() { stat -c %s "$1" 2>/dev/null || echo missing; }

HOME1=$(fresh_home one)
C=$HOME1/data/qx/C
# A C: drive of the user's own (qx.conf [drives]) gets no IWAD links of a fresh machine.
mkdir -p "$HOME1/config/qx" && printf '[drives]\nC = %s\n' "$C" > "$HOME1/config/qx/qx.conf"
# A README.COM that says it ran and waits, so that the console stays in view meanwhile.
mkdir -p "$C/QX"
printf '#!/bin/sh\necho ran > "%s"\nread -r line\n' "$QX_E2E_TMP/readme.ran" > "$C/QX/README.COM"
chmod +x "$C/QX/README.COM"
start_qx one "$HOME1"
qx_wait_text one "Press any key to install QX for your system!"
qx_keys one Space
qx_wait_text one "Installation Menu"
qx_wait_text one "In what directory can QX find your DOOM.WAD (Registered DOOM)?"
qx_capture one | grep -qF "C:\\DOOM2\\WADS" || qx_fail "no default answers"
qx_keys one M-o
qx_wait_text one "DOOM (Registered) does not exists in the directory you have entered."
qx_keys one Enter
qx_wait_gone one "does not exists"  # the message box closes

mkdir -p "$C/DOOM" "$C/DOOM2"
echo IWAD > "$C/DOOM/DOOM.WAD"
echo IWAD > "$C/DOOM2/DOOM2.WAD"
echo MZ > "$C/DOOM/SETUP.EXE"
qx_keys one M-o
# The console shows only until the README's run clears the screen: keep the capture that shows it.
for ((i = 0; i < 100; i++)); do
  screen=$(qx_capture one)
  echo "$screen" | grep -qF "_install: Building new utility database. **" && break
  sleep 0.05
done
qx_wait_file "$QX_E2E_TMP/readme.ran" ran
for line in "_install:  Building new CFG file." "_install: Importing DEFAULT.CFG. **" \
  "_ImportCFG: No DEFAULT.CFG found: nothing imported, DOOM's own defaults kept." \
  "_install: Importing MODEM.CFG. **" "_install: Building new player file. **"; do
  echo "$screen" | grep -qxF -- "$line" || qx_fail "no console line: $line"
done

Q=$C/QX
[ "$(size_of "$Q/QX.CFG")" = 6028 ] || qx_fail "QX.CFG is $(size_of "$Q/QX.CFG") bytes"
[ "$(size_of "$Q/QX.PDB")" = 14152 ] || qx_fail "QX.PDB is $(size_of "$Q/QX.PDB") bytes"
[ "$(size_of "$Q/QX.PKF")" = 52 ] || qx_fail "QX.PKF is $(size_of "$Q/QX.PKF") bytes"
[ "$(size_of "$Q/QX.EDB")" = 173 ] || qx_fail "QX.EDB is $(size_of "$Q/QX.EDB") bytes, not one entry"
grep -qF 'C:\DOOM\SETUP.EXE' "$Q/QX.EDB" || qx_fail "QX.EDB does not name DOOM's SETUP.EXE"
want=$QX_E2E_TMP/QXDOOM.CFG
{
  for kv in mouse_sensitivity=5 sfx_volume=8 music_volume=8 show_messages=1 key_right=77 key_left=75 \
    key_up=72 key_down=80 key_strafeleft=51 key_straferight=52 key_fire=29 key_use=57 key_strafe=56 \
    key_speed=54 use_mouse=1 mouseb_fire=0 mouseb_strafe=1 mouseb_forward=2 use_joystick=0 joyb_fire=0 \
    joyb_strafe=1 joyb_use=3 joyb_speed=2 screenblocks=9 detaillevel=0 snd_channels=3 snd_musicdevice=0 \
    snd_sfxdevice=0 snd_sbport=544 snd_sbirq=5 snd_sbdma=1 snd_mport=818 usegamma=0; do
    printf '%s\t\t%s\r\n' "${kv%=*}" "${kv#*=}"
  done
  for i in 0 1 2 3 4 5 6 7 8 9; do printf 'chatmacro%s\t\t""\r\n' "$i"; done
} > "$want"
cmp -s "$want" "$Q/QXDOOM.CFG" || qx_fail "QXDOOM.CFG is not the 43 default lines: $(od -c "$Q/QXDOOM.CFG" | head -5)"
[ "$(wc -l < "$Q/QXDOOM.CFG")" = 43 ] || qx_fail "QXDOOM.CFG does not have 43 lines"
qx_keys one Enter
qx_wait_text one "Revir Orezuve (Default)"
qx_keys one Escape
qx_wait_text one "Bye Bye"
qx_keys one Down Enter
[ "$(qx_wait_exit one)" = 0 ] || qx_fail "the first run did not end with exit code 0"

HOME2=$(fresh_home two)
start_qx two "$HOME2"
qx_wait_text two "Press any key to install QX for your system!"
qx_keys two Enter
qx_wait_text two "Installation Menu"
qx_keys two Escape
[ "$(qx_wait_exit two)" = 1 ] || qx_fail "Cancel did not end with exit code 1"
qx_capture two | grep -qF "Ok, maybe you will want to install QX later." || qx_fail "no farewell line after Cancel"
[ -e "$HOME2/data/qx/C/QX/QX.CFG" ] && qx_fail "Cancel left a QX.CFG"
echo "PASS"
