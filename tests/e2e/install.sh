# QX installed like a Linux program. qx --help and --version print and end with 0 without a
# terminal and without making a file. cmake --install to a prefix that is then moved: the
# installed qx finds its shipped data beside itself and starts its installation. The Debian
# package of scripts/package unpacked into a temporary root: its control fields, its files,
# its qx --version, and its first start to the Installation Menu with the data of the package.
. "$(dirname "$0")/lib/tmux.sh"
qx_require_tmux
SOURCE=${QX_SOURCE:?}
BUILD=${QX_BUILD:?}

# The answers to --help and --version of the qx at $1, run with no terminal in an empty home.
check_usage() {
  local qx=$1 home=$QX_E2E_TMP/usage
  rm -rf "$home" && mkdir -p "$home"
  out=$(env -u QX_DATA $(qx_sandbox_env "$home") "$qx" --version </dev/null 2>&1) || qx_fail "--version failed: $out"
  [ "$out" = "qx (QX for Linux) 1.0" ] || qx_fail "--version: $out"
  out=$(env -u QX_DATA $(qx_sandbox_env "$home") "$qx" -USE_CD --help </dev/null 2>&1) || qx_fail "--help failed: $out"
  for want in "Usage: qx [-USE_CD] [-DBGMD]" "-DBGMD" "qx.conf" "qx(1)"; do
    grep -qF -- "$want" <<<"$out" || qx_fail "--help lacks $want: $out"
  done
  [ -z "$(ls -A "$home")" ] || qx_fail "--help or --version made files: $(ls -AR "$home")"
  env $(qx_sandbox_env "$home") "$qx" --version >/dev/full 2>/dev/null && qx_fail "a failed write ended with 0"
  return 0
}

# A first start of the qx at $2 in a fresh home $1: the data that only its installed tree
# holds ($3/MARKER.TXT) reaches C:\QX, and the installation starts.
first_start() {
  local name=$1 qx=$2 data=$3 home=$QX_E2E_TMP/$1
  mkdir -p "$home"
  echo "installed data" > "$data/MARKER.TXT"
  qx_install_games "$home"
  qx_start "$name" "cd '$home'; env -u QX_DATA $(qx_sandbox_env "$home") '$qx'"
  qx_wait_text "$name" "Press any key to install QX for your system!"
  [ -f "$home/data/qx/C/QX/MARKER.TXT" ] || qx_fail "$qx took no data from $data"
  [ -f "$home/data/qx/C/QX/GUIDE.MD" ] && [ ! -L "$home/data/qx/C/QX/GUIDE.MD" ] || qx_fail "no guide in C:\\QX"
  [ -x "$home/data/qx/C/QX/QX_DOCS.COM" ] || qx_fail "QX_DOCS.COM is not runnable"
  qx_keys "$name" Enter
  qx_wait_text "$name" "Installation Menu"
  qx_tmux kill-session -t "$name"
}

check_usage "${QX_BIN:?}"

# Installed to one prefix, then moved elsewhere.
cmake --install "$BUILD" --prefix "$QX_E2E_TMP/first" >/dev/null || qx_fail "cmake --install failed"
mv "$QX_E2E_TMP/first" "$QX_E2E_TMP/moved"
P=$QX_E2E_TMP/moved
for f in bin/qx share/man/man1/qx.1 share/doc/qx/README.md share/doc/qx/guide.md share/doc/qx/launch.md \
         share/qx/data/README.COM share/qx/data/DEF2.DFF; do
  [ -e "$P/$f" ] || qx_fail "cmake --install put no $f"
done
first_start moved "$P/bin/qx" "$P/share/qx/data"

if ! command -v dpkg-shlibdeps >/dev/null || ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: the Debian package needs dpkg-dev"
  echo "PASS"
  exit 0
fi
deb=$(CMAKE_BUILD_PARALLEL_LEVEL=4 "$SOURCE/scripts/package" "$BUILD/package" 2>"$QX_E2E_TMP/package.log" | tail -1)
[ -f "$deb" ] || qx_fail "scripts/package made no package: $(tail -20 "$QX_E2E_TMP/package.log")"
dpkg-deb -f "$deb" Depends | grep -q "libncursesw6" || qx_fail "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Recommends | grep -q "freedoom, crispy-doom |" || qx_fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
R=$QX_E2E_TMP/root
dpkg-deb -x "$deb" "$R"
for f in usr/bin/qx usr/share/man/man1/qx.1 usr/share/doc/qx/guide.md usr/share/qx/data/QX_DOCS.COM; do
  [ -e "$R/$f" ] || qx_fail "the package has no /$f"
done
check_usage "$R/usr/bin/qx"
first_start package "$R/usr/bin/qx" "$R/usr/share/qx/data"
echo "PASS"
