#!/usr/bin/env bash
# Draws the pictures of the wizard shown in the README: builds what is missing, writes a demo
# installation (with a few records failing on purpose, so the errors list has rows), and lets
# ledgerbeam-screenshots drive the window on Qt's offscreen platform (no display needed). Every
# picture is made at 820x670 and at 1920x1080 ("-1920"). The pictures go to SCREENSHOTS_DIR
# (default docs/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${SCREENSHOTS_DIR:-docs/screenshots}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j"$(nproc)" --target ledgerbeam-screenshots ledgerbeam-demo standin_pervasive_list standin_sql_gateway

# A fixed folder, so that the pictures show the same programs folder each time.
work="${TMPDIR:-/tmp}/ledgerbeam-screenshots"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
home=$(build/bin/ledgerbeam-demo --folder "$work/demo" --companies 3 --scale 50 --with-faults | sed -n 's/^EXCHEQUER_HOME=//p')
mkdir -p "$work/export" "$out"
QT_QPA_PLATFORM=offscreen EXCHEQUER_HOME="$home" build/bin/ledgerbeam-screenshots "$out" "$work/export" \
  2> >(grep -v "^This plugin does not support" >&2)
