#!/usr/bin/env bash
# Suite "keyring": a fresh HOME, a private D-Bus session and an unlocked gnome-keyring
# serving the Secret Service, so the real secure key store is exercised.
set -euo pipefail
source "$(dirname "$0")/test-sandbox.sh"
export QT_QPA_PLATFORM=offscreen
dbus-run-session -- bash -c '
  set -euo pipefail
  # Kept in the foreground of its own job so it is stopped by its pid: a forked daemon outlived
  # the private bus and the sandbox. It reads the unlock password on stdin.
  printf "lyrette-test\n" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
  keyring=$!
  trap "kill $keyring 2>/dev/null; wait $keyring 2>/dev/null || true" EXIT
  gdbus wait --session --timeout 30 org.freedesktop.secrets
  export GNOME_KEYRING_CONTROL="$XDG_RUNTIME_DIR/keyring"
  "$@"
' keyring "$@"
