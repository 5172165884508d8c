// The settings-file loader on any text: it never crashes or throws, and a file it accepts is
// saved and loaded back to the same choices.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/ExportSettings.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace ledgerbeam;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TExportSettings settings;
  std::string errorText;
  if (!LoadExportSettingsText(text, settings, errorText)) {
    fuzz::Check(!errorText.empty(), "a refused settings file gives a message");
    fuzz::Check(settings == TExportSettings{}, "a refused settings file changes nothing");
    return 0;
  }
  // A file without a known format exports JSON, and is saved so.
  if (settings.ExportFileFormat == ffNone) settings.ExportFileFormat = ffJSON;
  const std::string saved = BuildExportSettingsJSON(settings, settings.Environment);
  TExportSettings again;
  std::string againError;
  fuzz::Check(LoadExportSettingsText(saved, again, againError), "a saved settings file loads", againError);
  fuzz::Check(again == settings, "a saved settings file loads back the same choices", saved);
  return 0;
}
