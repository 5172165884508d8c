/*
 * Keeps the one shared description of the Exchequer installation and its companies, and opens and
 * closes companies in the toolkit. ReadExchCompanies builds a new TExchInstallation from the
 * toolkit's answers and publishes it with SetInstallation; readers get copies through Installation
 * and FindExchCompany. OpenExchCompany looks a company up there, reads the list once more if the
 * company is missing or its data directory is refused, and then opens it. The lock is not
 * recursive, so a function holding it must not call another one that takes it.
 */
#include "exchequer/Exchequer.h"

#include <dlfcn.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <vector>

#include "common/Conventions.h"
#include "exchequer/Platform.h"
#include "exchequer/PluginLibraries.h"

namespace ledgerbeam {
namespace {

// Written when the company list is read (at start-up, and again by a worker that cannot find or
// open its company), read by every worker: each access holds the lock, and readers take copies.
std::shared_mutex gInstallationLock;
TExchInstallation gInstallation;
TInstallSQLObjectsHook gInstallSQLObjectsHook = nullptr;

std::string Trim(const std::string& s) {
  return std::string(TrimText(s));
}

// Serves to notice a changed company list. Each byte gives two digits, high half first.
std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

// Whether the data directory holds more than four files matching *.DDF (any case).
bool HasPervasiveDictionary(const std::string& directory) {
  // The error code keeps the directory iteration from throwing; a directory that cannot be opened
  // gives a count of 0 and so has no dictionary.
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    if (name.size() >= 4 && UpperCase(name.substr(name.size() - 4)) == ".DDF") ++count;
  }
  return count > 4;
}

bool ListHasAlias(const std::string& list, const std::string& alias) {
  std::istringstream lines(list);
  const std::string wanted = UpperCase(alias);
  for (std::string line; std::getline(lines, line);) {
    // getline removes only the line feed, so the carriage return of a CRLF list must go before
    // whole lines are compared.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (UpperCase(line) == wanted) return true;
  }
  return false;
}

}  // namespace

