/*
 * Looks at the environment variable first and calls OpenInstallation only when it holds some text;
 * either way a null result leaves its reason in `error`.
 */
#include "cli/Installation.h"

#include <cstdlib>

#include "exchequer/Platform.h"
#include "run/RunPreparation.h"

namespace ledgerbeam {

std::shared_ptr<IToolkit> OpenNamedInstallation(std::string& error) {
  const char* home = std::getenv(kProgramsFolderVariable);
  if (home == nullptr || *home == '\0') {
    error = std::string(kProgramsFolderVariable) +
            " is not set: set it to the programs folder of the Exchequer installation.";
    return nullptr;
  }
  return OpenInstallation(error);
}

}  // namespace ledgerbeam
