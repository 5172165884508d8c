// The records' schemas as a user meets them: `ledgerbeam-cli schema`, the "schemas" folder of a JSON
// export, every record of a demo export validated by a real validator (python3-jsonschema), and the
// CSV files' columns against their typed fields.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "package/RecordSchemas.h"
#include "standin/StandinInstallation.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportKinds.h"
#include "tests/support/ExportReader.h"
#include "tests/support/FileText.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

using TRun = TCliResult;

// Runs a command, its output read from a pipe and its errors from a file in the scratch folder.
TRun RunCommand(const std::string& command, const std::string& scratch) {
  // The errors file has one fixed name in the scratch folder, so commands that share a folder have
  // to run one after another.
  return RunShellCommand(command, scratch + "/stderr.txt");
}

// LEDGERBEAM_SOURCE_DIR is fixed when the test is built, so the script is found whatever folder
// the tests start in.
const std::string kChecker = std::string(LEDGERBEAM_SOURCE_DIR) + "/tests/support/check_records.py";

// Every kind of data with every option of its own.
const std::string kEveryKind = kEveryKindOptions + R"(,"SystemSettings":true)";

// Google Test builds a new fixture for each test, so each one here works on its own installation
// and may overwrite settings and exports freely. The tests compare what the program prints or
// writes with the schemas the library functions return, and let the Python checker judge the
// schemas and records independently.
class RecordSchemaFiles : public ::testing::Test {
 protected:
  // The arguments join the shell command as they stand. A caller therefore quotes paths and names
  // itself, and can also add a redirection such as >/dev/full.
  TRun Cli(const std::string& arguments) const {
    return RunCommand("env EXCHEQUER_HOME=" + Quoted(Inst.ProgramsFolder()) + " " +
                          Quoted(std::string(LEDGERBEAM_BIN_DIR) + "/ledgerbeam-cli") + " " + arguments,
                      Inst.Root());
  }
  // As with Cli, the shell splits the arguments, so each path in them has to be quoted by the
  // caller.
  TRun Checker(const std::string& arguments) const {
    return RunCommand("/usr/bin/python3 " + Quoted(kChecker) + " " + arguments, Inst.Root());
  }
  // Exports the installation's companies in a format with the given options into a new folder.
  std::string Export(const std::string& format, const std::string& options, int expectedStatus = 0,
                     const std::string& folderName = "out") const {
    // Each call overwrites the same settings file, which is needed only until that call's run has
    // ended.
    const std::string settings = Inst.Root() + "/settings.json";
    const std::string esn = standin::ReadStandinInstallation(Inst.ProgramsFolder()).ESN;
    // The options are raw JSON members set in after a comma, for example "VATRates":true. An empty
    // string would leave that comma before the closing brace and make the settings invalid. The
    // low limit per file makes a kind with more than 40 records spread over several numbered
    // files.
    WriteFileText(settings, R"({"Environment":{"ESN":")" + esn +
                                R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"},{"CompanyID":"NORTH1"},)"
                                R"({"CompanyID":"EURO01"}],"ExportOptions":{"ExportFileFormat":")" +
                                format + R"(","MaxRecordsPerFile":40,)" + options + "}}");
    const std::string folder = Inst.MakeFolder(folderName);
    const TRun run = Cli("export --settings " + Quoted(settings) + " --folder " + Quoted(folder));
    // This is an EXPECT because ASSERT macros return without a value and so cannot be used in a
    // function that returns one. A test goes on with the folder even after a failed run.
    EXPECT_EQ(run.Status, expectedStatus) << run.Out << run.Err;
    return folder;
  }

  // The count matches the three companies that Export selects, and the demo test counts three
  // company folders.
  TTestInstallation Inst{3};
};

