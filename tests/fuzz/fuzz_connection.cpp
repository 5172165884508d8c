// Connection strings. A toolkit connection string of any text gives its values without a crash,
// and a value without ";" comes back whole. The ODBC connection text made of any values, read as
// the driver manager reads it (up to its first NUL, attributes split at ";", braced values with "}}"
// for "}"), has exactly the attributes it is meant to have, each with its value: no value can end
// an attribute early or add one.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "exchequer/DataAccess.h"
#include "exchequer/Exchequer.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace ledgerbeam;

namespace {

using TAttributes = std::vector<std::pair<std::string, std::string>>;

// The attributes of an ODBC connection text; false when it is malformed (an unclosed brace, text
// after a closing brace, an attribute without "=").
bool ReadConnectionText(const std::string& text, TAttributes& attributes) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t eq = text.find('=', pos);
    if (eq == std::string::npos) return false;
    std::string keyword = text.substr(pos, eq - pos);
    if (keyword.find(';') != std::string::npos) return false;
    pos = eq + 1;
    std::string value;
    if (pos < text.size() && text[pos] == '{') {
      ++pos;
      if (!fuzz::ReadEnclosed(text, pos, '}', value)) return false;
      if (pos < text.size() && text[pos] != ';') return false;
    } else {
      const std::size_t end = text.find(';', pos);
      value = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      // A plain value is taken without its edge blanks, so one that has them must be braced.
      if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) return false;
      pos = end == std::string::npos ? text.size() : end;
    }
    attributes.emplace_back(std::move(keyword), std::move(value));
    if (pos < text.size()) ++pos;  // the ";"
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // A value ends at its first NUL, as the text is handed over as a C string.
  auto cString = [](const std::string& value) { return value.substr(0, value.find('\0')); };
  const std::string driver = input.ConsumeRandomLengthString(64);
  const std::string server = input.ConsumeRandomLengthString(64);
  const std::string database = input.ConsumeRandomLengthString(64);
  const std::string user = input.ConsumeRandomLengthString(64);
  const std::string password = input.ConsumeRandomLengthString(64);
  const std::string toolkitText = input.ConsumeRemainingBytesAsString();

  // The toolkit's connection string: values as read from any text, and from a string built of
  // values without ";".
  for (const char* name : {"Data Source", "Initial Catalog", "User Id", "Password"}) {
    const std::string value = ConnectionStringValue(toolkitText, name);
    fuzz::Check(value.find(';') == std::string::npos, "a connection string value holds no \";\"", value);
  }
  std::vector<std::string> parts{server, database, user, password};
  bool plain = true;
  for (const std::string& part : parts) plain = plain && part.find(';') == std::string::npos;
  if (plain) {
    const std::string built = "Data Source=" + server + ";Initial Catalog=" + database + ";User Id=" + user +
                              ";Password=" + password;
    fuzz::Check(ConnectionStringValue(built, "Data Source") == server, "Data Source comes back", built);
    fuzz::Check(ConnectionStringValue(built, "initial catalog") == database, "Initial Catalog comes back",
                built);
    fuzz::Check(ConnectionStringValue(built, "USER ID") == user, "User Id comes back", built);
    fuzz::Check(ConnectionStringValue(built, "Password") == password, "Password comes back", built);
  }

  const std::string text = CompanyConnectionText(driver, server, database, user, password);
  fuzz::Check(text.find('\0') == std::string::npos, "the connection text holds no NUL", text);
  const std::string& seen = text;
  TAttributes attributes;
  fuzz::Check(ReadConnectionText(seen, attributes), "the connection text is well formed", seen);
  std::vector<std::string> keywords;
  for (const auto& attribute : attributes) keywords.push_back(attribute.first);
  std::vector<std::string> expected{"DRIVER", "DATABASE",           "UID", "PWD",
                                    "SERVER", "Trusted_Connection", "APP"};
  if (keywords.size() == expected.size() + 1) expected.push_back("Encrypt");
  fuzz::Check(keywords == expected, "the connection text has exactly its attributes", seen);
  if (!cString(driver).empty())
    fuzz::Check(attributes[0].second == cString(driver), "DRIVER is the driver", seen);
  fuzz::Check(attributes[1].second == cString(database), "DATABASE is the database", seen);
  fuzz::Check(attributes[2].second == cString(user), "UID is the user", seen);
  fuzz::Check(attributes[3].second == cString(password), "PWD is the password", seen);
  fuzz::Check(attributes[4].second == cString(server), "SERVER is the server", seen);
  fuzz::Check(attributes[5].second == "No", "Trusted_Connection is No", seen);
  return 0;
}
