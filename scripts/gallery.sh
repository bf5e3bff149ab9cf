#!/usr/bin/env bash
# Renders every base view into PNG files under build/gallery/ (dark and light, comfortable and
# compact) on the software scene graph, without a display. `gallery.sh --liquid` renders the
# glass views on liquid glass under Xvfb on OpenGL into build/gallery-liquid/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
test -f "$build/build.ninja" || cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target lyrette_gallery -j"${JOBS:-3}"
if [ "${1:-}" = --liquid ]; then
  scripts/test-gpu.sh "$build/app/gallery/lyrette_gallery" --liquid "$build/gallery-liquid"
  exit
fi
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$build/app/gallery/lyrette_gallery" "$build/gallery"
