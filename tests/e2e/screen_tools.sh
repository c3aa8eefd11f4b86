#!/usr/bin/env bash
# The screen tools as a developer uses them: the preview of a crunched image and of a screen
# source, and the compiler's messages for a broken source.
set -euo pipefail
export LC_ALL=C.UTF-8
tools="$QX_BUILD/tools"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The nine-byte image at column 5, row 3.
printf '\x0e\x11\x41\x18\x19\x02\x1a\x03\xc4' > "$work/nine.bin"
"$tools/screen-preview" "$work/nine.bin" 5 3 --attrs > "$work/out"
[ "$(wc -l < "$work/out")" -eq 50 ] || fail "25 text rows and 25 attribute rows expected"
row3=$(sed -n 3p "$work/out")
row4=$(sed -n 4p "$work/out")
[ "${row3:0:5}" = "    A" ] || fail "row 3: '${row3:0:5}'"
[ "${row4:0:11}" = "       ────" ] || fail "row 4: '${row4:0:11}'"
[ "${#row4}" -eq 80 ] || fail "a row holds 80 cells"
attrs3=$(sed -n 28p "$work/out")
attrs4=$(sed -n 29p "$work/out")
[ "${attrs3:8:2}" = "1E" ] || fail "attribute of (5,3): ${attrs3:8:2}"
[ "${attrs4:8:14}" = "1E1E1E1E1E1E1E" ] || fail "attributes of (5..11,4): ${attrs4:8:14}"
[ "${attrs4:22:2}" = "07" ] || fail "(12,4) is left as the empty screen has it"

# Without a place the image goes to the top left; without --attrs only the text rows.
"$tools/screen-preview" "$work/nine.bin" > "$work/out"
[ "$(wc -l < "$work/out")" -eq 25 ] || fail "25 rows expected"
[ "$(sed -n 1p "$work/out" | cut -c1)" = "A" ] || fail "default cell 1 1"

# A screen source previews as it is written.
cat > "$work/box.scr" <<'SRC'
screen Box
size 6 3
colours
  w 1F  white on blue
  y 1E  yellow on blue
chars
┌────┐
│ Hi │
└────┘
attrs
w
wwyyww
"
SRC
"$tools/screen-preview" "$work/box.scr" 2 2 --attrs > "$work/out"
row=$(sed -n 3p "$work/out")
[ "${row:0:7}" = " │ Hi │" ] || fail "source preview: $row"
[ "$(sed -n 28p "$work/out" | cut -c3-14)" = "1F1F1E1E1F1F" ] || fail "source attributes: $(sed -n 28p "$work/out")"
[ "$(sed -n 29p "$work/out" | cut -c3-14)" = "1F1F1E1E1F1F" ] || fail "ditto line"

# The compiler names the file and line of a fault.
"$tools/screen-compiler" "$work/box.scr" "$work/box.h" "$work/box.cpp"
grep -q 'inline constexpr uint16_t BoxLength = ' "$work/box.h" || fail "length constant"
sed 's/wwyyww/wwyqww/' "$work/box.scr" > "$work/bad.scr"
if "$tools/screen-compiler" "$work/bad.scr" "$work/bad.h" "$work/bad.cpp" 2> "$work/err"; then
  fail "an unknown colour letter must fail the build"
fi
grep -q 'bad.scr:12: column 4: colour q is not in the legend' "$work/err" || fail "message: $(cat "$work/err")"

# Other faults, each with its line.
check_fault() {  # sed expression, expected message
  sed "$1" "$work/box.scr" > "$work/bad.scr"
  if "$tools/screen-compiler" "$work/bad.scr" "$work/bad.h" "$work/bad.cpp" 2> "$work/err"; then
    fail "'$1' must fail the build"
  fi
  grep -qF "$2" "$work/err" || fail "for '$1': $(cat "$work/err")"
}
check_fault 's/│ Hi │/│ Hi € │/' 'bad.scr:8: column 6: this character has no place in code page 437'
check_fault 's/^└────┘$/└─────────┘/' 'bad.scr:9: line longer than the width 6'
check_fault '/^└────┘$/d' 'bad.scr:10: attrs expected after the chars layer'
check_fault 's/^w$/"/' 'bad.scr:11: the first attribute line has nothing to repeat'
check_fault 's/1E  yellow/1G  yellow/' 'bad.scr:5: a colour wants two hexadecimal digits'

# Header lines of nothing but white space of any kind are blank lines.
{ printf '\v\n\f\n\r\r\n \t\v\n'; cat "$work/box.scr"; } > "$work/spaces.scr"
"$tools/screen-compiler" "$work/spaces.scr" "$work/spaces.h" "$work/spaces.cpp" 2> "$work/err" ||
  fail "a white-space line broke the build: $(cat "$work/err")"
echo "ok"