// The command is checked in three ways: a named type must give the library's text byte for byte,
// no name must give one object keyed by type, and an unknown name must give only an error. Each
// schema from the object is also checked by the outside validator as a schema in its own right.
TEST_F(RecordSchemaFiles, TheSchemaCommandPrintsValidSchemasAndRefusesAnUnknownType) {
  const TRun one = Cli("schema Transactions");
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(one.Err, "");
  EXPECT_EQ(one.Out, RecordJsonSchema("Transactions"));
  const nlohmann::json transactions = nlohmann::json::parse(one.Out);
  EXPECT_EQ(transactions.at("$schema"), "https://json-schema.org/draft/2020-12/schema");

  const TRun all = Cli("schema");
  ASSERT_EQ(all.Status, 0) << all.Err;
  const nlohmann::json schemas = nlohmann::json::parse(all.Out);
  std::vector<std::string> files;
  for (const std::string& type : JsonRecordTypes()) {
    // This has to stop the test on failure, as at() in the next check throws for a missing key.
    ASSERT_TRUE(schemas.contains(type)) << type;
    EXPECT_EQ(schemas.at(type), nlohmann::json::parse(RecordJsonSchema(type))) << type;
    // The checker reads files, so each schema is taken out of the combined object and written
    // under its own name.
    files.push_back(Inst.Root() + "/" + RecordSchemaFileName(type));
    WriteFileText(files.back(), schemas.at(type).dump());
  }
  // The loop has shown that every known type is present, so equal counts rule out a key that is no
  // record type.
  EXPECT_EQ(schemas.size(), JsonRecordTypes().size());
  std::string arguments = "--schema";
  for (const std::string& file : files) arguments += " " + Quoted(file);
  const TRun checked = Checker(arguments);
  EXPECT_EQ(checked.Status, 0) << checked.Out << checked.Err;

  // Output that cannot be written is no success.
  const TRun full = Cli("schema >/dev/full");
  // Every write to /dev/full fails as if the disk had no room. The shell opens it as the program's
  // standard output, so the program meets the error only when it writes or flushes.
  EXPECT_EQ(full.Status, 1);
  EXPECT_NE(full.Err.find("the output could not be written"), std::string::npos) << full.Err;

  // An empty name is as unknown as any other, not the absence of one.
  for (const std::string& name : {std::string("TransactionLine"), std::string("VATRatez"), std::string()}) {
    SCOPED_TRACE(name);
    // Quoting matters for the empty name: it reaches the program as an empty argument, where an
    // unquoted one would vanish in the shell and ask for all the schemas.
    const TRun unknown = Cli("schema " + Quoted(name));
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_EQ(unknown.Out, "");
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with these words.
    EXPECT_EQ(unknown.Err.rfind(
                  "ledgerbeam-cli: there is no record type, settings key or CSV series \"" + name + "\"", 0),
              0u)
        << unknown.Err;
    // The message has to help the user choose, so it must list each known type.
    for (const std::string& known : JsonRecordTypes())
      EXPECT_NE(unknown.Err.find(known), std::string::npos) << known;
    // SalesLedgerOpenItems is the settings key of the type SalesOpenItems, so a key that differs
    // from its type has to be shown as well.
    EXPECT_NE(unknown.Err.find("(SalesLedgerOpenItems)"), std::string::npos) << unknown.Err;
  }
}

// The Table Schema of one CSV series, as `schema --csv` keys it.
nlohmann::json TableSchema(const std::string& series) {
  // Only the names are kept, in column order and as a JSON array, so the result can be compared
  // directly with that of FieldNames.
  nlohmann::json fields = nlohmann::json::array();
  for (const TTableField& field : CsvTableFields(series)) fields.push_back(field.Name);
  return fields;
}

// Reduces a printed Table Schema to its column names. A missing "fields" or "name" member makes
// at() throw, which fails the test.
nlohmann::json FieldNames(const nlohmann::json& tableSchema) {
  nlohmann::json names = nlohmann::json::array();
  for (const nlohmann::json& field : tableSchema.at("fields")) names.push_back(field.at("name"));
  return names;
}

