#pragma once
// Environment variables and temporary folders that last as long as a test's object.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace ledgerbeam::testing {

// Sets an environment variable (or removes it, for null) for the life of the object.
class TEnvironmentVariable {
 public:
  TEnvironmentVariable(const char* name, const char* value) : FName(name) {
    if (const char* old = getenv(name)) {
      FHad = true;
      FOld = old;
    }
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~TEnvironmentVariable() {
    if (FHad)
      setenv(FName, FOld.c_str(), 1);
    else
      unsetenv(FName);
  }
  TEnvironmentVariable(const TEnvironmentVariable&) = delete;
  TEnvironmentVariable& operator=(const TEnvironmentVariable&) = delete;

 private:
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ledgerbeam-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    FPath = pattern;
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace ledgerbeam::testing

namespace ledgerbeam::testing {

// Registers ODBC drivers for this test program: the driver manager takes the folder of its
// odbcinst.ini (ODBCSYSINI) once per process, so every test writes the file in one folder that
// lives as long as the program.
inline void UseODBCDrivers(const std::string& odbcinstIni) {
  static TTempFolder folder;
  static const bool set = (setenv("ODBCSYSINI", folder.Path().c_str(), 1), true);
  (void)set;
  std::ofstream(folder.Path() + "/odbcinst.ini", std::ios::binary | std::ios::trunc) << odbcinstIni;
}

}  // namespace ledgerbeam::testing
