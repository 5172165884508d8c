#pragma once
// Where the program finds the outside Exchequer components: the toolkit server and the site-number
// reader are registered by the executable (as a COM server would be by its installer); the plugin
// libraries are loaded from the programs folder or the library search path.
#include <functional>
#include <memory>
#include <string>

#include "exchequer/Toolkit.h"

namespace ledgerbeam {

// Creates a toolkit for an installation's programs folder; throws with a message on failure.
using TToolkitFactory = std::function<std::shared_ptr<IToolkit>(const std::string& programsFolder)>;
// Reads the site number; throws on failure.
using TSiteNumberReader = std::function<std::string(const std::string& programsFolder)>;

void RegisterToolkitServer(TToolkitFactory factory, TSiteNumberReader siteNumberReader);
const TToolkitFactory& RegisteredToolkitFactory();
const TSiteNumberReader& RegisteredSiteNumberReader();

// The environment variable naming the installation's programs folder.
constexpr const char* kProgramsFolderVariable = "EXCHEQUER_HOME";

// Platform suffix of the plugin libraries ("ExchequerRESTAPI.Pervasive" + suffix).
constexpr const char* kLibrarySuffix = ".so";

}  // namespace ledgerbeam
