# scripts/run and scripts/test on a copy of the scripts, with cmake, ctest and the fuzz targets
# stood in for: run builds qx alone, test builds everything, and both take the machine's cores
# (or QX_JOBS) as their number of jobs, compilers, tests and fuzz targets alike.
set -euo pipefail
SOURCE=${QX_SOURCE:?}
T=$(mktemp -d "${TMPDIR:-/tmp}/qx-scripts.XXXXXX")
trap 'rm -rf "$T"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

mkdir -p "$T/tree/tests/fuzz" "$T/tree/build" "$T/bin" "$T/running"
cp -r "$SOURCE/scripts" "$T/tree/"
for name in a b c d e; do : >"$T/tree/tests/fuzz/${name}_fuzz.cpp"; done
printf '#!/bin/sh\necho "qx ran $*"\n' >"$T/tree/build/qx"

# A fuzz target that notes how many run beside it.
cat >"$T/fuzzer" <<EOF
#!/bin/sh
touch "$T/running/\$\$"
ls "$T/running" | wc -l >>"$T/fuzzers.log"
sleep 0.3
rm "$T/running/\$\$"
EOF
cat >"$T/bin/cmake" <<EOF
#!/bin/sh
echo "\$*" >>"$T/cmake.log"
case "\$*" in *"--build --preset fuzz"*)
  mkdir -p build-fuzz/fuzz
  for n in a b c d e; do cp "$T/fuzzer" build-fuzz/fuzz/\$n; chmod +x build-fuzz/fuzz/\$n; done ;;
esac
EOF
printf '#!/bin/sh\necho "$*" >>"%s/ctest.log"\n' "$T" >"$T/bin/ctest"
printf '#!/bin/sh\necho 2\n' >"$T/bin/nproc"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$T/bin/dpkg-query"
printf '#!/bin/sh\n' >"$T/bin/clang++"
chmod +x "$T"/bin/* "$T/fuzzer" "$T/tree/build/qx"
export PATH="$T/bin:$PATH"
unset QX_JOBS

out=$("$T/tree/scripts/run" -USE_CD 2>/dev/null)
[ "$out" = "qx ran -USE_CD" ] || fail "scripts/run did not start qx with its arguments: $out"
grep -qx -- "--build --preset dev --target qx -j 2 -- -l 2" "$T/cmake.log" ||
  fail "scripts/run does not build qx alone on the machine's 2 cores: $(cat "$T/cmake.log")"

: >"$T/cmake.log"
"$T/tree/scripts/test" >/dev/null
grep -qx -- "--build --preset test -j 2 -- -l 2" "$T/cmake.log" ||
  fail "scripts/test does not build everything on 2 cores: $(cat "$T/cmake.log")"
grep -qx -- "--build --preset fuzz -j 2 -- -l 2" "$T/cmake.log" || fail "the fuzz build is not bounded"
grep -qx -- "--preset test -j 2 --test-load 2" "$T/ctest.log" ||
  fail "ctest does not run 2 tests at a time: $(cat "$T/ctest.log")"
[ "$(wc -l <"$T/fuzzers.log")" = 5 ] || fail "not every fuzz target ran"
[ "$(sort -n "$T/fuzzers.log" | tail -1)" -le 2 ] || fail "more than 2 fuzz targets ran at once"

: >"$T/cmake.log"
: >"$T/fuzzers.log"
QX_JOBS=4 "$T/tree/scripts/test" >/dev/null
grep -qx -- "--build --preset test -j 4 -- -l 4" "$T/cmake.log" || fail "QX_JOBS=4 does not raise the build's jobs"
[ "$(sort -n "$T/fuzzers.log" | tail -1)" -gt 2 ] || fail "QX_JOBS=4 does not run more fuzz targets at once"
echo "PASS"
