#!/bin/sh
# The manual page renders with man -l, without a warning from the
# formatter, and has the sections a manual page needs.
#   check-manpage.sh <page>
set -eu
page=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -E UTF-8 -l "$page" >"$out" 2>"$err" || {
  echo "man -l failed:"; cat "$err"; exit 1; }
if [ -s "$err" ]; then
  echo "man -l warned:"; cat "$err"; exit 1
fi
for section in NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT; do
  grep -q "^$section\$" "$out" || { echo "no $section section"; cat "$out"; exit 1; }
done
grep -q '^ *voror - ' "$out" || { echo "the NAME line does not start with 'voror - '"; exit 1; }
grep -q 'voror --version' "$out" || { echo "the synopsis lacks voror --version"; exit 1; }
echo "the manual page renders ($(wc -l <"$out") lines)"
