#!/usr/bin/env bash
# Times the stock export with every option (bills of materials, serial and batch records, quantity
# breaks and multi-buys, alternate codes, notes, and links in JSON) against `sqlite3 -json` /
# `sqlite3 -csv` dumping the same stored rows, and reports the export's peak memory.
#   bench/stock-vs-sqlite.sh [SCALE]   (default 1000: 300,000 stock items)
# Needs a build in ./build and /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
make_demo "${1:-1000}"
for format in JSON CSV; do
  lower=$(echo "$format" | tr 'A-Z' 'a-z')
  tables="Stock StockAltCodes StockBOM StockSerialBatch StockQtyBreaks StockMultiBuys StockNotes"
  options='"StockNotes":true,"StockBOMList":true,"StockSerialBatchData":true,"StockQtyBreaksMultiBuy":true,"StockAlternateCodes":true'
  if [ "$format" = JSON ]; then
    tables="$tables StockLinks"
    options="$options,\"StockLinks\":true"
  fi
  dump=""
  for t in $tables; do dump="$dump SELECT * FROM $t;"; done
  printf '{"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{"ExportFileFormat":"%s","MaxRecordsPerFile":0,"Stock":true,%s}}' \
    "$format" "$options" > "$work/$format.settings.json"
  read -r ref refmem < <(seconds sh -c "sqlite3 -$lower '$db' '$dump' > '$work/dump.$lower'")
  rows=$(sqlite3 "$db" "SELECT (SELECT count(*) FROM Stock) || ' items, ' || ((SELECT count(*) FROM StockAltCodes) + (SELECT count(*) FROM StockBOM) + (SELECT count(*) FROM StockSerialBatch) + (SELECT count(*) FROM StockQtyBreaks) + (SELECT count(*) FROM StockMultiBuys) + (SELECT count(*) FROM StockNotes)) || ' list rows'")
  mkdir -p "$work/out-$lower"
  read -r ours ourmem < <(seconds build/bin/ledgerbeam-cli export --yes --settings "$work/$format.settings.json" --folder "$work/out-$lower")
  ratio=$(awk -v a="$ours" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
  echo "$format: $rows stored ($tables); sqlite3 -$lower ${ref}s; ledgerbeam ${ours}s (${ratio}x, target <= 0.60x); peak memory $((ourmem / 1024)) MB (target < 64 MB)"
done
