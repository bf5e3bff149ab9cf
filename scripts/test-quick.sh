#!/usr/bin/env bash
# Suite "quick": Qt Quick views offscreen on the software scene graph.
set -euo pipefail
export QT_QUICK_BACKEND=software
exec "$(dirname "$0")/test-unit.sh" "$@"
