#!/usr/bin/env bash
# Times the transactions export (with links, notes and matching in JSON; headers, lines and notes in
# CSV) against `sqlite3 -json` / `sqlite3 -csv` dumping the same stored rows, and reports the
# export's peak memory.
#   bench/transactions-vs-sqlite.sh [SCALE]   (default 400: 100,000 transactions, about 600,000 lines)
# Needs a build in ./build and /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
make_demo "${1:-400}"
for format in JSON CSV; do
  lower=$(echo "$format" | tr 'A-Z' 'a-z')
  if [ "$format" = JSON ]; then
    tables="Transactions TransactionLines TransactionNotes TransactionLinks TransactionMatching"
    options='"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true'
  else
    tables="Transactions TransactionLines TransactionNotes"
    options='"TransactionNotes":true'
  fi
  dump=""
  for t in $tables; do dump="$dump SELECT * FROM $t;"; done
  printf '{"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{"ExportFileFormat":"%s","MaxRecordsPerFile":0,"Transactions":true,%s}}' \
    "$format" "$options" > "$work/$format.settings.json"
  read -r ref refmem < <(seconds sh -c "sqlite3 -$lower '$db' '$dump' > '$work/dump.$lower'")
  rows=$(sqlite3 "$db" "SELECT (SELECT count(*) FROM Transactions) || ' transactions, ' || (SELECT count(*) FROM TransactionLines) || ' lines'")
  mkdir -p "$work/out-$lower"
  read -r ours ourmem < <(seconds build/bin/ledgerbeam-cli export --yes --settings "$work/$format.settings.json" --folder "$work/out-$lower")
  ratio=$(awk -v a="$ours" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
  echo "$format: $rows stored ($tables); sqlite3 -$lower ${ref}s; ledgerbeam ${ours}s (${ratio}x, target <= 0.60x); peak memory $((ourmem / 1024)) MB (target < 64 MB)"
done
