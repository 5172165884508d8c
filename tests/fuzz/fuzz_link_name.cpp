// Link-name resolution on any stored name and base folder: no crash, blank in gives blank out,
// absolute names and web addresses come back as stored, and a relative name is joined to the
// base folder (or what is left of it after climbing) with the name's own text at the end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Conventions.h"
#include "records/LinksNotesRecords.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace ledgerbeam;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string base = input.ConsumeRandomLengthString(256);
  const std::string name = input.ConsumeRemainingBytesAsString();
  const std::string resolved = ResolveLinkFileName(name, base);
  if (TrimText(name).empty() || TrimText(base).empty()) {
    fuzz::Check(resolved.empty(), "a blank name or folder resolves to nothing", resolved);
    return 0;
  }
  if (resolved == name) return 0;  // kept as stored (absolute, a web address)
  // Joined: the name (less its leading "..\" groups) ends the result, and what comes before it is
  // the base folder or a leading part of it, each part followed by a separator.
  std::size_t groups = 0;
  while (name.size() >= groups * 3 + 3 && name.compare(groups * 3, 2, "..") == 0 &&
         (name[groups * 3 + 2] == '\\' || name[groups * 3 + 2] == '/'))
    ++groups;
  const std::string rest = name.substr(groups * 3);
  fuzz::Check(resolved.size() >= rest.size() &&
                  resolved.compare(resolved.size() - rest.size(), rest.size(), rest) == 0,
              "the resolved name ends with the stored name", resolved);
  const std::string folder = resolved.substr(0, resolved.size() - rest.size());
  if (folder.empty()) return 0;
  fuzz::Check(folder.back() == '/' || folder.back() == '\\', "the folder ends with a separator", resolved);
  // Climbing joins the remaining parts with one separator, so both sides are compared with "/".
  auto slashes = [](std::string text) {
    for (char& c : text)
      if (c == '\\') c = '/';
    return text;
  };
  const std::string folderText = slashes(folder.substr(0, folder.size() - 1));
  const bool leadingPart = slashes(base).compare(0, folderText.size(), folderText) == 0;
  fuzz::Check(leadingPart, "the folder is the base folder or a leading part of it", resolved);
  return 0;
}
