/*
 * Builds the JSON object of the one job its table stands on. Customer, cost centre and department
 * descriptions are looked up first. Then the members are added in a fixed sequence, from the job's
 * own fields, from related objects such as its job type and VAT rate, and from the caption tables
 * below. Coded values appear twice, as the raw number and as a text member beside it. Cost centre
 * and department depend on the interface the job offers, links and notes on the caller's flags.
 */
#include "records/JobRecord.h"

#include "common/Conventions.h"
#include "exchequer/Lookups.h"
#include "records/LinksNotesRecords.h"
#include "records/RecordValues.h"
#include "records/UserFieldCaptionMembers.h"

namespace ledgerbeam {
namespace {

const TFieldName fAcCode("jrAcCode"), fAltCode("jrAltCode"), fChargeType("jrChargeType"), fCode("jrCode"),
    fCompleted("jrCompleted"), fContact("jrContact"), fCostCentre("jrCostCentre"),
    fDepartment("jrDepartment"), fDesc("jrDesc"), fEndDate("jrEndDate"), fFolio("jrFolio"),
    fJobType("jrJobType"), fManager("jrManager"), fParent("jrParent"), fQSCode("jrQSCode"),
    fQuotePriceCurr("jrQuotePriceCurr"), fQuotePrice("jrQuotePrice"), fRevisedEndDate("jrRevisedEndDate"),
    fSORNumber("jrSORNumber"), fStartDate("jrStartDate"), fStatus("jrStatus"), fType("jrType"),
    fVATCode("jrVATCode");
// These are read from the related job type and the VAT rate object, not from the job itself.
const TFieldName fJtCode("jtCode"), fJtName("jtName"), fSvDesc("svDesc"), fSvRate("svRate");
// Runs parallel to kUserFieldKeys: entry i here is the field that is read, entry i there the
// member it is written to. The loop in JobToJSON takes its length from this array alone, so a
// field added here without a key there would index past the end of the keys.
const TFieldName kUserFields[] = {TFieldName("jrUserField1"), TFieldName("jrUserField2"),
                                  TFieldName("jrUserField3"), TFieldName("jrUserField4"),
                                  TFieldName("jrUserField5"), TFieldName("jrUserField6"),
                                  TFieldName("jrUserField7"), TFieldName("jrUserField8"),
                                  TFieldName("jrUserField9"), TFieldName("jrUserField10")};
const TJsonKey kUserFieldKeys[] = {"jrUserField1", "jrUserField2", "jrUserField3", "jrUserField4",
                                   "jrUserField5", "jrUserField6", "jrUserField7", "jrUserField8",
                                   "jrUserField9", "jrUserField10"};
// Entry i belongs to user field i + 1, as in kEnabledKeys: index 0 is jrUserField1Caption and
// index 9 is jrUserField10Caption. Both tables are passed on together, so their order has to
// match.
const TJsonKey kCaptionKeys[10] = {"jrUserField1Caption", "jrUserField2Caption", "jrUserField3Caption",
                                   "jrUserField4Caption", "jrUserField5Caption", "jrUserField6Caption",
                                   "jrUserField7Caption", "jrUserField8Caption", "jrUserField9Caption",
                                   "jrUserField10Caption"};
const TJsonKey kEnabledKeys[10] = {"jrUserField1Enabled", "jrUserField2Enabled", "jrUserField3Enabled",
                                   "jrUserField4Enabled", "jrUserField5Enabled", "jrUserField6Enabled",
                                   "jrUserField7Enabled", "jrUserField8Enabled", "jrUserField9Enabled",
                                   "jrUserField10Enabled"};

// The caption helper is given just the number and the table, so the position of an entry is what
// ties it to a charge type; reordering would mislabel jobs. The same holds for the two tables
// below.
const char* const kChargeTypeCaptions[] = {"Time & Materials", "Fixed Price", "Cost Plus %",
                                           "Non-Productive Job"};
const char* const kStatusCaptions[] = {"Quotation", "Active", "Suspended", "Completed", "Closed"};
const char* const kTypeCaptions[] = {"Contract", "Job", "Phase"};

}  // namespace

// The three description lookups run before the first member is added, so an error raised by one of
// them leaves `o` as it was; an error further down leaves the members added so far.
void JobToJSON(IToolkit& toolkit, ITable& job, TJsonObject& o, bool includeLinks, bool includeNotes,
               const std::string& companyDataFolder) {
  ISystemSetup& setup = toolkit.SystemSetup();
  // Asked once and used twice, for the lookups here and for the members below, so that the cost
  // centre and department fields are never read from a job without the newer interface.
  const bool v8 = job.Supports(kJobInterface8);
  TDescription customer = CustomerCompanyName(toolkit, job.Text(fAcCode));
  TDescription costCentre = v8 ? CostCentreDescription(toolkit, job.Text(fCostCentre)) : TDescription();
  TDescription department = v8 ? DepartmentDescription(toolkit, job.Text(fDepartment)) : TDescription();

  AddTextValue(o, "jrAcCode", job, fAcCode);
  AddDescription(o, "jrAcCompanyName", customer);
  AddTextValue(o, "jrAltCode", job, fAltCode);
  const std::int64_t chargeType = job.Int(fChargeType);
  o.AddInteger("jrChargeType", chargeType);
  AddKnownCaption(o, "jrChargeTypeCaption", chargeType, kChargeTypeCaptions);
  AddTextValue(o, "jrCode", job, fCode);
  AddBoolean(o, "jrCompleted", job, fCompleted);
  AddTextValue(o, "jrContact", job, fContact);
  // Without the interface these four members are left out altogether instead of being written
  // empty, so a reader of the record must allow for their absence.
  if (v8) {
    AddTextValue(o, "jrCostCentre", job, fCostCentre);
    AddDescription(o, "jrCostCentreDescription", costCentre);
    AddTextValue(o, "jrDepartment", job, fDepartment);
    AddDescription(o, "jrDepartmentDescription", department);
  }
  AddTextValue(o, "jrDesc", job, fDesc);
  AddDateText(o, "jrEndDate", job, fEndDate);
  AddNumber(o, "jrFolio", job, fFolio);
  AddTextValue(o, "jrJobType", job, fJobType);
  // Stays false in two cases: the job has no job type, or the related object comes back with a
  // blank code. Either way jrJobTypeName is still written, as an empty string, so the member is
  // present in every completed record.
  bool jobTypeFound = false;
  // The related object is fetched only for a job type that is not blank.
  if (!TrimText(job.Text(fJobType)).empty()) {
    IToolkitObject& jobType = job.Related("JobType");
    jobTypeFound = !TrimText(jobType.Text(fJtCode)).empty();
    if (jobTypeFound) AddTextValue(o, "jrJobTypeName", jobType, fJtName);
  }
  if (!jobTypeFound) o.AddString("jrJobTypeName", std::string());
  // With the flag off the member is missing, which a reader can tell apart from an empty list.
  if (includeLinks) LinksToJSONArray(job.Child("Links"), companyDataFolder, o.AddArray("jrLinks"));
  if (includeNotes) NotesToJSONArray(job.Text(fCode), job.Child("Notes"), o.AddArray("jrNotes"));
  AddTextValue(o, "jrManager", job, fManager);
  AddTextValue(o, "jrParent", job, fParent);
  AddTextValue(o, "jrQSCode", job, fQSCode);
  const std::int64_t currency = job.Int(fQuotePriceCurr);
  o.AddInteger("jrQuotePriceCurr", currency);
  AddCurrencyTexts(setup, o, currency, "jrQuotePriceCurrDescription", "jrQuotePriceCurrSymbol",
                   "jrQuotePriceCurrPrintSymbol");
  AddAmount(o, "jrQuotePrice", job, fQuotePrice);
  AddDateText(o, "jrRevisedEndDate", job, fRevisedEndDate);
  AddTextValue(o, "jrSORNumber", job, fSORNumber);
  AddDateText(o, "jrStartDate", job, fStartDate);
  const std::int64_t status = job.Int(fStatus);
  o.AddInteger("jrStatus", status);
  AddKnownCaption(o, "jrStatusCaption", status, kStatusCaptions);
  const std::int64_t type = job.Int(fType);
  o.AddInteger("jrType", type);
  AddKnownCaption(o, "jrTypeCaption", type, kTypeCaptions);
  for (std::size_t i = 0; i < std::size(kUserFields); ++i)
    AddTextValue(o, kUserFieldKeys[i], job, kUserFields[i]);
  AddTextValue(o, "jrVATCode", job, fVATCode);
  // Looked up by the job's VAT code in the system setup; unlike the job type, a blank code is not
  // singled out here.
  IToolkitObject& vat = setup.VATRate(job.Text(fVATCode));
  AddTextValue(o, "jrVATCodeDescription", vat, fSvDesc);
  AddRounded(o, "jrVATCodeRate", vat, fSvRate, 5);
  AddUserFieldCaptionMembers(toolkit, kJobUserFieldCategory, kCaptionKeys, kEnabledKeys, o);
}

}  // namespace ledgerbeam
