#pragma once
// The dates tasks filter records by: a chosen date (none, or one not after 30/12/1899, means no
// filter) and the day of a stored date (a date that is not valid counts as 30/12/1899, earlier than
// every real date).
#include <chrono>
#include <optional>

#include "common/Conventions.h"

namespace ledgerbeam {

using TFilterDate = std::optional<std::chrono::year_month_day>;

inline std::chrono::sys_days FilterDayZero() {
  using namespace std::chrono;
  return sys_days(year(1899) / December / 30);
}

inline bool IsSetFilterDate(const TFilterDate& date) {
  return date.has_value() && date->ok() && std::chrono::sys_days(*date) > FilterDayZero();
}

inline std::chrono::sys_days DayOf(const TCalendarDate& date) {
  using namespace std::chrono;
  if (!date.Valid()) return FilterDayZero();
  return sys_days(year(date.Year) / month(static_cast<unsigned>(date.Month)) /
                  day(static_cast<unsigned>(date.Day)));
}

}  // namespace ledgerbeam