std::string UpperCase(std::string text) {
  // toupper is undefined for negative values other than EOF, which bytes above 7F would be where
  // char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Returns a copy, so the caller can go on using it after another thread has replaced the
// installation.
TExchInstallation Installation() {
  std::shared_lock<std::shared_mutex> guard(gInstallationLock);
  return gInstallation;
}
void SetInstallation(TExchInstallation installation) {
  std::unique_lock<std::shared_mutex> guard(gInstallationLock);
  gInstallation = std::move(installation);
}
bool IsSQLEdition() {
  std::shared_lock<std::shared_mutex> guard(gInstallationLock);
  // ReadExchCompanies sets 2 for an SQL Server installation and 1 for Pervasive.
  return gInstallation.ExchDatabaseType == 2;
}
void ResetInstallation() {
  SetInstallation(TExchInstallation());
}

std::string ReadESN() {
  try {
    const auto& reader = RegisteredSiteNumberReader();
    if (!reader) return {};
    return reader(ExchProgramsFolder());
  } catch (...) {
    return {};
  }
}

std::string ExchProgramsFolder() {
  const char* home = std::getenv(kProgramsFolderVariable);
  if (home == nullptr || *home == '\0') return {};
  // Trailing slashes are dropped, but a lone "/" stays: "/opt/exch//" becomes "/opt/exch".
  std::string folder = home;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::shared_ptr<IToolkit> CreateExchToolkit(std::string& errorText) {
  errorText.clear();
  try {
    // A missing factory and a null toolkit are raised as errors so that they get the same message,
    // built in the handler, as a failure inside the factory.
    const auto& factory = RegisteredToolkitFactory();
    if (!factory) throw EToolkitError("The Exchequer toolkit server is not registered.");
    std::shared_ptr<IToolkit> toolkit = factory(ExchProgramsFolder());
    if (!toolkit) throw EToolkitError("The Exchequer toolkit server returned no toolkit.");
    return toolkit;
  } catch (const std::exception& e) {
    errorText =
        "Error initialising Exchequer COM Toolkit - check Exchequer workstation setup is installed and "
        "registered "
        "on your PC.\r\n\r\nError Message : ";
    errorText += e.what();
    return nullptr;
  }
}

// Searches the items between semicolons without regard to the case of names; the first match wins.
// Only the first "=" separates, so "Password=a=b" gives "a=b". An absent name and an empty value
// both give an empty text.
std::string ConnectionStringValue(const std::string& connectionString, const std::string& name) {
  const std::string wanted = UpperCase(name);
  std::size_t start = 0;
  while (start <= connectionString.size()) {
    std::size_t end = connectionString.find(';', start);
    if (end == std::string::npos) end = connectionString.size();
    const std::string item = connectionString.substr(start, end - start);
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos && UpperCase(item.substr(0, eq)) == wanted) return item.substr(eq + 1);
    start = end + 1;
  }
  return {};
}

bool ReadExchCompanies(std::shared_ptr<IToolkit> toolkit, std::string& errorText) {
  errorText.clear();
  if (!toolkit) {
    toolkit = CreateExchToolkit(errorText);
    if (!toolkit) return false;
  }
  // Read into a copy and taken over under the lock, so that readers never see half a list.
  std::optional<std::string> version;
  int count = 0;
  try {
    version = toolkit->ToolkitVersion();
    count = toolkit->CompanyCount();
  } catch (const std::exception& e) {
    // version holds a value here only when the failure came from CompanyCount; it is then stored
    // although the list could not be read.
    if (version) {
      std::unique_lock<std::shared_mutex> guard(gInstallationLock);
      gInstallation.ExchToolkitVersion = *version;
    }
    const std::string message = e.what();
    errorText = message.find("error 161") != std::string::npos
                    ? "Pervasive database licensed user count exceeded (error 161)."
                    : message;
    return false;
  }

  // Starting from the stored values keeps what this reading does not set: with a count of 0 the
  // edition stays as it was.
  TExchInstallation st = Installation();
  st.ExchToolkitVersion = *version;
  std::string aliasList, odbcList;
  if (count >= 1) {
    // The first company decides the edition for all: a connection string means SQL Server, an
    // empty one Pervasive.
    const std::string first = Trim(toolkit->Company(1).ConnectionString);
    if (!first.empty()) {
      st.ExchDatabaseType = 2;
      st.ExchEdition = "MSSQL";
      std::string server = ConnectionStringValue(first, "Data Source");
      // A server given as "SRV\" with nothing after the backslash is stored as "SRV".
      if (!server.empty() && server.back() == '\\') server.pop_back();
      st.ExchSQLServer = server;
      st.ExchSQLDatabase = ConnectionStringValue(first, "Initial Catalog");
    } else {
      st.ExchDatabaseType = 1;
      st.ExchEdition = "Pervasive";
      // Without the library both lists stay empty, and then no company passes the alias checks
      // below.
      if (TPervasiveListLibrary* library = PervasiveListLibrary()) {
        aliasList = library->DBAliasList();
        odbcList = library->ODBCList();
      }
    }
  }
  const bool sqlEdition = st.ExchDatabaseType == 2;

  // Entries after the count are read unguarded: a toolkit error here reaches the caller.
  std::map<std::string, TExchCompany> companies;
  std::string fingerprint;
  for (int i = 1; i <= count; ++i) {
    const TToolkitCompanyEntry entry = toolkit->Company(i);
    TExchCompany company;
    company.CompanyID = Trim(entry.Code);
    company.CompanyName = Trim(entry.Name);
    company.DataDirectory = Trim(entry.Path);
    if (sqlEdition) {
      const std::string connection = Trim(entry.ConnectionString);
      company.SQLUserID = ConnectionStringValue(connection, "User Id");
      company.SQLPassword = ConnectionStringValue(connection, "Password");
      company.DBConnectionValid = true;
    } else {
      company.PVDBAlias = "EXCH" + company.CompanyID;
      // Needs the dictionary files and the alias in both lists; company ZZZZ01 is looked for as
      // EXCHZZZZ01.
      company.DBConnectionValid = HasPervasiveDictionary(company.DataDirectory) &&
                                  ListHasAlias(aliasList, company.PVDBAlias) &&
                                  ListHasAlias(odbcList, company.PVDBAlias);
    }
    // Keyed in upper case, which is how FindExchCompany searches; a later company whose ID differs
    // only in case replaces the earlier one.
    companies[UpperCase(company.CompanyID)] = std::move(company);
    fingerprint += entry.Code;
    fingerprint += entry.Name;
    fingerprint += entry.Path;
    fingerprint += entry.ConnectionString;
  }

  const std::string hash = Md5Hex(fingerprint);
  const bool changed = hash != st.CompaniesListHash;
  // With an equal hash the stored companies stay and the SQL objects are not installed again; the
  // version and server details are still taken over.
  if (changed) {
    st.ExchCompanies = std::move(companies);
    st.CompaniesListHash = hash;
  }
  SetInstallation(std::move(st));
  // Must follow SetInstallation, because InstallSQLObjects asks IsSQLEdition, which reads the
  // stored installation and takes the lock itself.
  if (changed && sqlEdition) InstallSQLObjects();
  return true;
}

std::optional<TExchCompany> FindExchCompany(const std::string& companyID) {
  std::shared_lock<std::shared_mutex> guard(gInstallationLock);
  auto it = gInstallation.ExchCompanies.find(UpperCase(companyID));
  if (it == gInstallation.ExchCompanies.end()) return std::nullopt;
  return it->second;
}

bool OpenExchCompany(IToolkit* toolkit, const std::string& companyID, std::string& errorText) {
  errorText.clear();
  if (toolkit == nullptr) {
    errorText = "Exchequer COM Toolkit has not yet been initialised.";
    return false;
  }
  CloseExchToolkit(toolkit);
  const std::string notFound = "Invalid Exchequer company ID - company '" + companyID +
                               "' not found in the registered companies list.";
  // The empty deleter lets ReadExchCompanies take a shared_ptr to a toolkit this function does not
  // own; the toolkit is not destroyed with the pointer.
  std::shared_ptr<IToolkit> borrowed(toolkit, [](IToolkit*) {});
  bool refreshed = false;
  auto refresh = [&] {
    std::string ignored;
    // The error text is dropped: the lookup that follows shows whether the reading helped, and
    // uses the stored list if it failed.
    ReadExchCompanies(borrowed, ignored);
    refreshed = true;
  };
  try {
    std::optional<TExchCompany> company = FindExchCompany(companyID);
    if (!company) {
      refresh();
      company = FindExchCompany(companyID);
      if (!company) {
        errorText = notFound;
        return false;
      }
    }
    std::string directory = company->DataDirectory;
    try {
      toolkit->Configuration().SetDataDirectory(directory);
    } catch (const std::exception&) {
      // The list is read again at most once per call. If a missing company already caused that, a
      // refused directory is final; otherwise the directory may have changed, and the one from the
      // fresh list is tried once.
      if (refreshed) {
        errorText = "Error accessing the Exchequer company data directory " + directory;
        return false;
      }
      refresh();
      company = FindExchCompany(companyID);
      if (!company) {
        errorText = notFound;
        return false;
      }
      directory = company->DataDirectory;
      try {
        toolkit->Configuration().SetDataDirectory(directory);
      } catch (const std::exception&) {
        errorText = "Error accessing the Exchequer company data directory " + directory;
        return false;
      }
    }
    toolkit->Configuration().SetExclusiveReadMode(true);
    toolkit->Configuration().SetLockRetries(0);
    // Lookups remember what they find only while this company is open.
    toolkit->StartLookupMemo();
    const int status = toolkit->OpenToolkit();
    if (status == 0) return true;
    errorText = toolkit->LastErrorText();
    return false;
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }
}

// Ends the lookup memo even when the toolkit was not open or closing it failed, so that what was
// remembered for one company does not serve the next. Errors in closing are dropped, and
// OpenExchCompany goes on to open its company.
void CloseExchToolkit(IToolkit* toolkit) {
  if (toolkit == nullptr) return;
  try {
    if (toolkit->ToolkitStatus() == 1) toolkit->CloseToolkit();
  } catch (...) {
  }
  toolkit->EndLookupMemo();
}

std::string ExchVersionName(const std::string& toolkitVersion) {
  // Only the part before the first dot is looked up: "TKCOM~V1101.123" gives "Exchequer 2018
  // R1.1". A version without a dot, or not in the table, gives an empty text.
  const std::size_t dot = toolkitVersion.find('.');
  if (dot == std::string::npos) return {};
  static const std::map<std::string, std::string> names = {
      {"TKCOM~70", "Exchequer v7.0.0"},       {"TKCOM~703", "Exchequer v7.0.3"},
      {"TKCOM~704", "Exchequer v7.0.4"},      {"TKCOM~705", "Exchequer v7.0.5"},
      {"TKCOM~706", "Exchequer v7.0.6"},      {"TKCOM~707", "Exchequer v7.0.7"},
      {"TKCOM~708", "Exchequer v7.0.8"},      {"TKCOM~709", "Exchequer v7.0.9"},
      {"TKCOM~710", "Exchequer v7.1.0"},      {"TKCOM~711", "Exchequer v7.1.1"},
      {"TKCOM~712", "Exchequer v7.1.2"},      {"TKCOM~713", "Exchequer v7.1.3"},
      {"TKCOM~80", "Exchequer 2015 R1"},      {"TKCOM~81", "Exchequer 2015 R1.1"},
      {"TKCOM~90", "Exchequer 2016 R1"},      {"TKCOM~91", "Exchequer 2016 R2"},
      {"TKCOM~V100", "Exchequer 2017 R1"},    {"TKCOM~V110", "Exchequer 2018 R1"},
      {"TKCOM~V1101", "Exchequer 2018 R1.1"}, {"TKCOM~V1200", "Exchequer v12.0.0"},
      {"TKCOM~V1210", "Exchequer v12.1.0"},   {"TKCOM~V1211", "Exchequer v12.1.1"},
      {"TKCOM~V1300", "Exchequer v13.0.0"},   {"TKCOM~V1310", "Exchequer v13.1.0"},
      {"TKCOM~V1320", "Exchequer v13.2.0"},   {"TKCOM~V1330", "Exchequer v13.3.0"},
      {"TKCOM~V1340", "Exchequer v13.4.0"},   {"TKCOM~V1350", "Exchequer v13.5.0"},
      {"TKCOM~V1360", "Exchequer v13.6.0"},   {"TKCOM~V1370", "Exchequer v13.7.0"},
      {"TKCOM~V1380", "Exchequer v13.8.0"},   {"TKCOM~V1390", "Exchequer v13.9.0"},
      {"TKCOM~V1400", "Exchequer v14.0.0"},
  };
  auto it = names.find(toolkitVersion.substr(0, dot));
  return it == names.end() ? std::string() : it->second;
}

void SetInstallSQLObjectsHook(TInstallSQLObjectsHook hook) {
  gInstallSQLObjectsHook = hook;
}

void InstallSQLObjects() {
  if (!IsSQLEdition()) return;
  // A hook, once set, takes the place of the gateway call; setting it to null brings that call
  // back.
  if (gInstallSQLObjectsHook != nullptr) {
    gInstallSQLObjectsHook();
    return;
  }
  InstallSQLObjectsThroughGateway();
}

}  // namespace ledgerbeam
