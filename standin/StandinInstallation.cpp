/*
 * Reads and writes an installation record as JSON in the programs folder. Reading takes the whole
 * file into memory, parses it and copies the values out; writing builds a document with the same
 * names, so that it can be read back.
 */
#include "standin/StandinInstallation.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "standin/StandinToolkit.h"

namespace ledgerbeam::standin {

TStandinInstallation ReadStandinInstallation(const std::string& programsFolder) {
  if (programsFolder.empty())
    throw std::runtime_error("The Exchequer programs folder is not set (EXCHEQUER_HOME).");
  const std::string path = programsFolder + "/" + kInstallationFileName;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  try {
    const nlohmann::json doc = nlohmann::json::parse(text.str());
    TStandinInstallation inst;
    // An absent name gives an empty string, but one present with another type, null included,
    // throws and ends in the catch below.
    inst.ESN = doc.value("ESN", "");
    inst.ToolkitVersion = doc.value("ToolkitVersion", "");
    if (doc.contains("WithheldInterfaces"))
      for (const auto& name : doc.at("WithheldInterfaces"))
        inst.WithheldInterfaces.insert(name.get<std::string>());
    // Unlike WithheldInterfaces, Companies must be present: at throws without it, while an empty
    // array gives no companies.
    for (const auto& c : doc.at("Companies")) {
      inst.Companies.push_back(
          {c.value("Code", ""), c.value("Name", ""), c.value("Path", ""), c.value("ConnectionString", "")});
    }
    return inst;
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("Invalid " + path + ": " + e.what());
  }
}

void WriteStandinInstallation(const std::string& programsFolder, const TStandinInstallation& inst) {
  nlohmann::json doc;
  doc["ESN"] = inst.ESN;
  doc["ToolkitVersion"] = inst.ToolkitVersion;
  doc["WithheldInterfaces"] =
      std::vector<std::string>(inst.WithheldInterfaces.begin(), inst.WithheldInterfaces.end());
  // Without this line an installation with no companies would be written with no Companies entry,
  // and reading it back would fail.
  doc["Companies"] = nlohmann::json::array();
  for (const auto& c : inst.Companies)
    doc["Companies"].push_back(
        {{"Code", c.Code}, {"Name", c.Name}, {"Path", c.Path}, {"ConnectionString", c.ConnectionString}});
  const std::string path = programsFolder + "/" + kInstallationFileName;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << doc.dump(2) << "\n";
  if (!out) throw std::runtime_error("Cannot write " + path);
}

}  // namespace ledgerbeam::standin
