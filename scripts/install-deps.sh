#!/usr/bin/env bash
# Installs what the build, the app and the tests need (Debian 12, apt only).
# Idempotent: does nothing when every package is already present.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ make pkg-config ccache lld
  # the format check (clang-format; qmlformat comes with Qt's declarative tools)
  clang-format
  # the text catalogue generator
  python3
  # Qt 6: modules, private headers for the renderer, shader baker, tools
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools
  qt6-declarative-dev qt6-declarative-private-dev qt6-declarative-dev-tools
  qt6-shadertools-dev qt6-shader-baker qt6-httpserver-dev libqt6opengl6-dev
  qt6-qpa-plugins
  # QML runtime modules (every `import QtQuick` fails without them)
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtqml-models
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-controls
  qml6-module-qtquick-dialogs qml6-module-qtquick-shapes qml6-module-qttest
  # what Qt's own QML file dialog (the photo picker, where no native one exists) imports
  qml6-module-qt-labs-folderlistmodel
  # libraries
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libicu-dev libsqlite3-dev
  libqrencode-dev libjpeg62-turbo-dev libdw-dev libssl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # an independent QR decoder, to read back the codes the app draws
  libzbar-dev
  # headless GPU (llvmpipe under Xvfb) and the secret service on a private bus
  xvfb xauth libgl1-mesa-dri libglx-mesa0 dbus dbus-daemon gnome-keyring libglib2.0-bin
  # Vulkan on the CPU (lavapipe), for the liquid glass smoke run
  mesa-vulkan-drivers
  # the accessibility audit: the tree a screen reader meets, under a private bus and Xvfb
  at-spi2-core python3-pyatspi dbus-x11 xdotool
  # the program's exit test: a desktop's close request sent to its window
  libxcb1-dev
  # installing and packaging: the icon's PNGs from its SVG, the desktop's own validators of the
  # desktop entry, the AppStream metadata and the package, and the package's computed
  # dependencies (dpkg-shlibdeps, and file, which CPack uses to find the programs)
  librsvg2-bin desktop-file-utils appstream lintian dpkg-dev file
  # the package installed into a minimal Debian root of its own (package_root_test)
  debootstrap
  # the icon font inflated from its WOFF2 once at build time, not at every start
  woff2
)

# One query for all: installed packages print "<name> install ok installed".
declare -A installed=()
while read -r name status; do
  [[ "$status" == "install ok installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
