#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor with the given
# command line (a file name, "/F folder" or "/NHTML").
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh > build.log 2>&1 || { cat build.log; exit 1; }
exec ./build/voror "$@"