// Each spelling has to lead to the same result as the exact name, so the expected values are
// always asked for by the exact name. For CSV series only the names and order of the columns are
// compared.
TEST_F(RecordSchemaFiles, TheSchemaCommandTakesKindsSettingsKeysAndSeriesInAnyCase) {
  // A kind by its record type or settings key, in any case: its JSON Schema.
  for (const auto& [name, type] :
       std::vector<std::pair<std::string, std::string>>{{"transactions", "Transactions"},
                                                        {"SALESLEDGEROPENITEMS", "SalesOpenItems"},
                                                        {"vatRates", "VATRates"}}) {
    SCOPED_TRACE(name);
    const TRun run = Cli("schema " + name);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, RecordJsonSchema(type));
  }
  // A series that is no kind: its Table Schema, with or without --csv.
  for (const char* arguments : {"schema transactionlines", "schema --csv TransactionLines"}) {
    SCOPED_TRACE(arguments);
    const TRun run = Cli(arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FieldNames(nlohmann::json::parse(run.Out)), TableSchema("TransactionLines"));
  }
  // A kind with --csv: every series of it, the main one first.
  const TRun customers = Cli("schema --csv customers");
  ASSERT_EQ(customers.Status, 0) << customers.Err;
  // The order of the series is part of the check, and ordered_json keeps the members as printed. A
  // plain json object sorts its keys, which would put CustomerContacts first and Customers last,
  // whatever the program wrote.
  const nlohmann::ordered_json series = nlohmann::ordered_json::parse(customers.Out);
  std::vector<std::string> names;
  for (const auto& [name, table] : series.items()) {
    names.push_back(name);
    EXPECT_EQ(FieldNames(table), TableSchema(name)) << name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Customers", "CustomerNotes", "CustomerContacts",
                                             "CustomerDiscounts", "CustomerQtyBreaks", "CustomerMultiBuys"}));
  // Every series.
  const TRun all = Cli("schema --csv");
  ASSERT_EQ(all.Status, 0) << all.Err;
  const nlohmann::json every = nlohmann::json::parse(all.Out);
  // Equal counts together with the lookups below mean that the output holds exactly the known
  // series. Order is not checked here, so a plain json object is enough.
  EXPECT_EQ(every.size(), CsvRecordTypes().size());
  for (const std::string& name : CsvRecordTypes())
    EXPECT_EQ(FieldNames(every.at(name)), TableSchema(name)) << name;
}

// For each company folder the test collects the types that have data files and the types that have
// schema files, requires the two sets to be equal, and then has the validator check the records.
TEST_F(RecordSchemaFiles, EveryRecordOfADemoExportWithEveryOptionValidates) {
  const std::string folder = Export("JSON", kEveryKind);
  int companies = 0;
  for (const auto& company : fs::directory_iterator(folder)) {
    ++companies;
    const std::string path = company.path().string();
    SCOPED_TRACE(path);
    // One schema per record type with files, as the program gives it.
    std::set<std::string> types, schemas;
    for (const auto& file : fs::directory_iterator(path)) {
      const std::string name = file.path().filename().string();
      // The type is the name up to the first underscore or dot: Transactions_0000001.json gives
      // Transactions. The package is left out, as it would count as a type called datapackage, and
      // the schemas folder is left out because it is no regular file.
      if (file.is_regular_file() && name != "datapackage.json")
        types.insert(name.substr(0, name.find_first_of("_.")));
    }
    for (const auto& file : fs::directory_iterator(path + "/schemas")) {
      const std::string name = file.path().filename().string();
      // Transactions.schema.json gives Transactions. Building the full name again from that type
      // checks the rest of the file name too.
      const std::string type = name.substr(0, name.find('.'));
      schemas.insert(type);
      EXPECT_EQ(name, RecordSchemaFileName(type));
      EXPECT_EQ(ReadFileText(file.path().string()), RecordJsonSchema(type)) << name;
    }
    // The comparison of the two sets would also pass if a type lacked both its data file and its
    // schema. The count rules that out: with every option on, each record type must have a file in
    // each company.
    EXPECT_EQ(types.size(), JsonRecordTypes().size());
    EXPECT_EQ(schemas, types);
    const TRun checked = Checker(Quoted(path));
    EXPECT_EQ(checked.Status, 0) << checked.Out << checked.Err;
    // The summary is checked as well as the status, so a checker that ended with 0 without
    // reporting on records would not pass.
    EXPECT_NE(checked.Out.find(" valid, 0 invalid"), std::string::npos) << checked.Out;
  }
  // Without this count an export with no company folders would pass, as the loop would have
  // nothing to check.
  EXPECT_EQ(companies, 3);

  // The next run clears the earlier files around the schemas folder and writes it again.
  const std::string again = Export("JSON", kEveryKind, 0, "out");
  EXPECT_TRUE(fs::is_regular_file(again + "/DEMO01/schemas/Transactions.schema.json"));
}

