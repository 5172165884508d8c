#include "common/RegionalSettings.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace ledgerbeam {
namespace {
TRegionalSettings gSettings;
}

const TRegionalSettings& RegionalSettings() {
  return gSettings;
}
void SetRegionalSettings(const TRegionalSettings& settings) {
  gSettings = settings;
}

void LoadRegionalSettingsFromLocale() {
  TRegionalSettings s;
  if (std::setlocale(LC_ALL, "") != nullptr) {
    if (const char* fmt = nl_langinfo(D_FMT)) {
      // The first character of the date format that is neither a conversion nor a letter, as in
      // "%d/%m/%Y" or "%d.%m.%Y".
      for (const char* p = fmt; *p; ++p) {
        if (*p == '%') {
          if (p[1]) ++p;
          continue;
        }
        if (static_cast<unsigned char>(*p) < 0x80 && *p != ' ') {
          s.DateSeparator = *p;
          break;
        }
      }
    }
    if (const char* radix = nl_langinfo(RADIXCHAR); radix && std::strlen(radix) == 1)
      s.DecimalSeparator = radix[0];
  }
  std::setlocale(LC_ALL, "C");
  gSettings = s;
}

}  // namespace ledgerbeam
