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
tables="Stock StockAltCodes StockBOM StockSerialBatch StockQtyBreaks StockMultiBuys StockNotes"
options='"Stock":true,"StockNotes":true,"StockBOMList":true,"StockSerialBatchData":true,"StockQtyBreaksMultiBuy":true,"StockAlternateCodes":true'
stored=$(sqlite3 "$db" "SELECT (SELECT count(*) FROM Stock) || ' items, ' || ((SELECT count(*) FROM StockAltCodes) + (SELECT count(*) FROM StockBOM) + (SELECT count(*) FROM StockSerialBatch) + (SELECT count(*) FROM StockQtyBreaks) + (SELECT count(*) FROM StockMultiBuys) + (SELECT count(*) FROM StockNotes)) || ' list rows'")
# Links exist only in JSON.
compare_with_sqlite JSON "$tables StockLinks" "$options,\"StockLinks\":true" "$stored"
compare_with_sqlite CSV "$tables" "$options" "$stored"
