# The real qx starting real source ports, headless. A fresh machine without qx.conf: the
# installation's defaults pass and Just Play starts the installed port on freedoom2.wad. Then
# DOOM2.EXE mapped to chocolate-doom (which ends a recording by itself at -maxdemo) and
# C:\DOOM2\DOOM2.WAD a link to freedoom2.wad:
# "Record Demo" with DemoBufferKB 1 and Just Play: the port records into C:\DOOM2 and QX comes
# back; "Replay Demo" of that demo: the port plays it to its end and QX comes back again. The
# demo's header is checked against the player's settings. (Net games: real_net.sh.)
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux
. "$(dirname "$0")/lib/ports.sh"

# A fresh machine, no qx.conf: the installation's defaults pass with the Freedoom links, and
# Just Play starts the installed port on freedoom2.wad.
start_qx fresh
qx_pass_install fresh
qx_wait_text fresh "┤ MENU ├"
[ "$(readlink "$QX_E2E_TMP/fresh/data/qx/C/DOOM2/DOOM2.WAD")" = "$IWADS/freedoom2.wad" ] || qx_fail "no DOOM2.WAD link"
started=$(date +%s%N)
qx_keys fresh M-j
for ((i = 0; i < 500; i++)); do
  fresh_port=$(pgrep -f -- "-iwad $QX_E2E_TMP/fresh/data/qx/C/DOOM2/DOOM2.WAD") && break
  sleep 0.02
done
[ -n "$fresh_port" ] || qx_fail "Just Play started no port"
echo "fresh machine: the port started $((($(date +%s%N) - started) / 1000000)) ms after Just Play:"
echo "  $(tr '\0' ' ' < "/proc/$fresh_port/cmdline")"
# Ended once it has said something on its error output (held in QXPORT.ERR during the run),
# so that the log has a line to show however slowly the port starts.
qx_wait_file "$QX_E2E_TMP/fresh/data/qx/C/QX/QXPORT.ERR" ""
kill "$fresh_port"
qx_wait_text fresh "QX Error!  Could not execute \"DOOM2.EXE\""  # ended by a signal: reported
qx_keys fresh Space
# and then said in words, with the port's log
qx_wait_text fresh "Ended by a signal: Terminated (SIGTERM).  Log: C:\\QX\\DOOM2.LOG"
[ -s "$QX_E2E_TMP/fresh/data/qx/C/QX/DOOM2.LOG" ] || qx_fail "the port's log is empty"
qx_keys fresh Space
qx_wait_text fresh "┤ MENU ├"
quit_qx fresh

sandbox solo
C=$QX_E2E_TMP/solo/data/qx/C
start_qx solo
qx_wait_text solo "┤ MENU ├"
record_on solo
qx_keys solo M-j
pick_demo solo "Enter name of DEMO to record" "solodemo"
started=$(date +%s%N)
pid=$(port_pid solo)
echo "the port started $((($(date +%s%N) - started) / 1000000)) ms after the picker's OK"
qx_pid=$(pgrep -f "^$QX\$" | while read -r p; do
  grep -qF "HOME=$QX_E2E_TMP/solo" "/proc/$p/environ" 2>/dev/null && echo "$p"; done | head -1)
t0=$(cpu_ticks "$qx_pid")
wait_gone 40 "$pid" || qx_fail "the recording did not end by itself"
echo "qx used $(($(cpu_ticks "$qx_pid") - t0)) clock ticks while the port ran"
qx_wait_text solo "┤ MENU ├"
# Typed in small letters: the port writes the DOS layer's name for it, listed as SOLODEMO.LMP.
DEMO=$C/DOOM2/SOLODEMO.lmp
[ -s "$DEMO" ] || qx_fail "no demo in C:\\DOOM2: $(ls "$C/DOOM2")"
# Ultra-Violence (4) is skill 3 in the demo; episode 1, map 1; one player.
[ "$(header "$DEMO")" = "109 3 1 1 0 0 0 0 0 1 0 0 0" ] || qx_fail "demo header: $(header "$DEMO")"
printf -- '-config C:\\QX\\QXDOOM.CFG\r\n-skill 4\r\n-episode 1\r\n-record solodemo -maxdemo 1\r\n' > "$QX_E2E_TMP/want"
cmp -s "$C/QX/QXRESP.LST" "$QX_E2E_TMP/want" || qx_fail "QXRESP.LST: $(od -c "$C/QX/QXRESP.LST" | head)"

# Replay: the picker lists the demo under its DOS name, the port plays it and ends.
click solo 62 16
qx_wait_text solo "Replay Demo  [■]"
qx_capture solo | grep -qF "Record Demo  [ ]" || qx_fail "Record Demo stayed on"
qx_keys solo M-j
qx_wait_text solo "Select the name of DEMO to play"
qx_wait_text solo "SOLODEMO.LMP"
pick_demo solo "Select the name of DEMO to play" "solodemo"
pid=$(port_pid solo)
tr '\0' '\n' < "/proc/$pid/cmdline" | grep -qxF -- "-nosound" || qx_fail "the port did not get the extra parameters"
wait_gone 40 "$pid" || qx_fail "the replay did not end"
qx_wait_text solo "┤ MENU ├"
grep -qF -- "-playdemo $C/DOOM2/SOLODEMO.lmp" "$C/QX/QXPORT.LST" || qx_fail "QXPORT.LST: $(cat "$C/QX/QXPORT.LST")"
quit_qx solo

echo "PASS"
