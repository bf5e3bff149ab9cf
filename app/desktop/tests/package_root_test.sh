#!/usr/bin/env bash
# The package as a plain Debian system takes it: a minimal root (debootstrap's minbase), the
# package installed there by apt-get without recommendations, and the program started from that
# root on the suite's X server, signed in on the mock. It must reach its mail list with its
# window shown and no warning beyond the usual, and every Qt plugin and QML module it loads must
# come from a package that its Depends names.
#
# package_root_test.sh <cpack> <CPackConfig.cmake> <cache folder>
# The cache folder keeps the bare root and the downloaded packages between runs. Needs root
# (chroot, mount) and Debian's package mirror; exits 77 (skipped) when not root.
set -euo pipefail
cpack=$1 config=$2 cache=$3

if [[ $(id -u) -ne 0 ]]; then
  echo "package_root_test: needs root for debootstrap and chroot; skipped"
  exit 77
fi
[[ -n "${DISPLAY:-}" ]] || { echo "package_root_test: no DISPLAY (run it in the gpu suite)"; exit 1; }

work=$(mktemp -d -t lyrette-root.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package_root_test: $*" >&2
  exit 1
}

"$cpack" --config "$config" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(find "$work/package" -maxdepth 1 -name 'lyrette_*.deb' | head -n1)
[[ -n "$deb" ]] || fail "cpack made no package"

# The bare root, made once per release of this machine's Debian.
. /etc/os-release
mkdir -p "$cache"
base="$cache/root-$VERSION_CODENAME"
exec 9>"$cache/lock"
flock 9
if [[ ! -e "$base/.complete" ]]; then
  rm -rf "$base" "$base.partial"
  mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)
  debootstrap --variant=minbase "$VERSION_CODENAME" "$base.partial" \
    "${mirror:-http://deb.debian.org/debian}" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; fail "debootstrap failed"; }
  touch "$base.partial/.complete"
  mv "$base.partial" "$base"
fi
root="$work/root"
cp -a "$base" "$root"
# The suites this machine installs from (its updates and security fixes too), and the packages
# an earlier run downloaded.
[[ -f /etc/apt/sources.list.d/debian.sources ]] &&
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" &&
  rm -f "$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$cache/archives"
cp "$cache/archives/"*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
cp "$deb" "$root/tmp/lyrette.deb"

# In a mount namespace of its own, so that the root's /proc goes with it whatever happens.
export root work
unshare --mount --fork bash -euo pipefail -c '
  mount -t proc proc "$root/proc"
  in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
  in_root sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends /tmp/lyrette.deb" >"$work/apt.log" 2>&1 ||
    { tail -n 40 "$work/apt.log"; echo "package_root_test: the package did not install" >&2; exit 1; }

  mkdir -p -m 700 "$root/tmp/p/run"
  mkdir -p "$root/tmp/p/config/lyrette" "$root/tmp/home"
  echo "{\"app.environment\": \"mock\", \"mock.session\": true}" \
    >"$root/tmp/p/config/lyrette/preferences.json"
  chroot "$root" env -i PATH=/usr/bin:/bin HOME=/tmp/home DISPLAY="$DISPLAY" \
    XDG_CONFIG_HOME=/tmp/p/config XDG_DATA_HOME=/tmp/p/data XDG_CACHE_HOME=/tmp/p/cache \
    XDG_RUNTIME_DIR=/tmp/p/run QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
    lyrette >"$work/program.log" 2>&1 &
  program=$!
  for ((waited = 0; waited < 600; waited++)); do
    grep -q "\[MailStateController\] Loaded" "$work/program.log" && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
  done
  shown=$(xdotool search --onlyvisible --pid "$program" --name "^Lyrette\$" 2>/dev/null || true)
  in_root cat "/proc/$program/maps" >"$work/maps" 2>/dev/null || true
  kill "$program" 2>/dev/null || true
  wait "$program" || true
  grep -q "\[MailStateController\] Loaded" "$work/program.log" ||
    { tail -n 40 "$work/program.log"; echo "package_root_test: the program did not reach its mail list" >&2; exit 1; }
  [[ -n "$shown" ]] || { echo "package_root_test: no window of the program is shown" >&2; exit 1; }
  awk "{ print \$6 }" "$work/maps" | grep "^/usr/lib/.*/qt6/\(plugins\|qml\)/" | sort -u |
    while read -r file; do echo "$file $(in_root dpkg-query -S "$file" | cut -d: -f1)"; done \
    >"$work/loaded"
'
cp -n "$root/var/cache/apt/archives/"*.deb "$cache/archives/" 2>/dev/null || true
flock -u 9

# What the program said: its log records only, and no warning or error but the self-updater's
# (no release feed is configured in a build from source).
status=0
while IFS= read -r line; do
  if [[ ! "$line" =~ ^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\ [a-z0-9]+\  ]]; then
    echo "package_root_test: not a log record: $line" >&2
    status=1
  elif [[ "$line" =~ ^[^\ ]+\ (warning|error)\  && "$line" != *"[SelfUpdater] No release feed"* ]]; then
    echo "package_root_test: $line" >&2
    status=1
  fi
done <"$work/program.log"

# Every plugin and QML module it loaded comes from a package its Depends names itself.
depends=$(dpkg-deb --field "$deb" Depends | tr ',|' '\n\n' | awk '{ print $1 }' | sort -u)
[[ -s "$work/loaded" ]] || fail "no Qt plugin was seen loaded"
while read -r file package; do
  grep -qx "$package" <<<"$depends" ||
    { echo "package_root_test: $file is from $package, which Depends does not name" >&2; status=1; }
done <"$work/loaded"
if ((status == 0)); then
  echo "package_root_test: installed with Depends alone and started; loaded:"
  cat "$work/loaded"
fi
exit $status
