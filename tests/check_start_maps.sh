#!/bin/sh
# Starts the program as a user would, with nothing to open, and checks what
# it has mapped once its window is painted: none of the plugins it loads on
# demand (web view, network, printing) nor the Qt modules and drivers they
# bring may be there yet.
#   check_start_maps.sh <voror>
set -u
program=$1
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_STATE_HOME=$home/.state XDG_CACHE_HOME=$home/.cache \
  "$program" -platform offscreen -- >/dev/null 2>&1 &
pid=$!
# The window is painted once a font file is mapped (nothing draws text
# before); then the program is given a moment to settle.
painted=no
for _ in $(seq 1 200); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended at start"
    exit 1
  fi
  if grep -q -E '\.(ttf|otf|pfb)$' "/proc/$pid/maps" 2>/dev/null; then
    painted=yes
    break
  fi
  sleep 0.05
done
if [ "$painted" != yes ]; then
  echo "the program painted no text within 10 s"
  exit 1
fi
sleep 1
found=$(awk '{print $6}' "/proc/$pid/maps" | sed 's|.*/||' | sort -u |
  grep -E '^(libvoror_(webengine|network|print)\.so|libQt6(WebEngine[A-Za-z]*|Network|PrintSupport|Quick[A-Za-z]*)\.so|libGLX_mesa|libLLVM|libgssapi_krb5|libcups)' || true)
if [ -n "$found" ]; then
  echo "mapped at start:"
  echo "$found"
  exit 1
fi
echo "nothing loaded on demand is mapped at start"
