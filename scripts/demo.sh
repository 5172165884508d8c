#!/usr/bin/env bash
# Installs, builds, writes the demo installation into ./demo and exports every kind of data that
# this version exports, as JSON and as CSV.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
rm -rf demo
mkdir -p demo
home=$(build/bin/ledgerbeam-demo --folder demo | sed -n 's/^EXCHEQUER_HOME=//p')
export EXCHEQUER_HOME="$home"
echo "Demo installation: EXCHEQUER_HOME=$EXCHEQUER_HOME"
echo
build/bin/ledgerbeam-cli companies
echo

esn=$(build/bin/ledgerbeam-cli companies --json | sed -n 's/^  "ESN": "\(.*\)",$/\1/p')
companies=$(build/bin/ledgerbeam-cli companies --json | sed -n 's/^ *"CompanyID": "\(.*\)",$/{"CompanyID":"\1"}/p' | paste -sd, -)
for format in JSON CSV; do
  settings="demo/all-kinds-$format.settings.json"
  cat > "$settings" <<JSON
{"Environment":{"ESN":"$esn"},"SelectedCompanies":[$companies],"ExportOptions":{"ExportFileFormat":"$format","MaxRecordsPerFile":1000,"Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true,"Customers":true,"CustomerLinks":true,"CustomerNotes":true,"CustomerContacts":true,"CustomerDiscounts":true,"Suppliers":true,"SupplierLinks":true,"SupplierNotes":true,"SupplierContacts":true,"SupplierDiscounts":true,"SupplierFilterField":1,"SupplierFilterDate":"2024-03-01T00:00:00.000Z","Stock":true,"StockLinks":true,"StockNotes":true,"StockBOMList":true,"StockSerialBatchData":true,"StockQtyBreaksMultiBuy":true,"StockAlternateCodes":true,"Jobs":true,"JobLinks":true,"JobNotes":true,"SalesLedgerOpenItems":true,"PurchaseLedgerOpenItems":true,"StockItemBalances":true,"SystemSettings":true,"CostCentres":true,"Departments":true,"GLAccounts":true,"Locations":true,"VATRates":true,"Currencies":true,"Employees":true,"AnalysisCodes":true}}
JSON
  folder="demo/export-$(echo "$format" | tr 'A-Z' 'a-z')"
  mkdir -p "$folder"
  echo "== Export to $folder ($format) =="
  build/bin/ledgerbeam-cli export --settings "$settings" --folder "$folder"
  echo
done

# The SQL edition: the same companies on a throw-away PostgreSQL server (socket only), their
# transactions listed by a query on each company's database.
pgfolder=$(mktemp -u /tmp/ledgerbeam-demo-pg-XXXXXX)
trap 'bash scripts/pg-server.sh stop "$pgfolder" >/dev/null' EXIT
bash scripts/pg-server.sh start "$pgfolder"
written=$(PGUSER=admin PGPASSFILE="$pgfolder/pgpass" build/bin/ledgerbeam-demo --folder demo/sql --edition sql --sql-server "$pgfolder")
export ODBCSYSINI=$(sed -n 's/^ODBCSYSINI=//p' <<<"$written")
export EXCHEQUER_HOME=$(sed -n 's/^EXCHEQUER_HOME=//p' <<<"$written")
echo "SQL-edition demo: EXCHEQUER_HOME=$EXCHEQUER_HOME ODBCSYSINI=$ODBCSYSINI"
build/bin/ledgerbeam-cli companies | head -4
cat > demo/sql-transactions.settings.json <<JSON
{"Environment":{"ESN":"$esn"},"SelectedCompanies":[$companies],"ExportOptions":{"ExportFileFormat":"JSON","MaxRecordsPerFile":1000,"Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true}}
JSON
mkdir -p demo/export-sql
echo "== Export to demo/export-sql (JSON, SQL edition) =="
build/bin/ledgerbeam-cli export --settings demo/sql-transactions.settings.json --folder demo/export-sql
