#!/usr/bin/env bash
# Makes the Debian package and checks it as a user of a clean Debian system
# would meet it:
#
#  1. cpack makes the package (from a configured and built build folder);
#  2. lintian --pedantic finds nothing to say about it;
#  3. a minimal root of this machine's Debian release, made by mmdebstrap
#     from the machine's apt sources, gets the package with
#     `apt-get install ./voror_*.deb`, so that it has what the package
#     declares and nothing more;
#  4. in that root (chroot), as an unprivileged user: `voror --version`; the
#     program started on the offscreen platform with a file to open, until
#     its window is painted; and a session on an X display: the program opens
#     a file, keys are typed into it, File > Save (Ctrl+S) saves it, File >
#     Exit ends the program, and the file must then hold exactly the old
#     bytes plus the typed ones.
#
# The X server (Xvfb), the window manager (openbox, when installed) and the
# key presses (xdotool) come from this machine, not from the root: the root
# holds only what the package brings, as a user's system would, and the
# program reaches the display through the X socket, as any program does.
#
# The root with the package's dependencies is kept as a tarball in
# $VOROR_CHECK_CACHE (default /var/cache/voror-check-package), named after
# the release, the apt sources and the list of packages it holds; a later run
# with the same list unpacks it instead of downloading again. A new list
# makes a new tarball and removes the old ones.
#
#   check-package.sh [build folder]      (as root; default: build)
#
# Needs: root (chroot, mounts), cpack, lintian, mmdebstrap, Xvfb, xdotool.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package.sh needs root (it builds and enters a chroot)" >&2
  exit 2
fi
# Every mount below lives in a mount namespace of this script's own, so
# that none outlives it, whatever way it ends.
if [ -z "${VOROR_CHECK_PACKAGE_NS:-}" ]; then
  export VOROR_CHECK_PACKAGE_NS=1
  exec unshare --mount --propagation private -- "$0" "$@"
fi

cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
cache=${VOROR_CHECK_CACHE:-/var/cache/voror-check-package}
for tool in cpack lintian mmdebstrap Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "check-package.sh needs $tool (scripts/deps.sh installs it)" >&2; exit 2; }
done
[ -f "$build/CPackConfig.cmake" ] && [ -x "$build/voror" ] ||
  { echo "no built program in $build (run scripts/build.sh first)" >&2; exit 2; }

start=$(date +%s%N)
step() {
  local tenths=$((($(date +%s%N) - start) / 100000000))
  printf '[%4d.%d s] %s\n' $((tenths / 10)) $((tenths % 10)) "$*"
}
fail() { echo "FAILED: $*" >&2; exit 1; }
# Prints a log's end after a failure.
show() { echo "--- $1 (end) ---" >&2; tail -n "${2:-40}" "$1" >&2; }

work=$(mktemp -d /tmp/voror-check-package.XXXXXX)
root=$work/root
pids=()
cleanup() {
  local pid alive=no
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && alive=yes; done
  if [ $alive = yes ]; then
    sleep 1
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  fi
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  ! mountpoint -q "$root" || umount -R "$root" || true
  if ! mountpoint -q "$root" && ! grep -q " $root/" /proc/self/mounts; then
    rm -rf --one-file-system "$work"
  else
    echo "left $work behind: something is still mounted in it" >&2
  fi
}
trap cleanup EXIT

# 1. The package.
step "making the package with cpack"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { show "$work/cpack.log"; fail "cpack"; }
debs=("$work"/cpack/voror_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single voror_*.deb"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "  $(basename "$deb")"

# 2. lintian, with every tag shown; the package's own overrides apply.
step "lintian --pedantic"
if ! lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic,experimental \
     "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian has something to say about the package"
fi
grep -v '^running with root privileges' "$work/lintian.log" || true

# 3. The root: its packages are the package's dependencies, their first
# alternatives, without versions.
. /etc/os-release
codename=${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}
arch=$(dpkg --print-architecture)
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/:.*//; s/[[:space:]]//g' |
          grep -v '^$' | sort -u | paste -sd, -)
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  if [ -s "$f" ]; then sources+=("$f"); fi
done
[ ${#sources[@]} -gt 0 ] || fail "no apt sources in /etc/apt"
key=$({ echo "root 1 variant=apt $codename $arch"; echo "$depends"; cat "${sources[@]}"; } | sha256sum | cut -c1-16)
tarball=$cache/root-$codename-$arch-$key.tar
if [ -f "$tarball" ]; then
  step "the root is cached: $tarball"
else
  step "making the root with mmdebstrap ($codename, $arch; the package's dependencies: $depends)"
  mkdir -p "$cache"
  if ! mmdebstrap --variant=apt --architectures="$arch" --include="$depends" \
       --aptopt='APT::Install-Recommends "false"' --format=tar \
       "$codename" "$tarball.part" "${sources[@]}" >"$work/mmdebstrap.log" 2>&1; then
    rm -f "$tarball.part"
    show "$work/mmdebstrap.log"
    fail "mmdebstrap"
  fi
  mv "$tarball.part" "$tarball"
  find "$cache" -maxdepth 1 -name 'root-*.tar' ! -path "$tarball" -delete
  step "root made: $(du -h "$tarball" | cut -f1)"
fi

step "unpacking the root"
mkdir "$root"
# The root is a mount point of its own, so that one umount -R takes away
# everything mounted in it.
mount --bind "$root" "$root"
tar -C "$root" -xf "$tarball"
# The machine's name servers, for apt in the root (never written through a
# link the root may hold there).
rm -f "$root/etc/resolv.conf"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/shm"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
for node in null zero full random urandom tty; do
  [ -e "$root/dev/$node" ] || touch "$root/dev/$node"
  mount --bind "/dev/$node" "$root/dev/$node"
done

step "apt-get install ./$(basename "$deb") in the root"
cp "$deb" "$root/tmp/"
installed() { chroot "$root" dpkg-query -W -f '${Package}\n' | sort; }
before=$(installed)
install_deb() {
  chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1
}
if ! install_deb; then
  # The root's package lists may be older than what the package needs.
  chroot "$root" apt-get update >>"$work/apt.log" 2>&1 && install_deb ||
    { show "$work/apt.log"; fail "apt-get install of the package"; }
fi
added=$(comm -13 <(echo "$before") <(installed) | paste -sd' ' -)
echo "  installed: $added"
case " $added " in *" voror "*) ;; *) fail "voror is not installed in the root" ;; esac

