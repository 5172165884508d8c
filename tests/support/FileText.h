#pragma once
// Reading and writing a whole file's bytes in tests, and texts several tests expect.
#include <fstream>
#include <sstream>
#include <string>

namespace ledgerbeam::testing {

// How the message of a toolkit that cannot be created begins.
const std::string kToolkitErrorPrefix =
    "Error initialising Exchequer COM Toolkit - check Exchequer workstation setup is installed and "
    "registered on your PC.\r\n\r\nError Message : ";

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
