#pragma once
// A stand-in toolkit for the record builder fuzzer: every field, status and interface answer comes
// from the fuzz input. Text views live until their object moves (as the toolkit promises, and no
// longer, so a builder that keeps one across a move reads freed memory); lists end after a few
// records; a field read fails now and then with the toolkit's error.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchequer/Toolkit.h"

namespace ledgerbeam::fuzz {

// What all objects of one run share: the input and the objects made so far.
struct TFuzzSource {
  explicit TFuzzSource(FuzzedDataProvider& input) : Input(input) {}
  FuzzedDataProvider& Input;
  int Reads = 0;  // navigation calls of the run, all tables together
  std::deque<std::unique_ptr<IToolkitObject>> Objects;

  template <class T>
  T& Make() {
    auto object = std::make_unique<T>(*this);
    T& ref = *object;
    Objects.push_back(std::move(object));
    return ref;
  }
};

// Field values from the input, for any of the toolkit's object interfaces.
template <class Interface>
class TFuzzValues : public Interface {
 public:
  explicit TFuzzValues(TFuzzSource& source) : FSource(source) {}

  std::string_view Text(const TFieldName& field) override {
    MaybeFail(field);
    std::string& text = FTexts.emplace_back();
    switch (FSource.Input.ConsumeIntegralInRange(0, 7)) {
      case 0:
        break;
      case 1:
        text = "20240229";
        break;
      case 2:
        text = "123456";
        break;
      case 3:
        text = "A1   ";
        break;
      default:
        text = FSource.Input.ConsumeRandomLengthString(40);
    }
    return text;
  }
  std::int64_t Int(const TFieldName& field) override {
    MaybeFail(field);
    switch (FSource.Input.ConsumeIntegralInRange(0, 3)) {
      case 0:
        return FSource.Input.ConsumeIntegralInRange<std::int64_t>(0, 3);
      case 1:
        return FSource.Input.ConsumeIntegralInRange<std::int64_t>(-2, 40);
      default:
        return FSource.Input.ConsumeIntegral<std::int64_t>();
    }
  }
  double Float(const TFieldName& field) override {
    MaybeFail(field);
    switch (FSource.Input.ConsumeIntegralInRange(0, 3)) {
      case 0:
        return 0;
      case 1:
        return static_cast<double>(FSource.Input.ConsumeIntegral<std::int32_t>()) / 1000.0;
      default:
        return FSource.Input.ConsumeFloatingPoint<double>();
    }
  }
  bool Supports(std::string_view) override { return FSource.Input.ConsumeIntegralInRange(0, 3) != 0; }

 protected:
  // The object moves: the texts it gave are gone.
  void Moved() { FTexts.clear(); }
  TFuzzSource& FSource;

 private:
  void MaybeFail(const TFieldName& field) {
    if (FSource.Input.ConsumeIntegral<std::uint8_t>() == 0xA5)
      throw EToolkitError("The toolkit could not read " + std::string(field.Name()) + ".");
  }
  std::deque<std::string> FTexts;
};

using TFuzzObject = TFuzzValues<IToolkitObject>;

// A navigable object: reads move it and answer statuses from the input.
template <class Interface>
class TFuzzTableOf : public TFuzzValues<Interface> {
 public:
  using TFuzzValues<Interface>::TFuzzValues;

  int IndexNumber() override { return FIndex; }
  void SetIndexNumber(int index) override { FIndex = index; }
  TReadStatus ReadFirst() override { return Move(); }
  TReadStatus ReadNext() override { return Move(); }
  TReadStatus ReadEqual(const std::string&) override { return Move(); }
  TReadStatus ReadGreaterOrEqual(const std::string&) override { return Move(); }
  std::string BuildKey(std::span<const TKeyPart> parts) override {
    std::string key;
    for (const TKeyPart& part : parts)
      key += std::holds_alternative<std::string>(part) ? std::get<std::string>(part)
                                                       : std::to_string(std::get<std::int64_t>(part));
    return key;
  }
  void RememberPosition() override {}
  void ReturnToPosition() override { this->Moved(); }
  ITable& Child(std::string_view name) override;
  IToolkitObject& Related(std::string_view name) override {
    auto& related = FRelated[std::string(name)];
    if (related == nullptr) related = &this->FSource.template Make<TFuzzObject>();
    return *related;
  }

