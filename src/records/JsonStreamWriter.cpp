/*
 * Writes a growing JSON record in pieces, so that a long list inside it can be emptied while the
 * record is still being built. WriteFinished brings the text up to the end of that list and drops
 * its items; Finish writes the rest. The frames, one per container still open in the text, carry
 * the position between calls, so entries already written must not be changed or moved.
 */
#include "records/JsonStreamWriter.h"

#include "records/JsonTextWriter.h"

namespace ledgerbeam {
namespace {

std::size_t EntryCount(const TJsonValue& value) {
  return value.IsObject() ? value.MemberCount() : value.Items().size();
}

// `held` counts from the first entry still in memory, so it must be below EntryCount.
const TJsonValue& EntryAt(const TJsonValue& value, std::size_t held) {
  return value.IsObject() ? value.Members()[held].Value : value.Items()[held];
}

bool IsContainer(const TJsonValue& value) {
  return value.IsObject() || value.IsArray();
}

// The comma before an entry that is not the first and, in an object, the member's name.
void AppendEntryStart(std::string& out, const TJsonValue& value, std::size_t held, std::size_t number) {
  // Uses the number in the whole text, not the held index: after 3 dropped items the next has
  // index 0 but number 3 and needs its comma.
  if (number > 0) out.push_back(',');
  if (value.IsObject()) {
    AppendJsonMemberName(out, value.Members()[held].Key);
    out.push_back(':');
  }
}

}  // namespace

// Writes entries until `upto` are done, first closing a partly written child if it lies before
// that point.
void TJsonStreamWriter::Advance(std::size_t level, const TJsonValue& value, std::size_t upto,
                                std::string& out) {
  if (FFrames[level].ChildOpen && FFrames[level].Done < upto) {
    Close(level + 1, EntryAt(value, FFrames[level].Done - FFrames[level].Dropped), out);
    FFrames[level].ChildOpen = false;
    ++FFrames[level].Done;
  }
  TFrame& frame = FFrames[level];
  for (; frame.Done < upto; ++frame.Done) {
    const std::size_t held = frame.Done - frame.Dropped;
    AppendEntryStart(out, value, held, frame.Done);
    AppendJsonText(out, EntryAt(value, held));
  }
}

void TJsonStreamWriter::Close(std::size_t level, const TJsonValue& value, std::string& out) {
  Advance(level, value, FFrames[level].Dropped + EntryCount(value), out);
  out.push_back(value.IsObject() ? '}' : ']');
  FFrames.resize(level);
}

bool TJsonStreamWriter::WriteFinished(const TJsonValue& record, TJsonValue& list, std::string& out) {
  if (!list.IsArray() || !IsContainer(record)) return false;
  FPath.clear();
  // Follows last entries down; a list elsewhere gives false before anything is written.
  for (const TJsonValue* value = &record;; value = &EntryAt(*value, EntryCount(*value) - 1)) {
    FPath.push_back(value);
    if (value == &list) break;
    if (!IsContainer(*value) || EntryCount(*value) == 0) return false;
  }
  if (FFrames.empty()) {
    out.push_back(record.IsObject() ? '{' : '[');
    FFrames.emplace_back();
  }
  const std::size_t last = FPath.size() - 1;
  for (std::size_t level = 0; level < last; ++level) {
    const TJsonValue& value = *FPath[level];
    // The entry on the path is the value's last; one written in part before it is finished now.
    const std::size_t open = FFrames[level].Dropped + EntryCount(value) - 1;
    // With 5 members and none dropped, `open` is 4: members 0 to 3 are completed, the fifth stays
    // open.
    Advance(level, value, open, out);
    if (!FFrames[level].ChildOpen) {
      AppendEntryStart(out, value, open - FFrames[level].Dropped, open);
      out.push_back(FPath[level + 1]->IsObject() ? '{' : '[');
      FFrames[level].ChildOpen = true;
      FFrames.emplace_back();
    }
  }
  Advance(last, list, FFrames[last].Dropped + EntryCount(list), out);
  FFrames[last].Dropped = FFrames[last].Done;
  list.DropItems();
  return true;
}

void TJsonStreamWriter::Finish(const TJsonValue& record, std::string& out) {
  if (FFrames.empty()) {
    AppendJsonText(out, record);
    return;
  }
  // Closing level 0 also closes the open levels beneath and leaves no frames.
  Close(0, record, out);
}

}  // namespace ledgerbeam
