#pragma once
// Writes the JSON text of a record in parts while the record is built, so that a record with a long
// list never holds the whole list. A record is built by appending, so everything but its open path
// (its last member, that member's last entry, and so on) is finished: when a list on that path grows
// long, the text of everything finished up to the list's last element is written and the list's
// elements are dropped; the rest follows when the record is whole. The parts joined are the text
// AppendJsonText writes for the whole record.
#include <cstddef>
#include <string>
#include <vector>

#include "records/JsonValue.h"

namespace ledgerbeam {

class TJsonStreamWriter {
 public:
  // Forgets the record written before (call before building the next one).
  void Reset() { FFrames.clear(); }
  // Appends to `out` the text of everything finished in `record` up to the last element of `list`,
  // then drops the list's elements. Answers false, writing and dropping nothing, when `list` is no
  // array on the record's open path.
  bool WriteFinished(const TJsonValue& record, TJsonValue& list, std::string& out);
  // Appends the rest of the record's text (all of it when nothing was written).
  void Finish(const TJsonValue& record, std::string& out);

 private:
  // One object or array of the open path, from the record down.
  struct TFrame {
    std::size_t Done = 0;     // its entries written whole (dropped elements included)
    std::size_t Dropped = 0;  // elements dropped: the first entry held is entry number Dropped
    bool ChildOpen = false;   // entry number Done is written in part (the next frame)
  };
  // Writes the entries of the frame's value before entry number `upto` whole, finishing first the
  // entry written in part when it is one of them.
  void Advance(std::size_t level, const TJsonValue& value, std::size_t upto, std::string& out);
  // Writes the rest of the frame's value, with its closing bracket, and ends the frame.
  void Close(std::size_t level, const TJsonValue& value, std::string& out);

  std::vector<TFrame> FFrames;
  std::vector<const TJsonValue*> FPath;
};

}  // namespace ledgerbeam
