#pragma once
// The system settings record: the company's system setup as one flat object. The job costing
// members are written only for a company with the job costing module, the paperless (e-mail and
// fax) members only with the paperless module, and members of newer setup versions only when the
// setup object offers that version.
#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// The system setup version the record needs; a setup without it raises EToolkitError.
constexpr const char* kSystemSetupSettingsVersion = "{E34D5A40-134E-4094-A6C4-57BD1E0517EC}";
// Versions of the job costing and paperless setups that carry further members.
constexpr const char* kJobCostingApplicationsVersion = "{FE9FF7F7-BA30-4858-A1F7-FFD2EE54C103}";
constexpr const char* kPaperlessSmtpVersion = "{DBEFB04E-8104-42A6-8F8F-6735BF058B92}";
constexpr const char* kPaperlessPrintersVersion = "ISystemSetupPaperless3";
constexpr const char* kPaperlessSignaturesVersion = "ISystemSetupPaperless2";

void SystemSettingsToJSON(IToolkit& toolkit, TJsonObject& o);

}  // namespace ledgerbeam
