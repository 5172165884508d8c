#pragma once
// The captions of a record kind's own user fields (stock items, jobs), written as members of each
// record of that kind.
#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// The user-field settings categories of stock items and jobs (the categories of document types are
// 1 to 19).
constexpr int kStockUserFieldCategory = 22;
constexpr int kJobUserFieldCategory = 23;

// The settings are used through this version; settings without it fail the record.
constexpr const char* kUserFieldSettingsInterface2 = "ISystemSetupUserFields2";
// The version that offers the captions of a record kind's fields.
constexpr const char* kUserFieldSettingsInterface5 = "ISystemSetupUserFields5";

// For fields 1 to 10 in turn: the caption of the category's field (text value) under captionKeys[n],
// then true under enabledKeys[n] (a switched-off field is still named). Nothing when the settings do
// not offer the captions; an error when they are not usable at all.
void AddUserFieldCaptionMembers(IToolkit& toolkit, int category, const TJsonKey (&captionKeys)[10],
                                const TJsonKey (&enabledKeys)[10], TJsonObject& o);

}  // namespace ledgerbeam
