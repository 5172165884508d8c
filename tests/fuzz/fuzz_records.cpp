// The record builders fed by a stand-in toolkit whose every answer comes from the input: each
// builder either finishes or raises the toolkit's error, and the record it built (whole or in
// part) is written as JSON text that parses, with every string valid UTF-8, and as CSV rows of
// its column list that an RFC 4180 reader splits into one field per column.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "common/RegionalSettings.h"
#include "records/Exchequer2CSV.h"
#include "records/JobRecord.h"
#include "records/JsonTextWriter.h"
#include "records/LinksNotesRecords.h"
#include "records/OpenItemRecord.h"
#include "records/ReferenceRecords.h"
#include "records/StockBalanceRecords.h"
#include "records/StockRecord.h"
#include "records/SystemSettingsRecord.h"
#include "records/TraderRecords.h"
#include "records/TransactionRecords.h"
#include "records/VATRateRecord.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzToolkit.h"

using namespace ledgerbeam;
using namespace ledgerbeam::fuzz;

namespace {

const char* const kDataFolder = "/nonexistent-ledgerbeam-fuzz/company/";

// Reads JSON text without building a document: whether it is well formed (strings included), and
// how many members its top-level object has.
class TTopLevelMembers : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Counts key events at the top level, so a repeated key counts twice. A parsed document would
  // merge the two and hide the repeat.
  std::size_t Members = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  // Returning true tells the parser to go on. Arrays raise the depth as objects do, so in
  // {"a":[{"b":1}]} the key a is met at depth 1 and b at depth 3, and Members ends as 1.
  bool start_object(std::size_t) override { return ++FDepth, true; }
  bool key(string_t&) override { return FDepth == 1 ? (++Members, true) : true; }
  bool end_object() override { return --FDepth, true; }
  bool start_array(std::size_t) override { return ++FDepth, true; }
  bool end_array() override { return --FDepth, true; }
  // Returning false makes sax_parse return false, so malformed text is reported through Check and
  // not by an exception.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  int FDepth = 0;
};

// Writes the record as one row, splits it again and compares the field count with the column list.
// `listNo` must be a known list, as its column list is dereferenced; the split result is checked
// before it is used.
void CheckRow(int listNo, const TJsonValue& record) {
  const std::string row = JSONToCSV(listNo, record);
  const auto fields = ReadCSVRecord(row);
  Check(fields.has_value(), "a row is RFC 4180 CSV", row);
  Check(fields->size() == GetCSVColumnList(listNo)->Count(), "a row has one field per column", row);
}

// The rows of the elements of an array member, as the tasks write the lists of a record.
void CheckListRows(int listNo, const TJsonValue& record, std::string_view member) {
  // A record without the member is passed over, which lets the entry point try the list names of
  // several record kinds on whatever was built.
  const TJsonValue* list = record.Find(member);
  if (list == nullptr) return;
  for (const TJsonValue& element : list->Items()) CheckRow(listNo, element);
}

}  // namespace