// A real exported file is damaged in one way at a time and given to the checker, to show that the
// validation in the other tests can fail and says why.
TEST_F(RecordSchemaFiles, TheValidatorRejectsWhatNoBuilderWrites) {
  const std::string folder = Export("JSON", R"("VATRates":true)");
  const std::string company = folder + "/DEMO01";
  const std::string file = company + "/VATRates_0000001.json";
  // Three bytes stand before the JSON text and are dropped. The rewritten files do not have them,
  // and the unchanged case shows that the checker accepts a file in that form.
  const nlohmann::ordered_json exported = nlohmann::ordered_json::parse(ReadFileText(file).substr(3));
  const nlohmann::ordered_json good = exported.at("VATRates").at(0);
  struct TCase {
    const char* Name;
    // Edits the first record in place; the other records of the file stay as exported.
    std::function<void(nlohmann::ordered_json&)> Change;
    const char* Says;  // what the checker says of the record; null: valid
  };
  // The first case changes nothing. It shows that writing the file again is not itself a reason
  // for rejection, so the failures of the other cases come from their changes.
  const TCase cases[] = {
      {"as exported", [](nlohmann::ordered_json&) {}, nullptr},
      {"an always-present member missing", [](nlohmann::ordered_json& r) { r.erase("svRate"); },
       "'svRate' is a required property"},
      {"a wrong type", [](nlohmann::ordered_json& r) { r["svInclude"] = "yes"; }, "is not of type 'boolean'"},
      {"an unknown member", [](nlohmann::ordered_json& r) { r["svNew"] = 1; }, "svNew"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from a new copy of the export, so the changes do not add up.
    nlohmann::ordered_json document = exported;
    // The assignment yields a reference to the record inside the document, so the change lands
    // there and leaves the saved good record alone.
    c.Change(document["VATRates"][0] = good);
    WriteFileText(file, document.dump());
    const TRun checked = Checker(Quoted(company));
    EXPECT_EQ(checked.Status, c.Says == nullptr ? 0 : 1) << checked.Out << checked.Err;
    if (c.Says != nullptr) {
      // The checker counts records from 1, so index 0 in the array is its record 1.
      EXPECT_NE(checked.Out.find("VATRates_0000001.json: record 1: "), std::string::npos) << checked.Out;
      EXPECT_NE(checked.Out.find(c.Says), std::string::npos) << checked.Out;
    }
  }
}

// A plain file takes the name the schemas folder needs. The records can still be written, so the
// run has to end as a partial success with the reason on the kind's row and leave the file in the
// way untouched.
TEST_F(RecordSchemaFiles, ASchemaThatCannotBeWrittenIsSaidOnItsRow) {
  const std::string folder = Inst.MakeFolder("blocked");
  fs::create_directories(folder + "/DEMO01");
  WriteFileText(folder + "/DEMO01/schemas", "not a folder");
  const std::string settings = Inst.Root() + "/settings.json";
  WriteFileText(settings, R"({"Environment":{"ESN":")" +
                              standin::ReadStandinInstallation(Inst.ProgramsFolder()).ESN +
                              R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],)"
                              R"("ExportOptions":{"ExportFileFormat":"JSON","VATRates":true}})");
  const std::string errors = Inst.Root() + "/errors.csv";
  const TRun run = Cli("export --settings " + Quoted(settings) + " --folder " + Quoted(folder) +
                       " --errors-csv " + Quoted(errors));
  // A schema that could not be written is enough for status 1, although no record failed.
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // Every record is in its file; the row tells why its schema is missing.
  EXPECT_NE(run.Out.find("Export VAT Rates: Partial Success (exported 23, failed 0)"), std::string::npos)
      << run.Out;
  EXPECT_NE(
      run.Out.find("Cannot create folder " + folder + "/DEMO01/schemas - a file of that name is in the way"),
      std::string::npos)
      << run.Out;
  EXPECT_TRUE(fs::is_regular_file(folder + "/DEMO01/VATRates_0000001.json"));
  EXPECT_EQ(ReadFileText(folder + "/DEMO01/schemas"), "not a folder");
  EXPECT_FALSE(fs::exists(errors));  // it lists failed records, and none failed
}

