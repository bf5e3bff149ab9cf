#!/usr/bin/env bash
# Starts the app on the mock environment in a throw-away profile (fresh config, data and
# cache folders, removed on exit). Headless machines get a virtual display.
set -euo pipefail
app=$1
shift
profile=$(mktemp -d -t lyrette-profile.XXXXXX)
trap 'rm -rf "$profile"' EXIT
export XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" XDG_CACHE_HOME="$profile/cache" \
  XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$profile/run}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME/lyrette"
# LYRETTE_MOCK_SESSION=1 starts signed in on the mock gateway (its stored-session preference).
session=""
[[ "${LYRETTE_MOCK_SESSION:-}" == 1 ]] && session=$',\n  "mock.session": true'
printf '{\n  "app.environment": "mock"%s\n}\n' "$session" >"$XDG_CONFIG_HOME/lyrette/preferences.json"
chmod 600 "$XDG_CONFIG_HOME/lyrette/preferences.json"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run-app: no display, starting on a private Xvfb" >&2
  source "$(dirname "$0")/private-display.sh"
  with_private_display 1280x800x24 "$app" "$@"
else
  "$app" "$@"
fi
