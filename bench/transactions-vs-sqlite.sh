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
stored=$(sqlite3 "$db" "SELECT (SELECT count(*) FROM Transactions) || ' transactions, ' || (SELECT count(*) FROM TransactionLines) || ' lines'")
compare_with_sqlite JSON "Transactions TransactionLines TransactionNotes TransactionLinks TransactionMatching" \
  '"Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true' "$stored"
compare_with_sqlite CSV "Transactions TransactionLines TransactionNotes" '"Transactions":true,"TransactionNotes":true' "$stored"
