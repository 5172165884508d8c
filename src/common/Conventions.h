#pragma once
// How toolkit values become record values: text values, dates, times, currency symbols and the
// rounding of amounts, rates, quantities and prices.
#include <string>
#include <string_view>

namespace ledgerbeam {

// "text value": NUL characters removed everywhere, then trailing characters with a code of 32 or
// less removed; leading blanks stay. Invalid UTF-8 becomes U+FFFD.
std::string JsonText(std::string_view toolkitText);
void AppendJsonTextValue(std::string& out, std::string_view toolkitText);
// "plain text": the string as it stands (made valid UTF-8).
std::string PlainText(std::string_view toolkitText);
// The text with leading and trailing blanks and control characters (codes up to 32) removed.
std::string_view TrimText(std::string_view text);
std::string_view TrimRightText(std::string_view text);

// The calendar date of an Exchequer date string, or an invalid (zero) date for none. The text must
// be exactly "yyyymmdd" and form a valid date (year 1-9999).
struct TCalendarDate {
  int Year = 0, Month = 0, Day = 0;
  bool Valid() const { return Year != 0; }
};
TCalendarDate ExchDateToDate(std::string_view text);
// "dd<sep>mm<sep>yyyy" with the regional date separator, or empty for no date.
std::string ExchDateToText(std::string_view text);
// "hh:mm:ss" for a six-character time; any other text comes back unchanged.
std::string ExchTimeToText(std::string_view text);

// Every U+0153 (œ) becomes U+00A3 (£); U+0152 stays.
std::string FixCurrencySymbol(std::string_view text);

// Rounds half away from zero to `places` decimals, computed in extended precision.
double RoundDecimals(double value, int places);
// The same for a value computed in extended precision, rounded before it is stored as a double.
double RoundDecimals(long double value, int places);

}  // namespace ledgerbeam
