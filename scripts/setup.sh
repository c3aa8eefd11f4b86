# Shared by scripts/run and scripts/test: install what is missing, then configure and build.
# Sourced, not run.
# console-data: the VGA font the built-in screen font is made from; freedoom: the free IWADs;
# crispy-doom: the source port a fresh machine plays them with.
qx_packages=(g++ cmake ninja-build libncurses-dev libgtest-dev tmux console-data freedoom crispy-doom)
# scripts/test adds these: the other ports a player may pick (chocolate-doom, which the
# settings-file tests run, dsda-doom and woof), DOSBox for the DOS runner, clang's libFuzzer
# for the fuzz targets, and dpkg-dev, which the package test needs to pack qx.
qx_test_packages=(chocolate-doom dsda-doom woof-doom dosbox clang libclang-rt-14-dev zsh fish dpkg-dev)

qx_install_missing() {
  local missing=()
  for p in "${qx_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
  else
    echo "QX needs these packages. Install them with:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# How many jobs the builds, tests and fuzz runs take at once: the machine's cores, or QX_JOBS.
# Builds and tests also start no new job while the load average is above that number, so a
# machine shared with other work is not overloaded.
qx_jobs() {
  echo "${QX_JOBS:-$(nproc)}"
}

# cmake --build with that many jobs: qx_cmake_build DIR|--preset NAME [--target T...].
qx_cmake_build() {
  local jobs
  jobs=$(qx_jobs)
  cmake --build "$@" -j "$jobs" -- -l "$jobs"
}

# qx_build PRESET [TARGET...]: configure and build the preset, or only the targets given.
qx_build() {
  local preset=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --preset "$preset" >/dev/null && qx_cmake_build --preset "$preset" "${targets[@]}"
}
