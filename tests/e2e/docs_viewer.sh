# QX's documentation viewer (data/QX_DOCS.COM) on an 80 x 25 terminal: the lines of a paragraph
# that run past the screen are joined and wrapped at word boundaries, a list item's later lines
# go under its text, code stays as it stands, and q returns.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux

DIR=$QX_E2E_TMP/docs
mkdir -p "$DIR"
cp "${QX_SOURCE:?}/data/QX_DOCS.COM" "$DIR/"
long="aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq rrrr ssss"
cat > "$DIR/TEXT.MD" <<EOF
# Title

$long tttt uuuu
vvvv wwww xxxx yyyy — zzzz
endofparagraph.

- $long item
  second line of the item.

    code   stays   as it stands
EOF

qx_start docs "$DIR/QX_DOCS.COM TEXT.MD Test-Text; echo viewer ended; read x"
qx_wait_text docs "Test-Text"
screen=$(qx_capture docs)
row() { printf '%s\n' "$screen" | grep -qxF -- "$1" || qx_fail "$2"; }
row "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp" \
  "the paragraph's first row is not filled to its last whole word"
row "qqqq rrrr ssss tttt uuuu vvvv wwww xxxx yyyy — zzzz endofparagraph." \
  "the paragraph's lines are not joined"
row "- aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo" \
  "the list item's first row"
row "  pppp qqqq rrrr ssss item second line of the item." "the list item does not go on under its text"
row "    code   stays   as it stands" "the code line changed"
qx_keys docs q
qx_wait_text docs "viewer ended"
echo "PASS"
