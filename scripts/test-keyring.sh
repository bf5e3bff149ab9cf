#!/usr/bin/env bash
# Suite "keyring": a fresh HOME, a private D-Bus session and an unlocked gnome-keyring
# serving the Secret Service, so the real secure key store is exercised.
set -euo pipefail
source "$(dirname "$0")/test-sandbox.sh"
export QT_QPA_PLATFORM=offscreen
dbus-run-session -- bash -c '
  set -euo pipefail
  # The daemon reads the unlock password on stdin and prints its environment.
  eval "$(printf "lyrette-test\n" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  status=0
  "$@" || status=$?
  [[ -n "${GNOME_KEYRING_PID:-}" ]] && kill "$GNOME_KEYRING_PID" 2>/dev/null || true
  exit $status
' keyring "$@"
