#!/usr/bin/env bash
# Suite "gpu": a real X server (Xvfb) with Mesa's llvmpipe, so shaders really run.
set -euo pipefail
# OpenGL unless a test asks for another backend (LYRETTE_RHI_BACKEND=vulkan runs on lavapipe).
export QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND="${LYRETTE_RHI_BACKEND:-opengl}" LIBGL_ALWAYS_SOFTWARE=1
unset QT_QUICK_BACKEND
source "$(dirname "$0")/test-sandbox.sh"
source "$(dirname "$0")/private-display.sh"
with_private_display 1280x1024x24 "$@"
