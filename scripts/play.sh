#!/usr/bin/env bash
# Builds the game and starts it. Installs missing Debian packages first (sudo when not root).
# Any arguments go to the game, e.g. scripts/play.sh --headless --scene 2 --level 1
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target refinery-run
exec ./build/release/refinery-run "$@"
