#pragma once
// The folder a plugin library was loaded from: its data files lie beside it.
#include <dlfcn.h>

#include <string>

namespace ledgerbeam::standin {

inline std::string PluginFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PluginFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace ledgerbeam::standin
