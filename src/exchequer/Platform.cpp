/*
 * Holds the registered toolkit factory and site-number reader, and turns missing interfaces and
 * failed reads into EToolkitError. The two globals have no lock, so registration must finish
 * before other threads use them.
 */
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
const TToolkitFactory& RegisteredToolkitFactory() {
  return gFactory;
}
const TSiteNumberReader& RegisteredSiteNumberReader() {
  return gSiteNumberReader;
}

void RequireInterface(IToolkitObject& object, std::string_view interfaceNameOrId) {
  if (!object.Supports(interfaceNameOrId))
    throw EToolkitError("Interface not supported: " + std::string(interfaceNameOrId));
}

void ThrowIfReadFailed(ITable& table, TReadStatus status, std::string_view what) {
  if (IsNormalEnd(status)) return;
  std::string text;
  // Fetching the error text may itself raise; that is swallowed so the read failure is still
  // reported with its status.
  try {
    text = table.LastErrorText();
  } catch (...) {
  }
  throw EToolkitError("Cannot read " + std::string(what) + ": " + std::to_string(status) + ", " + text);
}

}  // namespace ledgerbeam
