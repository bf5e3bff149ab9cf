#!/usr/bin/env bash
# Checks that every C++ and QML source of the checkout is formatted: C++ as clang-format reads
# the repository's .clang-format, QML as qmlformat writes it. `--fix` formats them in place.
# The unit suite runs the check, so the tree stays formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
[[ "${1:-}" == "--fix" ]] && fix=1

clang_format=$(command -v clang-format-14 || command -v clang-format || true)
qmlformat=/usr/lib/qt6/bin/qmlformat
[[ -x "$qmlformat" ]] || qmlformat=$(command -v qmlformat6 || command -v qmlformat || true)
if [[ -z "$clang_format" || -z "$qmlformat" ]]; then
  echo "check-format: clang-format or qmlformat is missing (scripts/install-deps.sh installs both)" >&2
  exit 1
fi

# The sources git tracks (and new ones it does not ignore); outside a checkout, every file.
list() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- "$@"
  else
    local args=()
    for pattern in "$@"; do args+=(-o -name "$pattern"); done
    find . -path ./build -prune -o -type f \( -false "${args[@]}" \) -print | sed 's|^\./||'
  fi
}

mapfile -t cpp < <(list '*.cpp' '*.h' | while read -r f; do [[ -f "$f" ]] && echo "$f"; done)
mapfile -t qml < <(list '*.qml' | while read -r f; do [[ -f "$f" ]] && echo "$f"; done)

jobs=$(nproc 2>/dev/null || echo 2)
if (( fix )); then
  printf '%s\0' "${cpp[@]}" | xargs -0 -n 64 -P "$jobs" "$clang_format" -i --style=file
  printf '%s\0' "${qml[@]}" | xargs -0 -n 16 -P "$jobs" "$qmlformat" -i
  exit 0
fi

status=0
if ! printf '%s\0' "${cpp[@]}" |
    xargs -0 -n 64 -P "$jobs" "$clang_format" --dry-run --Werror --style=file 2>/tmp/check-format.$$; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' /tmp/check-format.$$ | cut -d: -f1 | sort -u |
    sed 's/^/not formatted (clang-format): /'
  status=1
fi
rm -f /tmp/check-format.$$
unformatted_qml=$(printf '%s\0' "${qml[@]}" | xargs -0 -n 1 -P "$jobs" sh -c \
  '"$0" "$1" 2>/dev/null | cmp -s - "$1" || echo "not formatted (qmlformat): $1"' "$qmlformat")
if [[ -n "$unformatted_qml" ]]; then
  echo "$unformatted_qml"
  status=1
fi
(( status == 0 )) && echo "check-format: ${#cpp[@]} C++ and ${#qml[@]} QML files formatted"
exit $status
