/*
 * Puts a single cursor behind the transaction lines interface. Calls for reading, keys and
 * positions pass straight to that cursor, and entLineTotal works on the line it stands on, so the
 * usual order is to read a line and then ask for its total.
 */
#pragma once
// The stand-in's transaction lines object: the lines table walked with the usual protocol, and the
// line total function.
#include "exchequer/Toolkit.h"
#include "standin/StandinCursor.h"

namespace ledgerbeam::standin {

// Holds the cursor as a member and forwards to it, so a call added to the table interface needs a
// forwarding line here too.
class TStandinTransactionLines : public ITransactionLines {
 public:
  explicit TStandinTransactionLines(TStandinCompany& company);

  std::string_view Text(const TFieldName& field) override { return FLines.Text(field); }
  std::int64_t Int(const TFieldName& field) override { return FLines.Int(field); }
  double Float(const TFieldName& field) override { return FLines.Float(field); }
  bool Supports(std::string_view interfaceNameOrId) override { return FLines.Supports(interfaceNameOrId); }
  int IndexNumber() override { return FLines.IndexNumber(); }
  void SetIndexNumber(int index) override { FLines.SetIndexNumber(index); }
  TReadStatus ReadFirst() override { return FLines.ReadFirst(); }
  TReadStatus ReadNext() override { return FLines.ReadNext(); }
  TReadStatus ReadEqual(const std::string& key) override { return FLines.ReadEqual(key); }
  TReadStatus ReadGreaterOrEqual(const std::string& key) override { return FLines.ReadGreaterOrEqual(key); }
  // Overriding one BuildKey hides the base class's other overloads; the using declaration below
  // brings them back.
  std::string BuildKey(std::span<const TKeyPart> parts) override { return FLines.BuildKey(parts); }
  using ITable::BuildKey;
  void RememberPosition() override { FLines.RememberPosition(); }
  void ReturnToPosition() override { FLines.ReturnToPosition(); }
  ITable& Child(std::string_view name) override { return FLines.Child(name); }
  IToolkitObject& Related(std::string_view name) override { return FLines.Related(name); }
  std::string LastErrorText() override { return FLines.LastErrorText(); }

  // A failed or missing read beforehand leaves no line to value. Settlement is deducted for mode 1
  // alone.
  double entLineTotal(bool afterLineDiscounts, int settlementMode, double settlementPercent) override;

 private:
  // Built on the company passed to the constructor, so this object must be destroyed before that
  // company is.
  TStandinCursor FLines;
};

}  // namespace ledgerbeam::standin