 private:
  TReadStatus Move() {
    this->Moved();
    // Every walk ends: a run makes at most 48 moves, and an input that has run out ends them.
    if (++this->FSource.Reads > 48 || this->FSource.Input.remaining_bytes() == 0) return rsEndOfIndex;
    switch (this->FSource.Input.ConsumeIntegralInRange(0, 7)) {
      case 0:
        return rsEndOfIndex;
      case 1:
        return rsKeyNotFound;
      case 2:
        return 22;  // a status that is no normal end
      default:
        return rsOK;
    }
  }

  int FIndex = 0;
  std::map<std::string, ITable*> FChildren;
  std::map<std::string, IToolkitObject*> FRelated;
};

using TFuzzTable = TFuzzTableOf<ITable>;

template <class Interface>
ITable& TFuzzTableOf<Interface>::Child(std::string_view name) {
  auto& child = FChildren[std::string(name)];
  if (child == nullptr) child = &this->FSource.template Make<TFuzzTable>();
  return *child;
}

class TFuzzLines : public TFuzzTableOf<ITransactionLines> {
 public:
  using TFuzzTableOf<ITransactionLines>::TFuzzTableOf;
  double entLineTotal(bool, int, double) override {
    static const TFieldName kTotal("entLineTotal");
    return Float(kTotal);
  }
};

class TFuzzSetup : public TFuzzValues<ISystemSetup> {
 public:
  using TFuzzValues<ISystemSetup>::TFuzzValues;
  IToolkitObject& Currency(int number) override { return Entry("Currency" + std::to_string(number)); }
  IToolkitObject& VATRate(std::string_view code) override { return Entry("VAT" + std::string(code)); }
  IToolkitObject& UserFields(int category) override { return Entry("UserFields" + std::to_string(category)); }
  IToolkitObject& JobCostingSetup() override { return Entry("JobCosting"); }
  IToolkitObject& PaperlessSetup() override { return Entry("Paperless"); }

 private:
  IToolkitObject& Entry(const std::string& name) {
    auto& entry = FEntries[name];
    if (entry == nullptr) entry = &FSource.Make<TFuzzObject>();
    return *entry;
  }
  std::map<std::string, IToolkitObject*> FEntries;
};

class TFuzzConfiguration : public IConfiguration {
 public:
  std::string DataDirectory() override { return FDirectory; }
  void SetDataDirectory(const std::string& directory) override { FDirectory = directory; }
  void SetExclusiveReadMode(bool) override {}
  void SetLockRetries(int) override {}

 private:
  std::string FDirectory;
};

class TFuzzToolkit : public IToolkit {
 public:
  explicit TFuzzToolkit(FuzzedDataProvider& input)
      : FSource(input), FSetup(FSource.Make<TFuzzSetup>()), FLines(FSource.Make<TFuzzLines>()) {}
  std::string ToolkitVersion() override { return "fuzz"; }
  int CompanyCount() override { return 0; }
  TToolkitCompanyEntry Company(int) override { throw EToolkitError("No companies."); }
  IConfiguration& Configuration() override { return FConfiguration; }
  int OpenToolkit() override { return 0; }
  std::string LastErrorText() override { return {}; }
  int ToolkitStatus() override { return 1; }
  void CloseToolkit() override {}
  ITable& Table(TToolkitTable which) override {
    auto& table = FTables[static_cast<int>(which)];
    if (table == nullptr) table = &FSource.Make<TFuzzTable>();
    return *table;
  }
  ISystemSetup& SystemSetup() override { return FSetup; }
  ITransactionLines& TransactionLines() override { return FLines; }

 private:
  TFuzzSource FSource;
  TFuzzConfiguration FConfiguration;
  TFuzzSetup& FSetup;
  TFuzzLines& FLines;
  std::map<int, ITable*> FTables;
};

}  // namespace ledgerbeam::fuzz
