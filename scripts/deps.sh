#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, when they are missing.
# Uses sudo when not run as root.
#   scripts/deps.sh        the build, the tests and the game
#   scripts/deps.sh fuzz   also clang's libFuzzer and symbolizer (scripts/fuzz.sh)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libbox2d-dev libopenscenegraph-dev libopenal-dev
  libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libsdl2-dev librecast-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-14-dev llvm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
