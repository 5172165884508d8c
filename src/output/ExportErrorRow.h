#pragma once
// One row of the errors table: a record that could not be exported.
#include <cstdint>
#include <string>

namespace ledgerbeam {

struct TExportErrorRow {
  std::int32_t TaskNo = 0;
  std::string CompanyID;
  std::string TaskName;
  std::string RecordDescription;
  std::string ErrorMessage;
};

}  // namespace ledgerbeam
