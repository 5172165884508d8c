// Stand-in of the SQL gateway library: records each statement it is asked to run, with the data
// directory it was given, in sql-gateway.log beside this library.
#include <fstream>
#include <string>

#include "standin/plugins/PluginFolder.h"

extern "C" __attribute__((visibility("default"))) int ExecSQL(const char* statement,
                                                              const char* dataDirectory) {
  std::ofstream log(ledgerbeam::standin::PluginFolder() + "/sql-gateway.log",
                    std::ios::app | std::ios::binary);
  log << "-- " << (dataDirectory ? dataDirectory : "") << "\n" << (statement ? statement : "") << "\n";
  return log ? 0 : 1;
}
