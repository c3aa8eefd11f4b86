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
# Reflows Markdown for a terminal of `cols` columns: the lines of a paragraph or a list item are
# joined and wrapped at word boundaries (the later lines of a list item under its text); headings,
# tables, code and blank lines stay as they are, cut only where wider than the screen.
LC_ALL=C awk -v cols="$cols" '
function width(s) { gsub(/[\200-\277]/, "", s); return length(s) }
function flush(   n, i, w, line, lw, ww) {
  if (para == "") return
  n = split(para, words, " ")
  line = lead; lw = width(lead)
  for (i = 1; i <= n; i++) {
    w = words[i]; ww = width(w)
    if (lw > width(hang) && lw + 1 + ww > cols && line != lead) {
      print line; line = hang; lw = width(hang)
    }
    if (line == lead || line == hang) { line = line w; lw += ww }
    else { line = line " " w; lw += 1 + ww }
  }
  print line
  para = ""
}
# A line kept as it stands is cut, where wider than the screen, at its last blank that fits
# (else at the edge of the screen, never inside a character).
function verbatim(s,   cut, i) {
  while (width(s) > cols) {
    cut = cols
    while (cut > 1 && substr(s, cut + 1, 1) ~ /[\200-\277]/) cut--
    for (i = cut + 1; i > 1 && substr(s, i, 1) != " "; i--) ;
    if (i > 1) cut = i
    print substr(s, 1, cut)
    s = substr(s, cut + 1)
  }
  print s
}
/^```/ { flush(); fenced = !fenced; verbatim($0); next }
fenced || /^(    |\t)/ || /^[ ]*\|/ || /^#/ || /^[ \t]*$/ { flush(); verbatim($0); next }
{
  text = $0
  if (match(text, /^[ ]*([-*+]|[0-9]+[.)]) +/)) {
    flush()
    lead = substr(text, 1, RLENGTH); hang = sprintf("%*s", RLENGTH, "")
    text = substr(text, RLENGTH + 1)
  } else if (para == "") {
    match(text, /^[ ]*/); lead = substr(text, 1, RLENGTH); hang = lead
    text = substr(text, RLENGTH + 1)
  } else sub(/^[ ]+/, "", text)
  para = para == "" ? text : para " " text
}
END { flush() }
' "$file" > "$text"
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
  sed -n "${top},$((top + page - 1))p" "$text"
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
