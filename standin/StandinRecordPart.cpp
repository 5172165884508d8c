/*
 * Maps a part's field to the prefixed field of its record, creating the name on first use.
 */
#include "standin/StandinRecordPart.h"

namespace ledgerbeam::standin {

const TFieldName& TStandinRecordPart::Column(const TFieldName& field) {
  const auto id = static_cast<std::size_t>(field.Id());
  if (id >= FColumns.size()) FColumns.resize(id + 1);
  // Holding a pointer keeps returned references valid when the vector grows.
  if (!FColumns[id]) FColumns[id] = std::make_unique<TFieldName>(FPrefix + std::string(field.Name()));
  return *FColumns[id];
}

}  // namespace ledgerbeam::standin
