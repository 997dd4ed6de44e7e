#!/usr/bin/env bash
# Builds the benchmarks and prints their figures. Each measurement runs in
# a process of its own, so the peak-memory figures do not mix.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
# The benchmarks are built only when asked for (VOROR_BUILD_BENCH).
./scripts/build.sh -DVOROR_BUILD_BENCH=ON > /dev/null
export QT_QPA_PLATFORM=offscreen
b=build/bench
echo "== editing area: open =="
$b/bench_editor open 10
$b/bench_editor bare 10
$b/bench_editor open 50
$b/bench_editor bare 50
echo "== editing area: typing through the main window =="
small=$($b/bench_editor type 1 | tee /dev/stderr | awk '{print $(NF-3)}')
$b/bench_editor type 10240
large=$($b/bench_editor type 51200 | tee /dev/stderr | awk '{print $(NF-3)}')
awk -v s="$small" -v l="$large" 'BEGIN { printf "50 MB / 1 KB per-key ratio: %.2f\n", l / s }'
for extra in $b/bench_colouring $b/bench_opencolour $b/bench_undo $b/bench_files $b/bench_authoring; do
  if [ -x "$extra" ]; then echo "== $(basename "$extra") =="; "$extra"; fi
done
[ -x $b/bench_files ] && { echo "== bench_files 100 MB =="; $b/bench_files 100; }
if [ -x $b/bench_engine ]; then
  echo "== bench_engine (the editing area on large documents) =="
  $b/bench_engine
fi
if [ -x $b/bench_replace ]; then
  echo "== bench_replace (Replace All, 50 MB, 100,000 replacements) =="
  $b/bench_replace
fi
if [ -x $b/bench_launch ]; then
  echo "== bench_launch (launch to the first painted page) =="
  $b/bench_launch
fi
if [ -x $b/bench_preview ]; then
  echo "== bench_preview =="
  export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
  $b/bench_preview print
  xvfb-run -a $b/bench_preview preview
fi
