#!/usr/bin/env bash
# Builds the game and runs every test. Installs missing Debian packages first (sudo when not root).
#   scripts/test.sh            debug build, all tests
#   scripts/test.sh asan       the same under the address and undefined-behaviour sanitizers
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
bash scripts/deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
