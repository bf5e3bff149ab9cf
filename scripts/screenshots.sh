#!/usr/bin/env bash
# Makes the AppStream screenshots (app/desktop/screenshots.txt) from the gallery and lays them
# out under build/site/ as the web site must serve them: each picture at the path of the
# address the metadata gives it (LYRETTE_SCREENSHOTS_URL/<version>/<name>.png).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
scripts/gallery.sh
cmake --build "$build" --target lyrette_desktop_files
metainfo="$build/app/desktop/share/app.lyrette.metainfo.xml"
out="$build/site"
rm -rf "$out"
for url in $(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo"); do
  path=${url#*://*/}
  mkdir -p "$out/$(dirname "$path")"
  cp "$build/gallery/$(basename "$path")" "$out/$path"
  echo "$out/$path -> $url"
done
