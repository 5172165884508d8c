/*
 * Puts a schema text into the company folder's schema subfolder: the record type variant only
 * picks the file name and text, the general one makes the folder and leaves the writing to
 * WriteWholeTextFile.
 */
#include "package/RecordSchemaFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "output/PlainTextFile.h"
#include "package/RecordSchemas.h"

namespace ledgerbeam {

bool WriteRecordSchemaFile(const std::string& companyFolder, const std::string& recordType,
                           std::string& errorText) {
  return WriteSchemaFile(companyFolder, RecordSchemaFileName(recordType), RecordJsonSchema(recordType),
                         errorText);
}

bool WriteSchemaFile(const std::string& companyFolder, const std::string& fileName, const std::string& text,
                     std::string& errorText) {
  const std::string folder = companyFolder + kSchemasFolder;
  // Creation is tried before any test, so the second schema written meets EEXIST here and goes on
  // once lstat shows a real folder. mkdir's errno is kept because lstat may overwrite it before
  // the message is built.
  if (::mkdir(folder.c_str(), 0777) != 0) {
    const int error = errno;
    struct stat st {};
    // Not followed: a link of that name is no folder of the export's.
    if (error != EEXIST || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      errorText = "Cannot create folder " + folder + " - " +
                  (error == EEXIST ? std::string("a file of that name is in the way") : std::strerror(error));
      return false;
    }
  }
  return WriteWholeTextFile(folder + "/" + fileName, text, errorText);
}

}  // namespace ledgerbeam
