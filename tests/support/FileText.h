#pragma once
// Reading and writing a whole file's bytes in tests.
#include <fstream>
#include <sstream>
#include <string>

namespace ledgerbeam::testing {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace ledgerbeam::testing
