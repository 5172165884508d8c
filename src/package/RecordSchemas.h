#pragma once
// JSON Schemas (draft 2020-12) of the records of each JSON file series, and the typed columns of
// each CSV file series, both derived from the shape the record builders give their records
// (records/SchemaProbe.h) as the kinds of data (settings/DataKinds.h) run them, in the export's date
// and decimal forms of the time of the call.
#include <string>
#include <string_view>
#include <vector>

namespace ledgerbeam {

// The record types with a schema: the names of the JSON file series ("Transactions", "Customers",
// "Stock", ...), as they name the files and the records' array in them.
std::vector<std::string> JsonRecordTypes();
// The JSON Schema text of one record of a JSON series; empty for an unknown name.
std::string RecordJsonSchema(std::string_view recordType);
// The file name of that schema inside the export's "schemas" folder: "Transactions.schema.json".
std::string RecordSchemaFileName(std::string_view recordType);

// One column of a CSV series, as a Frictionless Table Schema field: its type is "string",
// "number", "integer", "boolean" or "date" (then Format is the export's date form, "%d/%m/%Y"
// with the regional separator); numbers written with a decimal comma carry it as DecimalChar.
struct TTableField {
  std::string Name;
  std::string Type;
  std::string Format;
  std::string Description;
  std::string DecimalChar;  // empty for "."
};
// The CSV series: "TransactionHeaders", "TransactionLines", "TransactionNotes", "Customers",
// "CustomerNotes", ..., "Stock", "StockNotes", "BOMItems", ..., and the flat kinds.
std::vector<std::string> CsvRecordTypes();
// The columns of a CSV series in header order; empty for an unknown name. The customers' and
// suppliers' files of a created-since filter on the SQL edition end with CsvCreationDateField().
std::vector<TTableField> CsvTableFields(std::string_view recordType);
TTableField CsvCreationDateField();

}  // namespace ledgerbeam
