#!/usr/bin/env bash
# Takes the AppStream screenshots (app/desktop/screenshots.txt) of the real app on the mock
# environment at 1280 x 800 and lays them out under build/site/ as the web site must serve them:
# each picture at the path of the address the metadata gives it
# (LYRETTE_SCREENSHOTS_URL/<version>/<name>.png).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
test -f "$build/build.ninja" || cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target lyrette_screenshots lyrette_desktop_files -j"${JOBS:-3}"
rm -rf "$build/screenshots"
# The quick suite's wrapper: offscreen, software scene graph, a private HOME for the app's files.
scripts/test-quick.sh "$build/app/gallery/lyrette_screenshots" "$build/screenshots"
metainfo="$build/app/desktop/share/app.lyrette.lyrette.metainfo.xml"
out="$build/site"
rm -rf "$out"
for url in $(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo"); do
  path=${url#*://*/}
  mkdir -p "$out/$(dirname "$path")"
  cp "$build/screenshots/$(basename "$path")" "$out/$path"
  echo "$out/$path -> $url"
done
