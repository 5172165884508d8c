#include "records/SchemaProbe.h"

#include <deque>
#include <map>
#include <stdexcept>

#include "common/Conventions.h"
#include "records/JsonTextWriter.h"

namespace ledgerbeam {
namespace {

// What every field, read and interface question answers in one run.
struct TProbeAnswers {
  std::int64_t Int = 0;
  std::string Text;
  // More decimals than any rounding keeps, so a rounded value shows its places.
  double Float = 1.2345678912;
  bool LookupsFind = true;
  // Interfaces: all offered, or all withheld but the required ones, or one withheld.
  bool WithholdAll = false;
  std::string Withheld;
  std::set<std::string, std::less<>> Required;
  std::set<std::string, std::less<>> Asked;
  std::string LastRefused;

  bool Offers(std::string_view name) {
    Asked.emplace(name);
    if (Required.count(name) != 0) return true;
    if (!WithholdAll && name != Withheld) return true;
    LastRefused = name;
    return false;
  }
};

class TProbeObjects;

template <class Interface>
class TProbeValues : public Interface {
 public:
  explicit TProbeValues(TProbeObjects& objects);
  std::string_view Text(const TFieldName&) override;
  std::int64_t Int(const TFieldName&) override;
  double Float(const TFieldName&) override;
  bool Supports(std::string_view name) override;

 protected:
  TProbeObjects& FObjects;
};

// A list, a looked-up table or a part of a record: every walk finds one record, a lookup finds its
// record or none as the answers say.
template <class Interface>
class TProbeTableOf : public TProbeValues<Interface> {
 public:
  using TProbeValues<Interface>::TProbeValues;
  int IndexNumber() override { return FIndex; }
  void SetIndexNumber(int index) override { FIndex = index; }
  TReadStatus ReadFirst() override { return rsOK; }
  TReadStatus ReadNext() override { return rsEndOfIndex; }
  TReadStatus ReadEqual(const std::string&) override;
  TReadStatus ReadGreaterOrEqual(const std::string&) override { return rsOK; }
  std::string BuildKey(std::span<const TKeyPart>) override { return "key"; }
  void RememberPosition() override {}
  void ReturnToPosition() override {}
  ITable& Child(std::string_view name) override;
  IToolkitObject& Related(std::string_view name) override { return Child(name); }

 private:
  int FIndex = 0;
  std::map<std::string, ITable*, std::less<>> FChildren;
};

using TProbeTable = TProbeTableOf<ITable>;

class TProbeLines : public TProbeTableOf<ITransactionLines> {
 public:
  using TProbeTableOf<ITransactionLines>::TProbeTableOf;
  double entLineTotal(bool, int, double) override { return Float(TFieldName("entLineTotal")); }
};

class TProbeSetup : public TProbeValues<ISystemSetup> {
 public:
  using TProbeValues<ISystemSetup>::TProbeValues;
  IToolkitObject& Currency(int) override { return FEntry; }
  IToolkitObject& VATRate(std::string_view) override { return FEntry; }
  IToolkitObject& UserFields(int) override { return FEntry; }
  IToolkitObject& JobCostingSetup() override { return FEntry; }
  IToolkitObject& PaperlessSetup() override { return FEntry; }

 private:
  TProbeValues<IToolkitObject> FEntry{FObjects};
};

// The answers and every object made for them.
class TProbeObjects {
 public:
  TProbeAnswers Answers;
  ITable& NewTable() { return *FTables.emplace_back(std::make_unique<TProbeTable>(*this)); }

