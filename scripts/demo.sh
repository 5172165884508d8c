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
{"Environment":{"ESN":"$esn"},"SelectedCompanies":[$companies],"ExportOptions":{"ExportFileFormat":"$format","MaxRecordsPerFile":1000,"Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true,"Stock":true,"StockLinks":true,"StockNotes":true,"StockBOMList":true,"StockSerialBatchData":true,"StockQtyBreaksMultiBuy":true,"StockAlternateCodes":true,"Jobs":true,"JobLinks":true,"JobNotes":true,"StockItemBalances":true,"SystemSettings":true,"CostCentres":true,"Departments":true,"GLAccounts":true,"Locations":true,"VATRates":true,"Currencies":true,"Employees":true,"AnalysisCodes":true}}
JSON
  folder="demo/export-$(echo "$format" | tr 'A-Z' 'a-z')"
  mkdir -p "$folder"
  echo "== Export to $folder ($format) =="
  build/bin/ledgerbeam-cli export --settings "$settings" --folder "$folder"
  echo
done