# 4. The program in the root, as the user nobody with a home of its own.
session=/tmp/session
install -d -o 65534 -g 65534 -m 0700 "$root$session" "$root$session/runtime"
# chroot, setpriv and env each replace themselves with the next, so that a
# program started with "${as_user[@]}" in the background has the process id $!.
as_user=(chroot "$root" setpriv --reuid=65534 --regid=65534 --clear-groups
         env -i PATH=/usr/bin:/bin HOME=$session XDG_RUNTIME_DIR=$session/runtime LANG=C.UTF-8)

step "voror --version"
got=$("${as_user[@]}" voror --version) || fail "voror --version ended with an error"
echo "  $got"
[ "$got" = "Voror $version" ] || fail "voror --version printed \"$got\", not \"Voror $version\""

# The program's window is painted once a font file is mapped: nothing draws
# text before.
wait_painted() {
  local pid=$1 _
  for _ in $(seq 1 400); do
    kill -0 "$pid" 2>/dev/null || return 1
    grep -q -E '\.(ttf|otf|pfb)$' "/proc/$pid/maps" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# A plain text file in UTF-8 with LF line breaks and no final line break:
# saving must keep all three.
printf 'first line\nsecond line, caf\xc3\xa9\nlast line' >"$root$session/notes.txt"
chown 65534:65534 "$root$session/notes.txt"
cp "$root$session/notes.txt" "$work/original.txt"

step "offscreen start with a file"
"${as_user[@]}" voror -platform offscreen -- $session/notes.txt >"$work/offscreen.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_painted "$pid" || { show "$work/offscreen.log"; fail "the program did not paint its window offscreen within 20 s"; }
sleep 1
kill -0 "$pid" 2>/dev/null || { show "$work/offscreen.log"; fail "the program ended after painting offscreen"; }
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "  painted, still running after 1 s"

step "X session: open, type, save, exit"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { show "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$(cat "$work/display")
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
activate=windowfocus
if command -v openbox >/dev/null; then
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  activate=windowactivate
  sleep 0.5
fi

"${as_user[@]}" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb voror $session/notes.txt >"$work/x.log" 2>&1 &
pid=$!
pids+=("$pid")
# Waits (at most 30 s) for a visible window of the program with this title
# and prints its id. (A search fails when a window goes while it looks, as
# the splash window does: then it looks again.)
window() {
  local id _
  for _ in $(seq 1 150); do
    id=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
main=$(window '^Voror$') && [ -n "$main" ] || { show "$work/x.log"; fail "no main window within 30 s"; }
wait_painted "$pid" || { show "$work/x.log"; fail "the main window was not painted"; }
sleep 0.5
xdotool "$activate" --sync "$main"
xdotool key ctrl+End
xdotool type --delay 20 ' and more'
xdotool key Return
xdotool type --delay 20 'typed'
xdotool key ctrl+s
saved=$(window '^SAVE$') && [ -n "$saved" ] || { show "$work/x.log"; fail "no \"SAVE\" message after Ctrl+S"; }
xdotool "$activate" --sync "$saved"
xdotool key Return
sleep 0.5
xdotool "$activate" --sync "$main"
xdotool key alt+f
sleep 0.3
xdotool key x
# Ended by SIGTERM when not ended within 30 s (tail stops as soon as the
# program has ended and been waited for).
(timeout 30 tail --pid="$pid" -f /dev/null || kill "$pid") >/dev/null 2>&1 &
status=0
wait "$pid" || status=$?
[ "$status" -ne 143 ] || { show "$work/x.log"; fail "the program did not end within 30 s of File > Exit"; }
[ "$status" -eq 0 ] || { show "$work/x.log"; fail "the program ended with status $status"; }
{ cat "$work/original.txt"; printf ' and more\ntyped'; } >"$work/expected.txt"
if ! cmp -s "$work/expected.txt" "$root$session/notes.txt"; then
  echo "expected:" >&2; od -c "$work/expected.txt" >&2
  echo "saved:" >&2; od -c "$root$session/notes.txt" >&2
  fail "the saved file differs from the old bytes plus the typed ones"
fi
echo "  saved bytes as expected ($(stat -c %s "$root$session/notes.txt") bytes), program ended with status 0"

step "the package installs and works in a clean $codename root"