// Draws a builder and its options from the input, lets the builder fill one record from the fuzz
// toolkit, then checks that record as JSON text and as CSV rows. The checks also run after a
// toolkit error, on as much of the record as was built.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Cases 0 to 16 are named below and 17 falls to the default, the job builder. A new case needs
  // this upper bound raised, or it is never drawn.
  const int builder = input.ConsumeIntegralInRange(0, 17);
  // Set afresh in each run, so the separators of an earlier input do not carry over. A braced list
  // is evaluated left to right, which keeps the two draws in a fixed order. With ',' as decimal
  // separator, fractions need quotes in a CSV row.
  SetRegionalSettings({input.ConsumeBool() ? '.' : '/', input.ConsumeBool() ? ',' : '.'});
  const bool notes = input.ConsumeBool(), links = input.ConsumeBool(), more = input.ConsumeBool();
  // The toolkit goes on reading from the same provider, so the choices above must be drawn first
  // for an input to keep its meaning.
  TFuzzToolkit toolkit(input);
  ITable& table = toolkit.Table(TToolkitTable::ttTransactions);
  // Declared outside the try block so that a half-built record is still there to check after an
  // error.
  TJsonValue record = TJsonValue::Object();
  int listNo = -1;
  // Only EToolkitError is an accepted way to stop. Another exception would leave this function and
  // end the fuzz run as a crash.
  try {
    switch (builder) {
      case 0:
        // Each case sets the list number before it calls the builder, so a record cut short by an
        // error still has its row checked.
        listNo = cclTransactionHeaders;
        TransactionToJSON(toolkit, table, record, kDataFolder, notes, links, more);
        break;
      case 1:
        listNo = cclTransactionLines;
        TransactionLineToJSON(toolkit, toolkit.TransactionLines(), "SIN000001", record, 1);
        break;
      case 2: {
        listNo = cclTraders;
        TTraderOptions options;
        // `more` picks customer or supplier here and again in the choice of table below, so the
        // two must agree. Contacts follow the links flag and discounts the notes flag.
        options.IsCustomer = more;
        options.IncludeLinks = options.IncludeContacts = links;
        options.IncludeNotes = options.IncludeDiscounts = notes;
        options.CompanyDataFolder = kDataFolder;
        TraderToJSON(toolkit, toolkit.Table(more ? TToolkitTable::ttCustomers : TToolkitTable::ttSuppliers),
                     record, options);
        break;
      }
      case 3:
        listNo = cclOpenItems;
        OpenItemToJSON(toolkit, table, record, "DEMO01");
        break;
      case 4:
        listNo = cclStockBalances;
        StockItemBalanceToJSON(toolkit, toolkit.Table(TToolkitTable::ttStock), record);
        break;
      case 5:
        listNo = cclStockBalances;
        StockLocationBalanceToJSON(toolkit, toolkit.Table(TToolkitTable::ttStock).Child("Locations"), record);
        break;
      case 6:
        listNo = cclCCDept;
        CCDeptToJSON(toolkit.Table(TToolkitTable::ttCostCentres), record);
        break;
      case 7:
        listNo = cclGLAccounts;
        GLAccountToJSON(toolkit, toolkit.Table(TToolkitTable::ttGeneralLedger), record);
        break;
      case 8:
        listNo = cclLocations;
        LocationToJSON(toolkit.Table(TToolkitTable::ttLocations), record);
        break;
      case 9:
        listNo = cclVATRates;
        // The code passed in is "S" or blank, but the rate read is the one for "S" in both cases.
        VATRateToJSON(more ? "S" : "", toolkit.SystemSetup().VATRate("S"), record);
        break;
      case 10:
        listNo = cclCurrencies;
        // The currency number is drawn from the input while the toolkit is asked for currency 1,
        // so the number need not match the currency that was read.
        CurrencyToJSON(input.ConsumeIntegralInRange(0, 300), toolkit.SystemSetup().Currency(1), record);
        break;
      case 11:
        listNo = cclEmployees;
        EmployeeToJSON(toolkit.Table(TToolkitTable::ttEmployees), record);
        break;
      case 12:
        listNo = cclAnalysisCodes;
        AnalysisCodeToJSON(toolkit.Table(TToolkitTable::ttAnalysisCodes), record);
        break;
      case 13:
        listNo = cclSystemSettings;
        SystemSettingsToJSON(toolkit, record);
        break;
      case 14:
        // The record is only a wrapper round one array and has no column list, so -1 skips its own
        // row check. The notes in the array are still checked as rows further down.
        listNo = -1;
        NotesToJSONArray("ACC01", table.Child("Notes"), record.AddArray("notes"));
        break;
      case 15:
        listNo = -1;
        LinksToJSONArray(table.Child("Links"), kDataFolder, record.AddArray("links"));
        break;
      case 16: {
        listNo = cclStock;
        TStockRecordLists lists;
        lists.Links = links;
        lists.Notes = lists.AlternateCodes = notes;
        lists.BOMList = lists.QtyBreaksMultiBuy = more;
        // On when exactly one of the two flags is set, which varies this list without another draw
        // from the input.
        lists.SerialBatchData = links != notes;
        StockToJSON(toolkit, toolkit.Table(TToolkitTable::ttStock), record, lists, kDataFolder);
        break;
      }
      default:
        listNo = cclJobs;
        // Links come before notes here, the reverse of TransactionToJSON. Both are plain bools, so
        // swapping them would still compile.
        JobToJSON(toolkit, toolkit.Table(TToolkitTable::ttJobs), record, links, notes, kDataFolder);
        break;
    }
  } catch (const EToolkitError&) {
    // A failed read: the task lists the record as failed; what was built must still be sound.
  }

  const std::string text = JsonTextOf(record);
  TTopLevelMembers members;
  Check(nlohmann::json::sax_parse(text, &members), "the record's JSON text parses", text);
  // Compares the number of members the record holds with the number of keys in its text, so a
  // member that was dropped or written twice shows up.
  Check(members.Members == record.MemberCount(), "the record's members are all in its text", text);
  if (listNo >= 0) CheckRow(listNo, record);
  // The notes array has a different name per builder: "notes" for the bare array, "acNotes" for
  // traders, and "thNotes" is tried for the rest. The calls below try further member names.
  CheckListRows(cclNotes, record, builder == 14 ? "notes" : builder == 2 ? "acNotes" : "thNotes");
  CheckListRows(cclNotes, record, "stNotes");
  CheckListRows(cclNotes, record, "jrNotes");
  CheckListRows(cclTraderContacts, record, "acContacts");
  CheckListRows(cclTraderDiscounts, record, "acDiscounts");
  CheckListRows(cclTraderMultiBuys, record, "acMultiBuy");
  CheckListRows(cclTransactionLines, record, "thLines");
  CheckListRows(cclBOMItems, record, "stBillOfMaterials");
  CheckListRows(cclSerialBatch, record, "stSerialBatch");
  CheckListRows(cclStockQtyBreaks, record, "stQtyBreaks");
  CheckListRows(cclStockMultiBuys, record, "stMultiBuy");
  CheckListRows(cclStockAltCodes, record, "stAltStockCode");
  // Quantity breaks sit one level deeper, inside each discount, so they are looked up per discount
  // and not on the record.
  if (const TJsonValue* discounts = record.Find("acDiscounts"))
    for (const TJsonValue& discount : discounts->Items())
      CheckListRows(cclTraderQtyBreaks, discount, "adQtyBreaks");
  return 0;
}
