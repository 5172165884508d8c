#pragma once
// The shape of a record type, learnt from its builder: the probe runs the builder over a toolkit of
// its own that answers every field, finds one element in every list and every looked-up code (or
// none), and offers or withholds every interface, under every option on and off, and merges the
// records built into one tree: each member in record order with the kinds of value it held, its
// text and number forms, whether every record has it, and what its presence depends on.
//
// Nothing is written by hand about a member, so a member a builder adds reaches the shape with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// An option of a record type: what the builder is given on or off.
struct TProbeOption {
  const char* Key;        // the settings file's member, or null for a choice the user does not make
  const char* Condition;  // "with the option ..." as said of a member present only with it
};

// Runs a builder with the options on or off, in the order of the record type's options.
using TProbeBuild = std::function<void(IToolkit& toolkit, TJsonObject& record, const std::vector<bool>& on)>;

struct TMemberShape;

// One value of the record (the record itself, a member, the elements of an array).
struct TValueShape {
  bool Null = false, Boolean = false, Integer = false, Number = false, String = false, Object = false,
       Array = false;
  // Strings: a date text of the export's form, a time text ("hh:mm:ss"), or another non-empty text.
  bool DateText = false, TimeText = false, OtherText = false;
  // Numbers that were not whole: how many decimal places they showed.
  std::set<int> DecimalPlaces;
  // Objects: the members in record order, and how many objects were merged (in the runs with every
  // option on and every interface offered: Base...).
  std::vector<TMemberShape> Members;
  int Instances = 0, BaseInstances = 0;
  // Arrays: the shape of their elements (null while no element was seen).
  std::unique_ptr<TValueShape> Items;

  TMemberShape* Member(std::string_view name);
  const TMemberShape* Member(std::string_view name) const;
  // A string that is always a date of the export's form or empty.
  bool IsDate() const { return String && DateText && !OtherText && !TimeText; }
  bool IsTime() const { return String && TimeText; }
};

struct TMemberShape {
  std::string Name;
  TValueShape Value;
  int Present = 0, BasePresent = 0;
  // The probe's bookkeeping: the runs (by number) with every interface offered that had it, with
  // every option on (the base) and off, and the last pass that saw it.
  std::uint64_t BaseRuns = 0, OffRuns = 0;
  int SeenInPass = -1;
  // The conditions under which it is present ("with the option ...", "when the toolkit offers ...").
  std::vector<std::string> Conditions;
  // Whether every record (every object holding it) has it.
  bool Required(const TValueShape& parent) const { return Present == parent.Instances; }
  // Whether, all options on and all interfaces offered, some records lack it.
  bool DependsOnValues(const TValueShape& parent) const { return BasePresent < parent.BaseInstances; }
};

// Learns the shape of the records a builder makes. The forms are those of the export's regional
// settings at the time of the call. Raises std::logic_error when the builder cannot build a record
// over the probe's toolkit at all.
TValueShape ProbeRecordShape(const TProbeBuild& build, const std::vector<TProbeOption>& options);

}  // namespace ledgerbeam
