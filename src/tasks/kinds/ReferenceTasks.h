#pragma once
// The reference lists: cost centres and departments, G/L accounts, locations, currencies, employees
// and analysis codes.
#include "tasks/RecordExportTask.h"

namespace ledgerbeam {

// A task that walks one toolkit table in key order (index 0).
class TNavigatedTableTask : public TRecordExportTask {
 protected:
  virtual TToolkitTable Table() const = 0;
  virtual const char* TableInterface() const = 0;
  TReadStatus OpenSource() override;
  TReadStatus Advance() override { return FTable->ReadNext(); }
  bool HasRecordObject() const override { return FTable != nullptr; }
  ITable& Current() { return *FTable; }

 private:
  ITable* FTable = nullptr;
};

class TExportCostCentresDepartments : public TNavigatedTableTask {
 public:
  void SetCodeType(TCostCentreDepartment value) { FCodeType = value; }

 protected:
  TToolkitTable Table() const override;
  const char* TableInterface() const override { return "{DE2CBE2F-7505-4D1D-8BB2-F8979058FD53}"; }
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override;

 private:
  TCostCentreDepartment FCodeType = cdCostCentre;
};

class TExportGLAccounts : public TNavigatedTableTask {
 protected:
  TToolkitTable Table() const override { return TToolkitTable::ttGeneralLedger; }
  const char* TableInterface() const override { return "{1C00B703-5FC3-4F19-998C-053087928CC3}"; }
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override;
};

class TExportLocations : public TNavigatedTableTask {
 protected:
  TToolkitTable Table() const override { return TToolkitTable::ttLocations; }
  const char* TableInterface() const override { return "{D87F9DCD-3FA7-4155-9B82-3F970C1365F7}"; }
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override;
};

class TExportEmployees : public TNavigatedTableTask {
 protected:
  TToolkitTable Table() const override { return TToolkitTable::ttEmployees; }
  const char* TableInterface() const override { return "{88A1ABC5-163E-406D-A2D9-9931691275D0}"; }
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override { return DescribeRecord(); }
};

class TExportAnalysisCodes : public TNavigatedTableTask {
 protected:
  TToolkitTable Table() const override { return TToolkitTable::ttAnalysisCodes; }
  const char* TableInterface() const override { return "{A9F525A3-6644-4B0C-996C-8E4EE09E2BB5}"; }
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override { return DescribeRecord(); }
};

// Currencies 1 up to the highest currency number of the system setup, read anew before each one.
// The position is the currency number.
class TExportCurrencies : public TFixedListTask {
 protected:
  int FirstPosition() const override { return 1; }
  bool KeysRemain() override;
  IToolkitObject& EntryAt(int position) override;
  std::string DescribeRecord() override;
  void BuildRecord(TJsonObject& record) override;
  std::string KeyText() override;

 private:
  std::int64_t FHighestReported = 0;  // the highest currency number the row was told to expect
};

}  // namespace ledgerbeam
