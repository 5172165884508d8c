#pragma once
// Plain text files the user names (the settings file, the errors CSV): no byte-order mark, every
// write handed to the system at once. Failures answer false with the system's error text.
//
// Like the export files, such a file is written under a temporary name (NAME.partial, created
// without following a link) and takes its own name only once it is whole and on disk, so a save
// that fails part way (a full disk, a file size limit) never leaves a cut file under that name:
// the temporary file is removed and whatever stood under the name before stays as it was.
#include <string>
#include <string_view>

namespace ledgerbeam {

class TPlainTextFile {
 public:
  TPlainTextFile() = default;
  // A file never committed is removed.
  ~TPlainTextFile();
  TPlainTextFile(const TPlainTextFile&) = delete;
  TPlainTextFile& operator=(const TPlainTextFile&) = delete;

  // Creates the file under its temporary name; a leftover of that name (or a link) is replaced,
  // never followed or truncated.
  bool Create(const std::string& path, std::string& errorText);
  // On failure the temporary file is removed.
  bool Write(std::string_view text, std::string& errorText);
  // Makes the text durable, closes the file and gives it its name, replacing a file of that name.
  // On failure the temporary file is removed.
  bool Commit(std::string& errorText);

 private:
  void Discard();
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
