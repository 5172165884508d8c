#pragma once
// Shared by the record builder tests: small helpers to look at built records, and a fixture with a
// demo installation.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchequer/Exchequer.h"
#include "records/JsonTextWriter.h"
#include "records/JsonValue.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {

// The records built from every record of a table, in key order.
inline std::vector<TJsonObject> ObjectsOf(ITable& table, const std::function<void(TJsonObject&)>& build) {
  std::vector<TJsonObject> objects;
  table.SetIndexNumber(0);
  for (TReadStatus status = table.ReadFirst(); status == rsOK; status = table.ReadNext()) {
    build(objects.emplace_back(TJsonValue::Object()));
  }
  return objects;
}

// Their compact JSON texts.
inline std::vector<std::string> RecordsOf(ITable& table, const std::function<void(TJsonObject&)>& build) {
  std::vector<std::string> texts;
  for (const TJsonObject& o : ObjectsOf(table, build)) texts.push_back(JsonTextOf(o));
  return texts;
}

inline std::vector<std::string> KeysOf(const TJsonObject& o) {
  std::vector<std::string> keys;
  for (const TJsonMember& m : o.Members()) keys.emplace_back(m.Key.Text());
  return keys;
}

// The text of a member (string or number text), or "<absent>".
inline std::string ValueOf(const TJsonObject& o, std::string_view key) {
  const TJsonValue* v = o.Find(key);
  if (v == nullptr) return "<absent>";
  switch (v->Kind()) {
    case TJsonKind::jkTrue:
      return "true";
    case TJsonKind::jkFalse:
      return "false";
    case TJsonKind::jkNull:
      return "null";
    case TJsonKind::jkNumber: {
      std::string text;
      AppendJsonNumber(text, *v);
      return text;
    }
    default:
      return v->Text();
  }
}

// A toolkit with a company of the installation that EXCHEQUER_HOME points at open.
inline std::shared_ptr<IToolkit> OpenDemoCompany(const std::string& company = "DEMO01") {
  std::string error;
  std::shared_ptr<IToolkit> toolkit = CreateExchToolkit(error);
  if (!toolkit) throw std::runtime_error("no toolkit: " + error);
  if (!ReadExchCompanies(toolkit, error)) throw std::runtime_error("no companies: " + error);
  if (!OpenExchCompany(toolkit.get(), company, error))
    throw std::runtime_error("cannot open " + company + ": " + error);
  return toolkit;
}

// A demo installation whose company rows a test changes before opening the company.
class TRecordTest : public ::testing::Test {
 protected:
  // The demo company DEMO01, its database open for writing until the company is opened.
  standin::TCompanyDatabase& Database() { return *FDatabase; }
  void Execute(const std::string& sql) { FDatabase->Execute(sql); }

  // Opens DEMO01 (withheld interface versions are read now).
  IToolkit& OpenCompany() {
    FDatabase.reset();
    FToolkit = OpenDemoCompany();
    return *FToolkit;
  }

  TTestInstallation FInstallation{1};
  std::unique_ptr<standin::TCompanyDatabase> FDatabase = FInstallation.CompanyDatabase(0);
  std::shared_ptr<IToolkit> FToolkit;
};

}  // namespace ledgerbeam::testing
