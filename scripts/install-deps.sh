#!/usr/bin/env bash
# Installs what building and testing need on Debian 12 (run as root). Does
# nothing when everything is already there.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libstb-dev zlib1g-dev gforth clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
