#!/bin/sh
# QX's documentation viewer: the user's guide (or the file of this directory named by the
# first argument) full screen. Up/Down, PgUp/PgDn/Space, Home/End move; Esc or q returns.
dir=$(dirname "$0")
file="$dir/${1:-GUIDE.MD}"
title=${2:-"QX User's Guide"}
if [ ! -r "$file" ]; then
  echo "QX_DOCS: cannot read $file" >&2
  exit 2
fi
esc=$(printf '\033')
saved=$(stty -g)
text=$(mktemp "${TMPDIR:-/tmp}/qxdocs.XXXXXX") || exit 2
set -- $(stty size)
rows=${1:-25}
cols=${2:-80}
# Paragraphs and list items are filled to the width; headings, tables, code and blank lines
# stay as they are.
awk '
function flush() { if (buf != "") print buf; buf = ""; item = 0 }
/^$/ || /^(#|[|]|    |```)/ { flush(); print; next }
/^([-*] |[0-9]+[.] )/ { flush(); buf = $0; item = 1; next }
item && /^ +[^ ]/ { sub(/^ +/, ""); buf = buf " " $0; next }
{ buf = buf == "" ? $0 : buf " " $0 }
END { flush() }' "$file" | fold -s -w "$cols" > "$text"
total=$(wc -l < "$text")
page=$((rows - 1))
last=$((total - page + 1))
[ "$last" -lt 1 ] && last=1

# One key; an escape sequence whole, Esc alone when nothing follows within a tenth of a second.
read_key() {
  key=$(dd bs=1 count=1 2>/dev/null)
  [ "$key" = "$esc" ] || return
  stty min 0 time 1
  c=$(dd bs=1 count=1 2>/dev/null)
  key=$key$c
  if [ "$c" = "[" ] || [ "$c" = "O" ]; then
    while c=$(dd bs=1 count=1 2>/dev/null) && [ -n "$c" ]; do
      key=$key$c
      case "$c" in [A-Za-z~]) break ;; esac
    done
  fi
  stty min 1 time 0
}

restore() {
  printf '\033[0m\033[?25h\033[?1049l'
  stty "$saved"
  rm -f "$text"
}
trap 'restore; exit 0' INT TERM HUP
stty -icanon -echo min 1 time 0
printf '\033[?1049h\033[?25l'

top=1
while :; do
  [ "$top" -gt "$last" ] && top=$last
  [ "$top" -lt 1 ] && top=1
  printf '\033[H\033[2J'
  # No newline after the page's last line: it would scroll the first one away.
  sed -n "${top},$((top + page - 1))p" "$text" | awk 'NR > 1 { printf "\n" } { printf "%s", $0 }'
  bottom=$((top + page - 1))
  [ "$bottom" -gt "$total" ] && bottom=$total
  printf '\033[%d;1H\033[7m %s  %d-%d of %d  Up Down PgUp PgDn Home End  Esc: back to QX \033[0m' \
    "$rows" "$title" "$top" "$bottom" "$total"
  read_key
  case "$key" in
    "$esc" | q | Q) break ;;
    "$esc[A" | "${esc}OA" | k) top=$((top - 1)) ;;
    "$esc[B" | "${esc}OB" | j | "") top=$((top + 1)) ;;
    "$esc[5~" | b) top=$((top - page)) ;;
    "$esc[6~" | " ") top=$((top + page)) ;;
    "$esc[H" | "${esc}OH" | "$esc[1~" | g) top=1 ;;
    "$esc[F" | "${esc}OF" | "$esc[4~" | G) top=$last ;;
  esac
done
restore
