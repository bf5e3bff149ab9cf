# Sourced: with_private_display <WxHxD> <command...> runs the command on an Xvfb of its own.
# The server picks a free display number itself (-displayfd), so parallel runs never share one;
# xvfb-run -a checks for a free number before starting, and two runs at once could both take it,
# the second then drawing on the first one's server until that one exits under it.
with_private_display() {
  local screen=$1
  shift
  local dir
  dir=$(mktemp -d -t lyrette-x.XXXXXX)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
  local server=$!
  # The number is written once the server accepts connections.
  local waited=0
  until [[ -s "$dir/display" ]]; do
    if ! kill -0 "$server" 2>/dev/null || ((waited++ > 600)); then
      echo "private display: Xvfb did not start" >&2
      cat "$dir/log" >&2
      kill "$server" 2>/dev/null || true
      rm -rf "$dir"
      return 1
    fi
    sleep 0.05
  done
  local status=0
  DISPLAY=":$(head -n1 "$dir/display")" "$@" || status=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$dir"
  return $status
}
