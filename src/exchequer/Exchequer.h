#pragma once
// The Exchequer installation: site number, programs folder, the run's toolkit instance, the company
// registry with its edition, opening and closing one company, and the name of the installed release.
// These routines do not raise; each answers yes/no (or a value) with an error text.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "exchequer/Toolkit.h"

namespace ledgerbeam {

struct TExchCompany {
  std::string CompanyID;
  std::string CompanyName;
  std::string DataDirectory;
  std::string SQLUserID;
  std::string SQLPassword;  // in memory only: never written to a file, a message or a log
  std::string PVDBAlias;
  bool DBConnectionValid = false;
};

// Installation state, one per process.
struct TExchInstallation {
  std::map<std::string, TExchCompany> ExchCompanies;  // by upper-case CompanyID
  int ExchDatabaseType = 0;                           // 1 Pervasive, 2 MSSQL
  std::string ExchEdition;                            // "Pervasive" or "MSSQL"
  std::string ExchToolkitVersion;
  std::string ExchSQLServer;
  std::string ExchSQLDatabase;
  std::string CompaniesListHash;
};

// The registry read last, as a copy: the workers of a run read it while one of them may read the
// company list again (a company not found, or whose folder cannot be opened).
TExchInstallation Installation();
// Replaces the registry (for tests).
void SetInstallation(TExchInstallation installation);
// Whether the installation read last is of the SQL edition (its companies carry SQL connection
// strings); the Pervasive edition otherwise, also before the registry has been read.
bool IsSQLEdition();
// Back to the state of a new process (for tests).
void ResetInstallation();

std::string ReadESN();
std::string ExchProgramsFolder();
std::shared_ptr<IToolkit> CreateExchToolkit(std::string& errorText);
bool ReadExchCompanies(std::shared_ptr<IToolkit> toolkit, std::string& errorText);
bool OpenExchCompany(IToolkit* toolkit, const std::string& companyID, std::string& errorText);
void CloseExchToolkit(IToolkit* toolkit);
std::string ExchVersionName(const std::string& toolkitVersion);

// Looks a company up by ID without regard to case; a copy of its entry.
std::optional<TExchCompany> FindExchCompany(const std::string& companyID);

// Name=value items of a connection string split at ";" (names without regard to case, nothing
// trimmed); empty when absent.
std::string ConnectionStringValue(const std::string& connectionString, const std::string& name);

// Hook called when a changed company list of an SQL-edition installation is taken over (installs
// the SQL helper objects). Replaceable for tests; the default does the installation.
using TInstallSQLObjectsHook = void (*)();
void SetInstallSQLObjectsHook(TInstallSQLObjectsHook hook);
void InstallSQLObjects();

std::string UpperCase(std::string text);

}  // namespace ledgerbeam
