# Sourced by the suite wrappers: a private HOME and XDG folders, removed on exit.
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data" \
  XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/run"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# A sanitized build's run-time settings (inert in a normal build): every finding fails the test,
# leaks included; what is suppressed, and why, is listed in cmake/lsan.supp. Options already set
# come after ours and win (ASAN_OPTIONS=fast_unwind_on_malloc=0 traces allocations through Qt,
# which is built without frame pointers).
sanitizer_lists="$(cd "$(dirname "${BASH_SOURCE[0]}")/../cmake" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  LSAN_OPTIONS="suppressions=$sanitizer_lists/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