 private:
  std::deque<std::unique_ptr<TProbeTable>> FTables;
};

template <class Interface>
TProbeValues<Interface>::TProbeValues(TProbeObjects& objects) : FObjects(objects) {}
template <class Interface>
std::string_view TProbeValues<Interface>::Text(const TFieldName&) {
  return FObjects.Answers.Text;
}
template <class Interface>
std::int64_t TProbeValues<Interface>::Int(const TFieldName&) {
  return FObjects.Answers.Int;
}
template <class Interface>
double TProbeValues<Interface>::Float(const TFieldName&) {
  return FObjects.Answers.Float;
}
template <class Interface>
bool TProbeValues<Interface>::Supports(std::string_view name) {
  return FObjects.Answers.Offers(name);
}
template <class Interface>
TReadStatus TProbeTableOf<Interface>::ReadEqual(const std::string&) {
  return this->FObjects.Answers.LookupsFind ? rsOK : rsKeyNotFound;
}
template <class Interface>
ITable& TProbeTableOf<Interface>::Child(std::string_view name) {
  auto found = FChildren.find(name);
  if (found == FChildren.end())
    found = FChildren.emplace(std::string(name), &this->FObjects.NewTable()).first;
  return *found->second;
}

class TProbeToolkit : public IToolkit {
 public:
  TProbeObjects Objects;
  std::string ToolkitVersion() override { return "probe"; }
  int CompanyCount() override { return 0; }
  TToolkitCompanyEntry Company(int) override { throw EToolkitError("The probe has no companies."); }
  IConfiguration& Configuration() override { throw EToolkitError("The probe has no configuration."); }
  int OpenToolkit() override { return 0; }
  std::string LastErrorText() override { return {}; }
  int ToolkitStatus() override { return 1; }
  void CloseToolkit() override {}
  ITable& Table(TToolkitTable which) override {
    ITable*& table = FTables[static_cast<int>(which)];
    if (table == nullptr) table = &Objects.NewTable();
    return *table;
  }
  ISystemSetup& SystemSetup() override { return FSetup; }
  ITransactionLines& TransactionLines() override { return FLines; }

