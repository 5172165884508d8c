#pragma once
// A part of a record that the toolkit offers as an object of its own (a stock item's sales band):
// its fields are columns of the record's own row, named with a prefix ("stBandA_stPrice").
#include <memory>
#include <string>
#include <vector>

#include "exchequer/Toolkit.h"

namespace ledgerbeam::standin {

class TStandinRecordPart : public IToolkitObject {
 public:
  TStandinRecordPart(IToolkitObject& record, std::string prefix)
      : FRecord(record), FPrefix(std::move(prefix)) {}

  std::string_view Text(const TFieldName& field) override { return FRecord.Text(Column(field)); }
  std::int64_t Int(const TFieldName& field) override { return FRecord.Int(Column(field)); }
  double Float(const TFieldName& field) override { return FRecord.Float(Column(field)); }
  bool Supports(std::string_view interfaceNameOrId) override { return FRecord.Supports(interfaceNameOrId); }

 private:
  // The record's field of a part field, named once per field.
  const TFieldName& Column(const TFieldName& field);

  IToolkitObject& FRecord;
  std::string FPrefix;
  std::vector<std::unique_ptr<TFieldName>> FColumns;  // by the part field's id
};

}  // namespace ledgerbeam::standin
