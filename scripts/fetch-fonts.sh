#!/usr/bin/env bash
# Refreshes the fonts committed under app/assets from pinned npm packages.
# Not part of the build: run by hand when a pin changes, then commit the result.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm pack --silent source-code-pro@2.42.0 material-icons@1.13.12 >/dev/null
mkdir code icons
tar xzf source-code-pro-2.42.0.tgz -C code
tar xzf material-icons-1.13.12.tgz -C icons
for weight in Regular Medium Semibold Bold; do
  cp "code/package/TTF/SourceCodePro-$weight.ttf" "$here/app/assets/fonts/"
done
cp code/package/LICENSE.md "$here/app/assets/fonts/OFL.txt"
cp icons/package/iconfont/material-icons.woff2 "$here/app/assets/icons/MaterialIcons-Regular.woff2"
cp icons/package/LICENSE "$here/app/assets/icons/LICENSE.txt"