// The files are read back as text and split into rows here, then compared column by column with
// the typed fields: the header by name and order, the rows by their number of values, and date
// columns by the form of each value.
TEST_F(RecordSchemaFiles, CsvHeadersAreTheTypedFieldsAndDateColumnsHoldDates) {
  const std::string folder = Export("CSV", kEveryKind);
  // regex_match has to match the whole value, so a date with a time or other text around it fails.
  const std::regex date(R"(\d{2}/\d{2}/\d{4})");
  std::set<std::string> series;
  int dateValues = 0;
  for (const auto& company : fs::directory_iterator(folder)) {
    for (const auto& file : fs::directory_iterator(company.path())) {
      const std::string name = file.path().filename().string();
      if (name == "datapackage.json" || name == "schemas") continue;
      SCOPED_TRACE(name);
      const std::string type = name.substr(0, name.find_first_of("_."));
      series.insert(type);
      const std::vector<TTableField> fields = CsvTableFields(type);
      std::string text = ReadFileText(file.path().string());
      // Left in place, the byte order mark would become part of the first column's name and the
      // header would not match.
      if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
      std::vector<std::string> lines;
      // Splits the text at CRLF. For "a\r\nb\r\n", six characters long, start goes 0, 3, 6 and the
      // loop ends, so the last line end gives no empty row. If the last row has no line end, end
      // is npos and substr takes all that is left.
      for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
      }
      // The header is read from lines[0] next, so an empty file has to stop the test here.
      ASSERT_FALSE(lines.empty());
      const std::vector<std::string> header = SplitCSVRow(lines[0]);
      std::vector<std::string> names;
      for (const TTableField& field : fields) names.push_back(field.Name);
      EXPECT_EQ(header, names);
      for (std::size_t row = 1; row < lines.size(); ++row) {
        const std::vector<std::string> values = SplitCSVRow(lines[row]);
        // The loop below indexes values by field number, so a row with too few values has to stop
        // the test before it.
        ASSERT_EQ(values.size(), fields.size()) << lines[row];
        for (std::size_t i = 0; i < fields.size(); ++i) {
          // An empty value is allowed in a date column and is not counted.
          if (fields[i].Type != "date" || values[i].empty()) continue;
          ++dateValues;
          EXPECT_TRUE(std::regex_match(values[i], date)) << fields[i].Name << ": " << values[i];
          EXPECT_EQ(fields[i].Format, "%d/%m/%Y");
        }
      }
    }
  }
  // Makes sure the date check has seen real values; with empty date columns it would pass without
  // testing anything.
  EXPECT_GT(dateValues, 100);
  const std::vector<std::string> all = CsvRecordTypes();
  // The set is gathered over all companies, so each series needs a file in at least one of them,
  // not in every one.
  EXPECT_EQ(series, std::set<std::string>(all.begin(), all.end()));
}

}  // namespace
}  // namespace ledgerbeam::testing
