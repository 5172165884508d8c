#pragma once
// Records of the reference lists: cost centres and departments, G/L accounts, locations,
// currencies, employees and analysis codes. Each builder appends the members of the record the
// toolkit object stands on to an empty object; a failing toolkit read raises EToolkitError.
#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// A cost centre or a department (the same members for both).
void CCDeptToJSON(IToolkitObject& ccDept, TJsonObject& o);
// Looks the account's currency up in the toolkit's system setup.
void GLAccountToJSON(IToolkit& toolkit, IToolkitObject& gl, TJsonObject& o);
void LocationToJSON(IToolkitObject& location, TJsonObject& o);
// `entry` is the system setup's currency entry of `currencyNumber`.
void CurrencyToJSON(int currencyNumber, IToolkitObject& entry, TJsonObject& o);
void EmployeeToJSON(IToolkitObject& employee, TJsonObject& o);
void AnalysisCodeToJSON(IToolkitObject& analysisCode, TJsonObject& o);

}  // namespace ledgerbeam
