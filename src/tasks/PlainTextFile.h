#pragma once
// Plain text files the user names (the settings file, the errors CSV): no byte-order mark, every
// write handed to the system at once. Failures answer false with the system's error text.
#include <string>
#include <string_view>

namespace ledgerbeam {

class TPlainTextFile {
 public:
  TPlainTextFile() = default;
  ~TPlainTextFile();
  TPlainTextFile(const TPlainTextFile&) = delete;
  TPlainTextFile& operator=(const TPlainTextFile&) = delete;

  // Creates the file, replacing an existing one.
  bool Create(const std::string& path, std::string& errorText);
  bool Write(std::string_view text, std::string& errorText);
  bool Close(std::string& errorText);

 private:
  int FHandle = -1;
  std::string FPath;
};

// Creates the file with exactly this text.
bool WriteWholeTextFile(const std::string& path, std::string_view text, std::string& errorText);
// The whole content of the file, byte for byte; a file (or device) with more than maxBytes is
// refused without being read further.
bool ReadWholeTextFile(const std::string& path, std::string& text, std::string& errorText,
                       std::size_t maxBytes);

}  // namespace ledgerbeam
