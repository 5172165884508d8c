#pragma once
// What the fuzz targets share: a check that stops the run with a message (libFuzzer then saves the
// input as a finding) and an RFC 4180 reader of one CSV row.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledgerbeam::fuzz {

[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void Check(bool condition, const char* what, std::string_view detail = {}) {
  if (!condition) Fail(what, detail);
}

// The text enclosed up to a single `close` character (a doubled one stands for itself), read from
// `pos` (just after the opening character) and moved past the closing one. False when it is not
// closed.
inline bool ReadEnclosed(std::string_view text, std::size_t& pos, char close, std::string& value) {
  while (true) {
    if (pos >= text.size()) return false;
    const char c = text[pos++];
    if (c != close) {
      value.push_back(c);
    } else if (pos < text.size() && text[pos] == close) {
      value.push_back(close);
      ++pos;
    } else {
      return true;
    }
  }
}

// The fields of one CSV record (the row without its line end), read by RFC 4180: a field is
// either plain (no comma, double quote, CR or LF) or enclosed in double quotes with inner quotes
// doubled. Nothing for a row that breaks those rules.
inline std::optional<std::vector<std::string>> ReadCSVRecord(std::string_view row) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (true) {
    std::string field;
    if (pos < row.size() && row[pos] == '"') {
      ++pos;
      if (!ReadEnclosed(row, pos, '"', field)) return std::nullopt;  // no closing quote
      if (pos < row.size() && row[pos] != ',') return std::nullopt;  // text after the closing quote
    } else {
      while (pos < row.size() && row[pos] != ',') {
        const char c = row[pos++];
        if (c == '"' || c == '\r' || c == '\n') return std::nullopt;
        field.push_back(c);
      }
    }
    fields.push_back(std::move(field));
    if (pos == row.size()) return fields;
    ++pos;  // the comma
  }
}

}  // namespace ledgerbeam::fuzz
