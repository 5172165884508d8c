#include "exchequer/Platform.h"

namespace ledgerbeam {
namespace {
TToolkitFactory gFactory;
TSiteNumberReader gSiteNumberReader;
}  // namespace

void RegisterToolkitServer(TToolkitFactory factory, TSiteNumberReader siteNumberReader) {
  gFactory = std::move(factory);
  gSiteNumberReader = std::move(siteNumberReader);
}
const TToolkitFactory& RegisteredToolkitFactory() { return gFactory; }
const TSiteNumberReader& RegisteredSiteNumberReader() { return gSiteNumberReader; }

void RequireInterface(IToolkitObject& object, std::string_view interfaceNameOrId) {
  if (!object.Supports(interfaceNameOrId))
    throw EToolkitError("Interface not supported: " + std::string(interfaceNameOrId));
}

}  // namespace ledgerbeam
