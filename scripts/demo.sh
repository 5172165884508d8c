#!/usr/bin/env bash
# Installs, builds, writes the demo installation into ./demo and runs the program's main job on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
rm -rf demo
home=$(build/bin/ledgerbeam-demo --folder demo | sed -n 's/^EXCHEQUER_HOME=//p')
export EXCHEQUER_HOME="$home"
echo "Demo installation: EXCHEQUER_HOME=$EXCHEQUER_HOME"
build/bin/ledgerbeam-cli companies
