#!/usr/bin/env bash
# Installs the Debian packages Ledgerbeam needs to build, test and run. Idempotent; run as root.
# With --fuzz also clang and its runtime libraries (libFuzzer, the sanitizers) for scripts/fuzz.sh.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl1-mesa-dev fonts-dejavu-core
  libsqlite3-dev sqlite3 time
  libssl-dev
  nlohmann-json3-dev libcli11-dev
  unixodbc-dev odbc-postgresql tdsodbc postgresql libpq-dev
  libgtest-dev libgmock-dev
  xvfb xauth
  python3-jsonschema
  clang-format-14
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages (${missing[*]}); run as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
