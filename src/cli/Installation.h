#pragma once
// The installation the commands read: the one EXCHEQUER_HOME names.
#include <memory>
#include <string>

#include "exchequer/Toolkit.h"

namespace ledgerbeam {

// OpenInstallation, or null with the reason; without EXCHEQUER_HOME (or with it empty) the reason
// says to set it, rather than what the toolkit says of a folder it was never given.
std::shared_ptr<IToolkit> OpenNamedInstallation(std::string& error);

}  // namespace ledgerbeam
