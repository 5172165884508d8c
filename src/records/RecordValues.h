#pragma once
// Adding toolkit values to a record by the value conventions: text value, date text, time text,
// number, boolean, amount, rate, quantity, cost price, sale price, unrounded number.
#include <string_view>

#include "common/Conventions.h"
#include "exchequer/Lookups.h"
#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

inline void AddTextValue(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  AppendJsonTextValue(o.AddStringText(key), src.Text(f));
}
inline void AddDateText(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  o.AddString(key, ExchDateToText(src.Text(f)));
}
inline void AddTimeText(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  o.AddString(key, ExchTimeToText(src.Text(f)));
}
// A currency symbol: œ becomes £, then the text value convention.
inline void AddCurrencySymbol(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  // Composed in the member's own text, without a string of its own: œ (C5 93) becomes £ (C2 A3).
  std::string& text = o.AddStringText(key);
  AppendJsonTextValue(text, src.Text(f));
  for (std::size_t pos = text.find("\xC5\x93"); pos != std::string::npos;
       pos = text.find("\xC5\x93", pos + 2)) {
    text[pos] = '\xC2';
    text[pos + 1] = '\xA3';
  }
}
inline void AddNumber(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  o.AddInteger(key, src.Int(f));
}
inline void AddBoolean(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  o.AddBool(key, src.Int(f) != 0);
}
// Rounded half away from zero to `places` (2 for amounts, 6 for rates, the company's decimals for
// quantities and prices).
inline void AddRounded(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f, int places) {
  o.AddFloat(key, RoundDecimals(src.Float(f), places));
}
inline void AddAmount(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  AddRounded(o, key, src, f, 2);
}
inline void AddRate(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  AddRounded(o, key, src, f, 6);
}
inline void AddUnrounded(TJsonObject& o, TJsonKey key, IToolkitObject& src, const TFieldName& f) {
  o.AddFloat(key, src.Float(f));
}
// The description, screen symbol and print symbol of a currency of the system setup, under the
// three keys given.
inline void AddCurrencyTexts(ISystemSetup& setup, TJsonObject& o, std::int64_t currency, TJsonKey description,
                             TJsonKey screenSymbol, TJsonKey printSymbol) {
  static const TFieldName fDesc("scDesc"), fSymbol("scSymbol"), fPrintSymbol("scPrintSymb");
  IToolkitObject& entry = setup.Currency(static_cast<int>(currency));
  AddTextValue(o, description, entry, fDesc);
  AddCurrencySymbol(o, screenSymbol, entry, fSymbol);
  AddCurrencySymbol(o, printSymbol, entry, fPrintSymbol);
}
// A code's description (a name); the empty string when the code has no record.
inline void AddDescription(TJsonObject& o, TJsonKey key, TDescription& description) {
  description.AppendTo(o.AddStringText(key));
}
// A caption from a fixed table of texts; a code outside the table gives the empty string.
template <std::size_t N>
inline void AddCaption(TJsonObject& o, TJsonKey key, std::int64_t code, const char* const (&captions)[N]) {
  o.AddString(key, code >= 0 && code < static_cast<std::int64_t>(N) ? captions[code] : "");
}
// A caption member only for a code inside the table; any other code leaves the member out.
template <std::size_t N>
inline void AddKnownCaption(TJsonObject& o, TJsonKey key, std::int64_t code,
                            const char* const (&captions)[N]) {
  if (code >= 0 && code < static_cast<std::int64_t>(N)) o.AddString(key, captions[code]);
}

}  // namespace ledgerbeam
