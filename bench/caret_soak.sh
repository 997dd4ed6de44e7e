#!/usr/bin/env bash
# Soaks the editing area with random keys and clicks through the real main
# window, checked against a plain model after every key (tst_caretmodel's
# random runs), until at least KEYS keys (a million by default) have been
# typed. Each round uses other seeds. Needs a built tree (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${KEYS:-1000000}
per_row=${PER_ROW:-20000}
rows=6
test=build/tests/tst_caretmodel
[ -x "$test" ] || { echo "build the tests first: ./scripts/build.sh" >&2; exit 1; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LC_ALL=C.UTF-8
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
export XDG_STATE_HOME="$state"
done_keys=0
round=0
start=$(date +%s)
while [ "$done_keys" -lt "$keys" ]; do
  round=$((round + 1))
  VOROR_CARET_KEYS=$per_row VOROR_CARET_SEED=$((round * 7919)) "$test" randomKeys >"$state/out.txt" 2>&1 || {
    cat "$state/out.txt"; echo "round $round failed after $done_keys keys" >&2; exit 1; }
  done_keys=$((done_keys + per_row * rows))
  echo "round $round: $done_keys keys, $(( $(date +%s) - start )) s"
done
echo "caret soak: $done_keys keys passed in $(( $(date +%s) - start )) s"
