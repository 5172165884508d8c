#pragma once
// The Exchequer toolkit as the program codes against it: the company list, the configuration, opening
// and closing a company, and the data objects of the open company with their navigation protocol.
// A call that fails throws EToolkitError with the toolkit's message text.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "exchequer/FieldName.h"

namespace ledgerbeam {

class EToolkitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Read statuses of the navigation protocol.
using TReadStatus = int;
constexpr TReadStatus rsOK = 0;
constexpr TReadStatus rsKeyNotFound = 4;
constexpr TReadStatus rsEndOfIndex = 9;
inline bool IsNormalEnd(TReadStatus status) {
  return status == rsOK || status == rsKeyNotFound || status == rsEndOfIndex;
}

// An object standing on one record (or a single-record object such as the system setup). Field
// reads give the current record's values; a field the object does not have raises an error naming
// it. Text is the toolkit's string as stored (it may hold NULs and trailing blanks); the view is
// valid until the object moves.
class IToolkitObject {
 public:
  virtual ~IToolkitObject() = default;
  virtual std::string_view Text(const TFieldName& field) = 0;
  virtual std::int64_t Int(const TFieldName& field) = 0;
  virtual double Float(const TFieldName& field) = 0;
  // Whether the object offers an interface version, asked by name ("ITransaction11") or by id.
  virtual bool Supports(std::string_view interfaceNameOrId) = 0;
};

using TKeyPart = std::variant<std::string, std::int64_t>;

// A navigable data object. Asking the toolkit for the same table again returns the same object, so
// a lookup moves the record a loop stands on.
class ITable : public IToolkitObject {
 public:
  virtual int IndexNumber() = 0;
  virtual void SetIndexNumber(int index) = 0;
  virtual TReadStatus ReadFirst() = 0;
  virtual TReadStatus ReadNext() = 0;
  virtual TReadStatus ReadEqual(const std::string& key) = 0;
  virtual TReadStatus ReadGreaterOrEqual(const std::string& key) = 0;
  // The key text of the current index for typed values.
  virtual std::string BuildKey(std::span<const TKeyPart> parts) = 0;
  std::string BuildKey(std::initializer_list<TKeyPart> parts) {
    return BuildKey(std::span(parts.begin(), parts.size()));
  }
  std::string BuildKey(std::string_view code) {
    const TKeyPart part(std::string{code});
    return BuildKey(std::span(&part, 1));
  }
  std::string BuildKey(std::int64_t number) {
    const TKeyPart part(number);
    return BuildKey(std::span(&part, 1));
  }
  virtual void RememberPosition() = 0;
  virtual void ReturnToPosition() = 0;
  // A list belonging to the current record (a stock item's location records, say); the same
  // object each time it is asked for, walked with the same protocol.
  virtual ITable& Child(std::string_view name) = 0;
  // The record the current record belongs to or points at (the stock item of a location record),
  // or a part of the current record offered as an object of its own (a stock item's sales band).
  virtual IToolkitObject& Related(std::string_view name) = 0;
  // The text of the last read of this object that failed (as the toolkit's LastErrorText gives it).
  virtual std::string LastErrorText() { return {}; }
};

// The toolkit's system setup: decimal places, module switches, company details, and its entries.
class ISystemSetup : public IToolkitObject {
 public:
  // The currency entry of a currency number (1 and up); the highest number is the setup's
  // "ssMaxCurrency" field.
  virtual IToolkitObject& Currency(int number) = 0;
  virtual IToolkitObject& VATRate(std::string_view code) = 0;
  // The user-defined field setup of one category: "HeaderCaption1".."HeaderCaption12",
  // "HeaderEnabled1"..., "LineCaption1".."LineCaption10", "LineEnabled1"...
  virtual IToolkitObject& UserFields(int category) = 0;
  virtual IToolkitObject& JobCostingSetup() = 0;
  virtual IToolkitObject& PaperlessSetup() = 0;
};

// The transaction lines object: stands on one line of a transaction (lines are keyed by folio number
// and line number) and computes a line's total.
class ITransactionLines : public ITable {
 public:
  // The current line's total value in the transaction's currency, without VAT. With
  // `afterLineDiscounts` the line, multi-buy and transaction value discounts are taken off; with
  // `settlementMode` 1 a settlement discount of `settlementPercent` per cent is taken off too
  // (mode 0: none).
  virtual double entLineTotal(bool afterLineDiscounts, int settlementMode, double settlementPercent) = 0;
};

enum class TToolkitTable {
  ttCustomers,
  ttSuppliers,
  ttTransactions,
  ttStock,
  ttJobs,
  ttEmployees,
  ttAnalysisCodes,
  ttCostCentres,
  ttDepartments,
  ttGeneralLedger,
  ttLocations,
};

class TLookupMemo;

struct TToolkitCompanyEntry {
  std::string Code, Name, Path, ConnectionString;
};

class IConfiguration {
 public:
  virtual ~IConfiguration() = default;
  virtual std::string DataDirectory() = 0;
  // Raises an error for a directory the toolkit rejects.
  virtual void SetDataDirectory(const std::string& directory) = 0;
  // The two further settings made before every open: a yes/no setting (set to yes) and a number
  // (set to 0). The toolkit may ignore them.
  virtual void SetExclusiveReadMode(bool value) = 0;
  virtual void SetLockRetries(int value) = 0;
};

class IToolkit {
 public:
  virtual ~IToolkit() = default;
  virtual std::string ToolkitVersion() = 0;
  // The registered companies, numbered from 1.
  virtual int CompanyCount() = 0;
  virtual TToolkitCompanyEntry Company(int number) = 0;
  virtual IConfiguration& Configuration() = 0;
  // 0 when the company of the configured data directory was opened.
  virtual int OpenToolkit() = 0;
  virtual std::string LastErrorText() = 0;
  // 1 while a company is open.
  virtual int ToolkitStatus() = 0;
  virtual void CloseToolkit() = 0;

  // Data objects of the open company.
  virtual ITable& Table(TToolkitTable which) = 0;
  virtual ISystemSetup& SystemSetup() = 0;
  // The transaction lines object of the open company (the same object each time).
  virtual ITransactionLines& TransactionLines() {
    throw EToolkitError("The toolkit offers no transaction lines.");
  }

  // What the program remembers of the open company's code lookups (exchequer/LookupMemo.h), or null.
  // OpenExchCompany starts an empty memo for each company it opens and CloseExchToolkit ends it; a
  // toolkit used without them has none, and every code is looked up in its table.
  TLookupMemo* LookupMemo() const { return FLookupMemo.get(); }
  void StartLookupMemo();
  void EndLookupMemo() { FLookupMemo.reset(); }

 private:
  std::shared_ptr<TLookupMemo> FLookupMemo;
};

// Raises an error unless the object offers the interface.
void RequireInterface(IToolkitObject& object, std::string_view interfaceNameOrId);

// A read status other than a normal end (0, 4, 9) is a read that failed, never the end of a list or
// a code that is not there: raises it with its status and the toolkit's text, naming what was read
// ("Cannot read the transaction lines: 22, ...").
void ThrowIfReadFailed(ITable& table, TReadStatus status, std::string_view what);
// Whether a read found its record; a read that failed raises as ThrowIfReadFailed.
inline bool ReadFound(ITable& table, TReadStatus status, std::string_view what) {
  ThrowIfReadFailed(table, status, what);
  return status == rsOK;
}

}  // namespace ledgerbeam
