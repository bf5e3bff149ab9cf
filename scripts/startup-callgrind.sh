#!/usr/bin/env bash
# startup_bench's figure by instructions: callgrind's count of the GUI thread (the first
# thread's file) from process start to the first frame showing filled rows, for the bare list
# (bare_window_probe --list) and each build's startup_probe on the library tab and the mail
# list, taking turns, in one signed-in profile that an uncounted first start fills, on a private
# Xvfb, pinned to three cores. Profiles stay in OUT for callgrind_annotate.
# Usage: scripts/startup-callgrind.sh OUT RUNS BUILD [BUILD...]  (e.g. /work/main/build build)
set -euo pipefail
out=$1 runs=$2
shift 2
cores=${CORES:-0-2}
mkdir -p "$out"
home=$(mktemp -d -t lyrette-startup.XXXXXX)
trap 'rm -rf "$home"' EXIT
for name in XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR; do
  mkdir -p "$home/$name"
  chmod 700 "$home/$name"
  export "$name=$home/$name"
done
mkdir -p "$XDG_CONFIG_HOME/lyrette"
printf '{\n  "app.environment": "mock",\n  "mock.session": true\n}\n' \
  >"$XDG_CONFIG_HOME/lyrette/preferences.json"

count() {  # label program arguments...
  local label=$1 file="$out/$1.$turn"
  shift
  taskset -c "$cores" valgrind --tool=callgrind --separate-threads=yes \
    --callgrind-out-file="$file" "$@" >/dev/null 2>"$file.log"
  echo "$label run $turn: $(awk '/^(summary|totals):/ {print $2; exit}' "$file-01")"
}

count_all() {
  # Settled, so that the counted starts find the profile as a second start does (one ended at
  # its first rows leaves the local data's owner unrecorded, and the next start wipes the cache),
  # twice: the first drops the answers it asked for before it recorded the owner. A probe that
  # does not know --settle starts plainly.
  for build in "$@" "$@"; do
    taskset -c "$cores" "$build/bench/startup_probe" --settle >/dev/null 2>&1 ||
      taskset -c "$cores" "$build/bench/startup_probe" >/dev/null 2>&1
  done
  for turn in $(seq 1 "$runs"); do
    count bare "$1/bench/bare_window_probe" --list
    local i=0
    for build in "$@"; do
      count "b$i-library" "$build/bench/startup_probe"
      count "b$i-mail" "$build/bench/startup_probe" --mail
      i=$((i + 1))
    done
  done
}

source "$(dirname "$0")/private-display.sh"
with_private_display 1280x800x24 count_all "$@"