 private:
  std::map<int, ITable*> FTables;
  TProbeSetup FSetup{Objects};
  TProbeLines FLines{Objects};
};

// The texts that show a form: a stored date and time, as the export writes them.
struct TForms {
  std::string StoredDate = "20240229", StoredTime = "123456";
  std::string Date = ExchDateToText(StoredDate), Time = ExchTimeToText(StoredTime);
};

// Number text of a whole number (no point, no exponent).
bool WholeNumberText(std::string_view text) {
  return text.find_first_of(".eEin") == std::string_view::npos;
}

int DecimalPlacesOf(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return 0;
  const std::size_t end = text.find_first_of("eE", point);
  return static_cast<int>((end == std::string_view::npos ? text.size() : end) - point - 1);
}

// Where a run stands: its number among the runs with every interface offered and every option on
// (Base) or off (Off); -1 for any other run.
struct TRunNo {
  int Base = -1, Off = -1;
};

void Merge(TValueShape& shape, const TJsonValue& value, const TForms& forms, TRunNo run);

// The place of a member in the shape, looked for first where the record's order puts it.
std::size_t FindMember(const TValueShape& shape, std::string_view name, std::size_t expected) {
  const std::size_t count = shape.Members.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = (expected + i) % count;
    if (shape.Members[at].Name == name) return at;
  }
  return count;
}

void MergeObject(TValueShape& shape, const TJsonValue& value, const TForms& forms, TRunNo run) {
  ++shape.Instances;
  if (run.Base >= 0) ++shape.BaseInstances;
  // Members new to the shape go after the member before them in this record.
  std::size_t next = 0;
  for (const TJsonMember& member : value.Members()) {
    const std::string_view name = member.Key.Text();
    std::size_t at = FindMember(shape, name, next);
    if (at == shape.Members.size()) {
      at = std::min(next, shape.Members.size());
      shape.Members.insert(shape.Members.begin() + static_cast<std::ptrdiff_t>(at), TMemberShape{});
      shape.Members[at].Name = std::string(name);
    }
    TMemberShape& m = shape.Members[at];
    ++m.Present;
    if (run.Base >= 0) {
      ++m.BasePresent;
      m.BaseRuns |= std::uint64_t{1} << run.Base;
    }
    if (run.Off >= 0) m.OffRuns |= std::uint64_t{1} << run.Off;
    Merge(m.Value, member.Value, forms, run);
    next = at + 1;
  }
}

void Merge(TValueShape& shape, const TJsonValue& value, const TForms& forms, TRunNo run) {
  switch (value.Kind()) {
    case TJsonKind::jkNull:
      shape.Null = true;
      break;
    case TJsonKind::jkFalse:
    case TJsonKind::jkTrue:
      shape.Boolean = true;
      break;
    case TJsonKind::jkNumber: {
      // Told apart by the text the files show.
      thread_local std::string text;
      text.clear();
      AppendJsonNumber(text, value);
      if (WholeNumberText(text)) {
        shape.Integer = true;
      } else {
        shape.Number = true;
        shape.DecimalPlaces.insert(DecimalPlacesOf(text));
      }
      break;
    }
    case TJsonKind::jkString:
      shape.String = true;
      if (value.Text() == forms.Date)
        shape.DateText = true;
      else if (value.Text() == forms.Time)
        shape.TimeText = true;
      else if (!value.Text().empty())
        shape.OtherText = true;
      break;
    case TJsonKind::jkObject:
      shape.Object = true;
      MergeObject(shape, value, forms, run);
      break;
    case TJsonKind::jkArray:
      shape.Array = true;
      for (const TJsonValue& item : value.Items()) {
        if (!shape.Items) shape.Items = std::make_unique<TValueShape>();
        Merge(*shape.Items, item, forms, run);
      }
      break;
  }
}

// Marks the members of a record (all in the shape already) as seen in a pass.
void MarkSeen(TValueShape& shape, const TJsonValue& value, int pass) {
  if (value.IsObject()) {
    std::size_t next = 0;
    for (const TJsonMember& member : value.Members()) {
      const std::size_t at = FindMember(shape, member.Key.Text(), next);
      if (at == shape.Members.size()) continue;
      shape.Members[at].SeenInPass = pass;
      MarkSeen(shape.Members[at].Value, member.Value, pass);
      next = at + 1;
    }
  } else if (value.IsArray() && shape.Items) {
    for (const TJsonValue& item : value.Items()) MarkSeen(*shape.Items, item, pass);
  }
}

// Gives a condition to the members that the compared runs (`runs` of the base runs, or with
// `off` of the runs with every option off) had and the pass did not see; below a member missing
// itself nothing is said (the condition is said of that one).
void Attribute(TValueShape& shape, std::uint64_t runs, bool off, int pass, const std::string& condition) {
  for (TMemberShape& m : shape.Members) {
    if (((off ? m.OffRuns : m.BaseRuns) & runs) == 0) continue;
    if (m.SeenInPass != pass) {
      m.Conditions.push_back(condition);
      continue;
    }
    Attribute(m.Value, runs, off, pass, condition);
    if (m.Value.Items) Attribute(*m.Value.Items, runs, off, pass, condition);
  }
}

class TProbe {
 public:
  explicit TProbe(const TProbeBuild& build) : FBuild(build) {}

  // Builds the record under every set of answers: `each(k, record)` for the k-th set whose record
  // could be built (with one interface withheld, a record that needs it cannot).
  template <class TEach>
  void RunAll(const std::vector<bool>& on, bool withholdAll, const std::string& withheld, TEach each) {
    static const std::int64_t kInts[] = {0, 1, 2, 4, 5, 8, 22, 24, 99};
    const std::string texts[] = {"", FForms.StoredDate, FForms.StoredTime};
    static_assert(std::size(kInts) * 3 * 2 <= 64, "the runs are told apart by the bits of a 64-bit set");
    TProbeAnswers& a = FToolkit.Objects.Answers;
    a.WithholdAll = withholdAll;
    a.Withheld = withheld;
    std::size_t k = 0;
    for (const std::int64_t i : kInts)
      for (const std::string& text : texts)
        for (const bool find : {true, false}) {
          a.Int = i;
          a.Text = text;
          a.LookupsFind = find;
          if (RunOnce(on)) each(k, FRecord);
          ++k;
        }
  }
  const TForms& Forms() const { return FForms; }
  const std::set<std::string, std::less<>>& Asked() const { return FToolkit.Objects.Answers.Asked; }

