#!/usr/bin/env bash
# Suite "unit": no window. Runs one test executable in a private HOME and XDG folders.
set -euo pipefail
source "$(dirname "$0")/test-sandbox.sh"
export QT_QPA_PLATFORM=offscreen
"$@"
