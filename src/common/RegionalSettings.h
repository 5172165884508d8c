#pragma once
// The user's regional date and decimal separators. Read once from the locale at program start
// (LC_TIME's date format, LC_NUMERIC's radix); tests set them explicitly.

namespace ledgerbeam {

struct TRegionalSettings {
  char DateSeparator = '/';
  char DecimalSeparator = '.';
};

const TRegionalSettings& RegionalSettings();
void SetRegionalSettings(const TRegionalSettings& settings);
// Reads the separators from the user's locale (the environment's LC_* / LANG), then puts the C
// locale back so that no other formatting in the process depends on it.
void LoadRegionalSettingsFromLocale();

}  // namespace ledgerbeam
