// ledgerbeam-demo: writes a stand-in Exchequer installation with realistic companies.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "common/MachineFacts.h"
#include "standin/demo/DemoSQLEdition.h"
#include "standin/demo/DemoWriter.h"

namespace {

// The usage on `out`; answers `status`.
int Usage(std::ostream& out, int status) {
  out << "usage: ledgerbeam-demo --folder DIR [--companies N] [--seed N] [--scale N] [--with-faults]\n"
         "                       [--large-records] [--edition pervasive|sql --sql-server SERVER]\n"
         "       ledgerbeam-demo --help | --version\n"
         "  --large-records adds to the first company a stock item with 200,000 serial numbers, a payment\n"
         "  with 200,000 matching entries and a customer with 50,000 contacts\n"
         "  --edition sql writes the SQL edition: a database on the PostgreSQL server SERVER (a host name "
         "or\n"
         "  a socket folder; the administrator's login from PGUSER, PGPASSWORD, PGPORT)\n";
  return status;
}

// For wrong arguments: the text goes to the error stream and the exit status is 2, apart from the
// 1 of a failed run.
int Usage() {
  return Usage(std::cerr, 2);
}

}  // namespace

int main(int argc, char** argv) {
  ledgerbeam::standin::TDemoOptions options;
  std::string edition = "pervasive", sqlServer;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and moves the loop past it, or gives null when
    // the option is the last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    // The name is compared first, so a value is consumed only by the option it belongs to. An
    // option without its value matches no branch and ends in the usage error.
    if (arg == "--folder" && (v = value())) {
      options.Folder = v;
    } else if (arg == "--companies" && (v = value())) {
      // std::atoi gives 0 for text that is not a number, which the check after the loop rejects.
      options.Companies = std::atoi(v);
    } else if (arg == "--seed" && (v = value())) {
      options.Seed = std::strtoull(v, nullptr, 10);
    } else if (arg == "--scale" && (v = value())) {
      options.Scale = std::atoi(v);
    } else if (arg == "--edition" && (v = value())) {
      edition = v;
    } else if (arg == "--sql-server" && (v = value())) {
      sqlServer = v;
    } else if (arg == "--large-records") {
      // The usage text states these sizes too, so change both together.
      options.LargeRecords = {200000, 200000, 50000};
    } else if (arg == "--with-faults") {
      options.WithFaults = true;
    } else if (arg == "--help" || arg == "-h") {
      // Arguments are handled from left to right, so help is shown only if nothing before it was
      // rejected.
      return Usage(std::cout, 0);
    } else if (arg == "--version") {
      std::cout << "ledgerbeam-demo " << ledgerbeam::ProgramVersion() << "\n";
      return 0;
    } else {
      return Usage();
    }
  }
  if (options.Folder.empty() || options.Companies < 1 || options.Scale < 1) return Usage();
  // The second test demands a server exactly when the edition is sql: sql without a server is
  // refused, and so is pervasive with one.
  if ((edition != "pervasive" && edition != "sql") || (edition == "sql") != !sqlServer.empty())
    return Usage();
  try {
    const auto result = ledgerbeam::standin::WriteDemoInstallation(options);
    std::cout << "Wrote " << result.CompanyFolders.size() << " companies, " << result.Records
              << " records.\n";
    if (edition == "sql") {
      // The SQL edition is built from the result of the installation just written, so this step
      // has to come second.
      const auto sql = ledgerbeam::standin::MakeSQLEdition(result, options.Folder, sqlServer);
      std::cout << "SQL edition: database " << sql.Database << " on " << sqlServer << "\n";
      std::cout << "ODBCSYSINI=" << sql.OdbcSysIni << "\n";
    }
    std::cout << "EXCHEQUER_HOME=" << result.ProgramsFolder << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "ledgerbeam-demo: " << e.what() << "\n";
    return 1;
  }
}