 private:
  bool RunOnce(const std::vector<bool>& on) {
    TProbeAnswers& a = FToolkit.Objects.Answers;
    // Withholding all: the interfaces the record cannot do without are offered, as found.
    a.Required.clear();
    while (true) {
      FRecord.Clear();
      a.LastRefused.clear();
      try {
        FBuild(FToolkit, FRecord, on);
        return true;
      } catch (const EToolkitError& e) {
        // Only a withheld interface the builder requires can fail a build here.
        if (a.LastRefused.empty() || a.Required.count(a.LastRefused) != 0)
          throw std::logic_error(std::string("The schema probe cannot build the record: ") + e.what());
        if (!a.WithholdAll) return false;
        a.Required.insert(a.LastRefused);
      }
    }
  }

  const TProbeBuild& FBuild;
  TProbeToolkit FToolkit;
  TForms FForms;
  TJsonValue FRecord = TJsonValue::Object();
};

}  // namespace

TMemberShape* TValueShape::Member(std::string_view name) {
  for (TMemberShape& m : Members)
    if (m.Name == name) return &m;
  return nullptr;
}

const TMemberShape* TValueShape::Member(std::string_view name) const {
  return const_cast<TValueShape*>(this)->Member(name);
}

TValueShape ProbeRecordShape(const TProbeBuild& build, const std::vector<TProbeOption>& options) {
  TProbe probe(build);
  TValueShape shape;
  const std::vector<bool> allOn(options.size(), true), allOff(options.size(), false);
  // Every option on and off, every interface offered and withheld; the base runs (every option on,
  // every interface offered) first, so that the members come in the order of the fullest records.
  const auto number = [](std::size_t k) { return static_cast<int>(k); };
  probe.RunAll(allOn, false, {}, [&](std::size_t k, const TJsonValue& r) {
    Merge(shape, r, probe.Forms(), {number(k), -1});
  });
  const auto merge = [&](std::size_t, const TJsonValue& r) { Merge(shape, r, probe.Forms(), {}); };
  probe.RunAll(allOn, true, {}, merge);
  probe.RunAll(allOff, false, {}, [&](std::size_t k, const TJsonValue& r) {
    Merge(shape, r, probe.Forms(), {-1, number(k)});
  });
  probe.RunAll(allOff, true, {}, merge);

  // What each option and each interface brings: the members of the base records that no record
  // built under the same answers has without it. An interface that fails every record with every
  // option on (an option's members need it) is compared with every option off.
  int pass = 0;
  const auto attribute = [&](const std::vector<bool>& on, const std::string& withheld,
                             const std::string& condition) {
    for (const bool off : {false, true}) {
      std::uint64_t runs = 0;
      ++pass;
      probe.RunAll(off ? allOff : on, false, withheld, [&](std::size_t k, const TJsonValue& record) {
        runs |= std::uint64_t{1} << k;
        MarkSeen(shape, record, pass);
      });
      if (runs != 0 || withheld.empty()) {
        Attribute(shape, runs, off, pass, condition);
        return;
      }
    }
  };
  for (std::size_t i = 0; i < options.size(); ++i) {
    std::vector<bool> on = allOn;
    on[i] = false;
    attribute(on, {}, options[i].Condition);
  }
  const std::set<std::string, std::less<>> asked = probe.Asked();
  for (const std::string& name : asked) attribute(allOn, name, "when the toolkit offers " + name);
  return shape;
}

}  // namespace ledgerbeam
