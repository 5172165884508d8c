/*
 * Fills a company database with invented records, from the system setup through accounts and stock
 * to jobs and transactions, within one database transaction. Values are drawn from generators
 * started from the seed, so adding or removing a draw shifts the values drawn after it from the
 * same generator. The order of the lists matters too: each adds its codes to a TDemoLedger, from
 * which later lists pick the accounts, cost centres and departments they refer to.
 * DemoCompanyProfile supplies the settings by which companies differ, such as decimals, number of
 * currencies and withheld interfaces.
 */
#include "standin/demo/DemoData.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "standin/demo/DemoRandom.h"
#include "standin/demo/DemoStock.h"
#include "standin/demo/DemoTraders.h"
#include "standin/demo/DemoTransactions.h"

namespace ledgerbeam::standin {
namespace {

// Several names hold letters outside ASCII, an apostrophe or a blank. In UTF-8 such a name has
// more bytes than letters: "Müller" is six letters and seven bytes. Changing the number of entries
// changes what the same seed picks.
const std::vector<std::string> kSurnames = {
    "Smith",    "Jones",    "Taylor",         "Brown",        "Williams", "Wilson", "Johnson", "Davies",
    "Robinson", "Wright",   "Thompson",       "Evans",        "Walker",   "White",  "Roberts", "Green",
    "Hall",     "Wood",     "Jackson",        "Clarke",       "Müller",   "Dubois", "O'Brien", "Łukasik",
    "García",   "Nørgaard", "Ó Súilleabháin", "Zoë Ashworth", "Björk",    "Çelik"};
const std::vector<std::string> kFirstNames = {"James",    "Mary",    "John",  "Patricia", "Robert",
                                              "Jennifer", "Michael", "Linda", "David",    "Susan",
                                              "Ahmed",    "Siân",    "Chloé", "Jürgen"};
const std::vector<std::string> kTradeWords = {"Engineering", "Supplies",     "Trading",      "Logistics",
                                              "Foods",       "Textiles",     "Hardware",     "Plastics",
                                              "Electrical",  "Timber",       "Catering",     "Software",
                                              "Packaging",   "Distribution", "Agricultural", "Marine"};
const std::vector<std::string> kTowns = {"Leeds",    "Manchester", "Bristol",    "Newcastle upon Tyne",
                                         "Cardiff",  "Edinburgh",  "Belfast",    "Norwich",
                                         "Plymouth", "Dundee",     "Saint-Malo", "Düsseldorf",
                                         "Kraków",   "Cork",       "Århus"};
const std::vector<std::string> kStreets = {"High Street",    "Station Road",    "Church Lane",
                                           "Mill Road",      "Victoria Street", "Queen's Drive",
                                           "Rue de la Paix", "Königsallee"};
// The commas, double quotes and ampersand are part of the descriptions, so whatever writes these
// to a delimited or marked-up format has to quote them.
const std::vector<std::string> kProducts = {
    "Hex bolt M8 x 40",   "Washer, stainless 10mm", "Pallet wrap 500mm",         "Copper pipe 15mm x 3m",
    "LED panel 600x600",  "Safety gloves (L)",      "Cable tie 300mm \"heavy\"", "Paint, white 5L",
    "Timber batten 2.4m", "Café table, round",      "Drill bit set 1/4\"",       "Ethernet cable Cat6, 5m",
    "Glue gun & sticks",  "Ladder 3-section",       "Tape measure 8m/26ft",      "Crème brûlée ramekin"};

// Joins one or two surnames, a trade word and a legal form, as in "Smith & Jones Timber Ltd".
std::string CompanyName(TRandom& r) {
  std::string name = r.Pick(kSurnames) + (r.Chance(40) ? " & " + r.Pick(kSurnames) : std::string()) + " " +
                     r.Pick(kTradeWords);
  // The empty entry leaves some names without a legal form.
  static const std::vector<std::string> kinds = {" Ltd", " Limited", " PLC", " GmbH", " SARL", " & Co", ""};
  return name + r.Pick(kinds);
}

// Puts together an area, a district from 1 to 20, a digit and two letters, as in "LS4 1AB". The
// longest result, such as "NE20 9ZZ", has eight characters and fits the buffer.
std::string Postcode(TRandom& r) {
  static const char* areas[] = {"LS", "M", "BS", "NE", "CF", "EH", "BT", "NR", "PL", "DD"};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%d %d%c%c", areas[r.Below(10)], 1 + r.Below(20), r.Below(10),
                'A' + r.Below(26), 'A' + r.Below(26));
  return buf;
}

std::string Phone(TRandom& r) {
  char buf[24];
  // Zero padding keeps the number at twelve characters: draws of 7 and 42 give "01007 000042".
  std::snprintf(buf, sizeof buf, "01%03d %06d", r.Below(1000), r.Below(1000000));
  return buf;
}

void Address(TRandom& r, TRowInserter& row, const std::string& prefix) {
  row.Set(prefix + "1", std::to_string(1 + r.Below(250)) + " " + r.Pick(kStreets));
  row.Set(prefix + "2", r.Chance(30) ? "Unit " + std::to_string(1 + r.Below(40)) : "");
  row.Set(prefix + "3", r.Pick(kTowns));
  row.Set(prefix + "4", r.Chance(50) ? "West Yorkshire" : "");
  row.Set(prefix + "5", r.Chance(20) ? "United Kingdom" : "");
}

// Writes the setup record, the two module records, the currencies, the VAT rates and the
// user-field settings, and returns how many rows that makes.
std::uint64_t FillSystemSetup(TCompanyDatabase& db, const TDemoCompanyProfile& p, TRandom& r) {
  TRowInserter setup(db, "SystemSetup");
  // Key 1 is the one under which TStandinSystemSetup looks for the record. The name is stored with
  // three trailing blanks, so a reader that wants the bare name has to trim it.
  setup.Set("SetupKey", 1).Set("ssCompanyName", p.Name + "   ");
  for (int i = 1; i <= 5; ++i)
    setup.Set("ssCompanyAddressLine" + std::to_string(i), i == 1   ? "Ledger House, 12 Quay Street"
                                                          : i == 2 ? "Leeds"
                                                          : i == 3 ? "LS1 4AB"
                                                                   : "");
  setup.Set("ssCompanyPhone", "0113 496 0000").Set("ssCompanyFax", "0113 496 0001");
  setup.Set("ssCompanyVATRegNo", "GB 123 4567 89").Set("ssCompanyCountryCode", "GB");
  setup.Set("ssPeriodsInYear", 12).Set("ssYearStartDate", p.Code == "NORTH1" ? "2024021" : "20240401");
  setup.Set("ssLastAuditDate", "").Set("ssPaymentTerms", 30).Set("ssDefaultVATCode", "S");
  setup.Set("ssDirectCustomer", "CASH01").Set("ssDirectSupplier", "PETTY1");
  setup.Set("ssDebtChaseMode", 1).Set("ssDebtChaseOverdue", 7);
  setup.Set("ssDebtChaseDays1", 30).Set("ssDebtChaseDays2", 60).Set("ssDebtChaseDays3", 90);
  setup.Set("ssBankName", "Northern Counties Bank")
      .Set("ssBankAccountNo", "41032287")
      .Set("ssBankSortCode", "40-11-62");
  // The value ends in a control character. A hex escape swallows all hex digits that follow it, so
  // a letter from A to F typed straight after it would change the byte.
  setup.Set("ssBankAccountRef", "LEDGERBEAM\x01").Set("ssTradeTerm", 1);
  setup.Set("ssTermsOfTrade1", "Payment due within 30 days of invoice.");
  setup.Set("ssTermsOfTrade2", "Goods remain our property until paid for in full; see www.example.com/terms");
  const char* flags[] = {"ssExternalCustomers",
                         "ssNumericAccountCodes",
                         "ssExternalSINEntry",
                         "ssUseDosKeys",
                         "ssHideEnterpriseLogo",
                         "ssConserveMemory",
                         "ssUsePasswords",
                         "ssHideMenuOpt",
                         "ssDisablePostingToPreviousPeriods",
                         "ssSetTransPeriodByDate",
                         "ssUseCCDept",
                         "ssAutoClearPayments",
                         "ssSplitDiscountsInGL",
                         "ssEnforceGLClasses",
                         "ssECServicesEnabled",
                         "ssDoCreditLimitCheck",
                         "ssDoCreditStatusCheck",
                         "ssStopOverCreditLimit",
                         "ssLiveOldestDebt",
                         "ssStatementIncNotDue",
                         "ssStatementNoteEntry",
                         "ssKeepQuoteDate",
                         "ssSeparateDirectTransCounter",
                         "ssWarnDupliYourRef",
                         "ssProtectYourRef",
                         "ssPromptToPrintReciept",
                         "ssUseSRCPayInRef",
                         "ssAutoChequeNo",
                         "ssBatchPPY",
                         "ssForceBatchTotalBalancing",
                         "ssUpdateBalanceOnPosting",
                         "ssPercDiscounts",
                         "ssUseLocations",
                         "ssLiveStockCOSVal",
                         "ssDisplayStockLevelWarning",
                         "ssDisplayUpdateCosts",
                         "ssAnalyseDescOnly",
                         "ssSetBOMSerNo",
                         "ssDeductBOMComponents",
                         "ssQuotesAllocateStock",
                         "ssFreeStockExcludesSOR",
                         "ssPickingOrderAllocatesStock",
                         "ssSDNShowPickedOnly",
                         "ssSDNDateIsTaxPointDate",
                         "ssShowStkPriceAsMargin",
                         "ssManUpdReorderCost",
                         "ssAutoPostUplift",
                         "ssKeepBinHistory",
                         "ssFilterByBinLocation",
                         "ssEnableOverrideLocations",
                         "ssWORAllocStockOnPick",
                         "ssWOPDisableWIP"};
  // A flag that is on is stored as 1 or, now and then, as 255, so readers have to test for
  // non-zero and not for 1. Each name in the list takes one or two draws, and so a longer list
  // shifts the values that come after it.
  for (const char* flag : flags) setup.Set(flag, r.Chance(50) ? (r.Chance(10) ? 255 : 1) : 0);
  setup.Set("ssBudgetByCCDeptEx", 2).Set("ssVATReturnCurrency", 1).Set("ssCurrencyToleranceMode", 1);
  setup.Set("ssCurrencyTolerance", 0.05)
      .Set("ssECSalesThreshold", 70000.0)
      .Set("ssStatementUseInvoiceDateEx", 1);
  setup.Set("ssAuthorisationMethod", "Daily Limit").Set("ssDefaultStockValMethod", "FIFO");
  setup.Set("ssCostDecimals", p.CostDecimals)
      .Set("ssSalesDecimals", p.SalesDecimals)
      .Set("ssQtyDecimals", p.QtyDecimals);
  setup.Set("ssBinMask", "AA-99-9").Set("ssWORCopyStkNotes", 2);
  setup.Set("ssJobCostingModule", p.JobCosting ? 1 : 0).Set("ssPaperlessModule", p.Paperless ? 1 : 0);
  // The highest currency number, not the count: the loop below writes 0 to this number, one row
  // more.
  setup.Set("ssMaxCurrency", p.Currencies);
  setup.Insert();

  // This record and the paperless one are written even when the profile turns the module off.
  // Whether a module is in use shows in ssJobCostingModule and ssPaperlessModule, not in the
  // presence of the record.
  TRowInserter jc(db, "JobCostingSetup");
  jc.Set("SetupKey", 1)
      .Set("ssCheckJobBudget", 1)
      .Set("ssUsePPIsForTimeSheets", 0)
      .Set("ssPPISupAccount", "SUBC01");
  jc.Set("ssSplitJobBudgetsByPeriod", 1).Set("ssIncludeUnpostedPurchasesInCommitted", 1);
  jc.Set("ssProtectApplicationYourRef", 0).Set("ssUseApplicationDateForInvoice", 1);
  jc.Set("ssDelayApplicationCommittedUntilCertified", 0);
  const char* categories[] = {"Revenue",   "Labour",   "Materials", "Plant Hire",    "Stock Issues",
                              "Overheads", "Receipts", "WIP",       "Retentions SL", "Retentions PL"};
  // The columns are numbered from 0, CategoryName0 to CategoryName9, in the order of the array.
  for (int i = 0; i < 10; ++i) jc.Set("CategoryName" + std::to_string(i), categories[i]);
  jc.Insert();

  TRowInserter pl(db, "PaperlessSetup");
  pl.Set("SetupKey", 1)
      .Set("ssYourEmailName", "Accounts Department")
      .Set("ssYourEmailAddress", "accounts@example.com");
  pl.Set("ssDefaultEmailPriority", 1).Set("ssAttachMethod", 2).Set("ssEmailAttachmentPrinter", "PDF Writer");
  pl.Set("ssEmailUseMAPI", 0)
      .Set("ssSMTPServer", "smtp.example.com")
      .Set("ssSmtpPort", 587)
      .Set("ssSmtpUseTLS", 1);
  pl.Set("ssFaxFromName", "Accounts").Set("ssFaxFromTelNo", "0113 496 0001").Set("ssFaxUsing", 0);
  pl.Set("ssFaxPrinter", "Fax Gateway").Set("ssFaxInterfacePath", "C:\\Fax\\Outbox\\");
  pl.Set("ssCompanyEmailSignature", "Kind regards,\r\nAccounts Department")
      .Set("ssCompanyFaxSignature", "Accounts");
  pl.Insert();

  // Currencies 0 (consolidation) to the highest number.
  struct TCcy {
    const char *Desc, *Symbol, *Print;
    double Rate;
  };
  const TCcy ccys[] = {
      {"Consolidated", "", "", 1.0},           {"Sterling", "\xC5\x93", "\xC5\x93", 1.0},
      {"Euro", "\xE2\x82\xAC", "EUR", 1.1647}, {"US Dollar", "$", "USD", 1.27185},
      {"Swiss Franc", "CHF", "CHF", 1.12},     {"Japanese Yen", "\xC2\xA5", "JPY", 187.456321},
      {"Danish Krone", "kr", "DKK", 8.6842},   {"Polish Zloty", "z\xC5\x82", "PLN", 5.0123}};
  TRowInserter cur(db, "Currencies");
  for (int n = 0; n <= p.Currencies; ++n) {
    // The remainder keeps the index inside the eight entries; a profile with more than seven
    // currencies would repeat them from the first one.
    const TCcy& c = ccys[n % 8];
    cur.Set("scCode", n).Set("scDesc", c.Desc).Set("scSymbol", c.Symbol).Set("scPrintSymb", c.Print);
    // The company rate differs from the daily rate by less than one part in a million: 1.1647
    // becomes about 1.16470047. Rounded to a few decimals the two look alike, though they are not
    // equal.
    cur.Set("scDailyRate", c.Rate)
        .Set("scCompanyRate", c.Rate * 1.0000004)
        .Set("scTriInvert", n == 3 ? 1 : 0);
    // Currencies 0 and 1 get no triangulation values; from number 2 on each has a very small rate,
    // which rounds to zero at four decimals.
    cur.Set("scTriFloating", 0)
        .Set("scTriEuroCcy", n >= 2 ? 2 : 0)
        .Set("scTriRate", n >= 2 ? 0.0000123 : 0.0);
    cur.Insert();
  }

  // One rate is written per character, so the length of this string is also the number of rows
  // counted at the end.
  const std::string vatCodes = "SEZ123456789TXBCFGRWYAD";
  TRowInserter vat(db, "VATRates");
  for (std::size_t i = 0; i < vatCodes.size(); ++i) {
    const char code = vatCodes[i];
    std::string desc;
    double rate = 0;
    switch (code) {
      case 'S':
        desc = "Standard";
        rate = 20;
        break;
      case 'E':
        desc = "Exempt";
        break;
      case 'Z':
        desc = "Zero rated";
        break;
      case '1':
        desc = "Reduced rate";
        rate = 5;
        break;
      case 'T':
        desc = "Reverse charge / \"domestic\"";
        rate = 20;
        break;
      case 'X':
        desc = "Outside the scope";
        break;
      default:
        // The remaining codes get values from their place in the string. Code '2' at place 4 is
        // "Rate 2" with 0.125, code '3' at place 5 is "Rate 3" with 2.625, and code '4' at place 6
        // has no description and 5.125.
        desc = i % 3 == 0 ? "" : "Rate " + std::string(1, code);
        rate = (i % 4) * 2.5 + 0.125;
        break;
    }
    // Each fifth description, starting with that of 'S', gets two trailing blanks.
    vat.Set("svCode", std::string(1, code))
        .Set("svDesc", desc + (i % 5 == 0 ? "  " : ""))
        .Set("svRate", rate);
    vat.Set("svInclude", code == 'E' || code == 'Z' ? 0 : 1).Insert();
  }

  TRowInserter udf(db, "UserFieldSetup");
  // Each category has twelve header and ten line fields. Caption and enabled flag go together: the
  // first four header fields and the first two line fields have both, the others neither.
  for (int cat = 1; cat <= 19; ++cat) {
    udf.Set("Category", cat);
    for (int i = 1; i <= 12; ++i) {
      udf.Set("HeaderCaption" + std::to_string(i), i <= 4 ? "Header field " + std::to_string(i) : "");
      udf.Set("HeaderEnabled" + std::to_string(i), i <= 4 ? 1 : 0);
    }
    for (int i = 1; i <= 10; ++i) {
      udf.Set("LineCaption" + std::to_string(i), i <= 2 ? "Line field " + std::to_string(i) : "");
      udf.Set("LineEnabled" + std::to_string(i), i <= 2 ? 1 : 0);
    }
    udf.Insert();
  }
  // The rows are added up by hand: setup, two module records, currencies, VAT rates and
  // categories. With seven currencies that is 1 + 2 + 8 + 23 + 19 = 53. A change to one of the
  // loops above has to be carried over here.
  return 1 + 2 + static_cast<std::uint64_t>(p.Currencies + 1) + vatCodes.size() + 19;
}

}  // namespace

// Uses a generator of its own, so the site number takes no draws from those that fill the
// companies. Six groups from 000 to 255 with their hyphens make 23 characters.
std::string DemoSiteNumber(std::uint64_t seed) {
  TRandom r(seed ^ 0x5A5A5A5AULL);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%03d-%03d-%03d-%03d-%03d-%03d", r.Below(256), r.Below(256), r.Below(256),
                r.Below(256), r.Below(256), r.Below(256));
  return buf;
}

// The first three indexes give fixed companies with settings of their own, and higher ones give
// numbered companies. Fields that a case does not set keep the defaults of TDemoCompanyProfile.
TDemoCompanyProfile DemoCompanyProfile(int index) {
  TDemoCompanyProfile p;
  switch (index) {
    case 0:
      p.Code = "DEMO01";
      p.Name = "Ledgerbeam Demo Trading Ltd";
      p.QtyDecimals = 3;
      p.CostDecimals = 4;
      break;
    case 1:
      p.Code = "NORTH1";
      p.Name = "Northwind Engineering Ltd";
      p.JobCosting = false;
      p.Paperless = false;
      p.Currencies = 1;
      // Accounts without contacts, long codes and quantity break folios.
      p.Withheld = "IAccount7 {668A5C93-6392-4091-8442-1DBFACD367D7} {9ED85776-CF04-47C9-BF21-17C0AA5D4C00}";
      break;
    case 2:
      p.Code = "EURO01";
      p.Name = "Société Européenne de Distribution SARL";
      p.Currencies = 7;
      p.QtyDecimals = 0;
      p.Withheld = "{DBEFB04E-8104-42A6-8F8F-6735BF058B92} {FE9FF7F7-BA30-4858-A1F7-FFD2EE54C103}";
      break;
    // Index 3 gives code "CO0004", the name "Demo Company 4 Ltd" and 2 + 3 % 5 = 5 currencies.
    default: {
      char code[16];
      std::snprintf(code, sizeof code, "CO%04d", index + 1);
      p.Code = code;
      p.Name = "Demo Company " + std::to_string(index + 1) + " Ltd";
      p.Currencies = 2 + index % 5;
      break;
    }
  }
  return p;
}

// Runs from BEGIN to COMMIT, so an exception on the way leaves the final COMMIT unreached. The
// result counts data records; rows of _withheld and _faults are left out.
std::uint64_t FillDemoCompany(TCompanyDatabase& db, const TDemoCompanyProfile& p,
                              const std::string& dataDirectory, std::uint64_t seed, int scale,
                              bool withFaults) {
  TRandom r(seed);
  // Values added to the lists later come from a generator of their own, so that the values the
  // earlier lists always had stay the same.
  TRandom more(seed ^ 0xACC0'0517'C0DEULL);
  // Collects the codes as they are written, so it has to be filled by one list before another
  // draws from it.
  TDemoLedger ledger;
  // Zero or a negative scale would leave lists empty, and the general ledger count is used further
  // down as the range of a draw.
  if (scale < 1) scale = 1;
  db.Execute("BEGIN");
  std::uint64_t records = FillSystemSetup(db, p, r);

  const char* ccNames[] = {"Head Office", "Sales North", "Sales South", "Warehouse",
                           "Production",  "Finance",     "Marketing",   "IT",
                           "R&D",         "Service",     "Export",      "Internal"};
  TRowInserter cc(db, "CostCentres");
  for (int i = 0; i < 12; ++i) {
    // The codes run "A10", "B11" and so on, but the fourth is "WH " with a trailing blank. The
    // first location refers to it in that same form, and employees refer to "A10".
    std::string code = i == 3 ? "WH " : std::string(1, static_cast<char>('A' + i)) + std::to_string(10 + i);
    ledger.CostCentres.push_back(code);
    cc.Set("cdCode", code)
        .Set("cdName", ccNames[i] + std::string(i % 4 == 0 ? "   " : ""))
        .Set("cdInactive", i == 11);
    cc.Insert();
  }
  TRowInserter dep(db, "Departments");
  const char* depNames[] = {"Administration", "Purchasing", "Despatch", "Accounts",
                            "Payroll",        "Stores",     "Quality",  "Café"};
  for (int i = 0; i < 8; ++i) {
    // Gives "DA0" to "DH0"; the first location and the employees name two of these directly.
    ledger.Departments.push_back(std::string("D") + static_cast<char>('A' + i) + "0");
    dep.Set("cdCode", ledger.Departments.back()).Set("cdName", depNames[i]);
    dep.Set("cdInactive", 0).Insert();
  }
  // Twelve cost centres and eight departments.
  records += 20;

  // Nominal ledger: headings with their accounts below.
  TRowInserter gl(db, "GeneralLedger");
  const int glCount = 150 * scale;
  int heading = 0;
  for (int i = 0; i < glCount; ++i) {
    // At scale 1 the codes run from 1000 to 2490 in steps of 10.
    const int code = 1000 + i * 10;
    // Each block of fifteen starts with a heading: 1000, 1150, 1300 and so on. The fourteen codes
    // after it name it as their parent, so 1160 belongs to 1150. Headings themselves have parent 0
    // and are kept out of ledger.GLCodes.
    const bool isHeading = i % 15 == 0;
    if (isHeading) heading = code;
    if (!isHeading) ledger.GLCodes.push_back(code);
    gl.Set("glCode", code)
        .Set("glAltCode", r.Chance(30) ? Code("ALT", i, 5) : "")
        .Set("glParent", isHeading ? 0 : heading);
    gl.Set("glName",
           isHeading ? r.Pick(kTradeWords) + " Heading" : r.Pick(kTradeWords) + " " + r.Pick(kTowns));
    // Type 4 is given to headings alone, as the draw for the others stops at 3. A few entries get
    // class 12, outside the 0 to 9 of the rest, so readers meet a class beyond the usual range.
    gl.Set("glType", isHeading ? 4 : r.Below(4)).Set("glClass", r.Chance(5) ? 12 : r.Below(10));
    gl.Set("glCurrency", r.Below(p.Currencies + 1)).Set("glCarryFwd", r.Chance(10) ? 9990 : 0);
    gl.Set("glPage", r.Chance(5)).Set("glInactive", r.Chance(3)).Set("glRevalue", r.Chance(10));
    gl.Set("glForceJobCode", r.Chance(5)).Set("glSubtotal", r.Chance(5)).Set("glTotal", r.Chance(5)).Insert();
  }
  records += static_cast<std::uint64_t>(glCount);

  TRowInserter loc(db, "Locations");
  const char* locCodes[] = {"MAI", "NTH", "STH", "VAN1", "QRN", "EXP"};
  const char* locNames[] = {"Main Warehouse", "Northern Depot", "Southern Depot",
                            "Van stock",      "Quarantine",     "Export Bay"};
  for (int i = 0; i < 6; ++i) {
    ledger.Locations.push_back(locCodes[i]);
    loc.Set("loCode", locCodes[i]).Set("loName", locNames[i]);
    Address(r, loc, "loAddressLine");
    loc.Set("loContact", r.Pick(kFirstNames) + " " + r.Pick(kSurnames))
        .Set("loPhone", Phone(r))
        .Set("loFax", "");
    loc.Set("loModem", "").Set("loEmailAddr", std::string("stores.") + locCodes[i] + "@example.com");
    loc.Set("loOverrideSalesPrice", r.Chance(30)).Set("loOverrideCostPrice", r.Chance(30));
    loc.Set("loOverrideReorderPrice", r.Chance(30)).Set("loOverrideCCDept", r.Chance(30));
    // The first location alone carries its own cost centre, department and G/L codes; the others
    // have them empty or zero.
    loc.Set("loCostCentre", i == 0 ? "WH " : "").Set("loDepartment", i == 0 ? "DF0" : "");
    loc.Set("loOverrideSupplier", 0).Set("loOverrideGLCodes", i == 0);
    const char* gls[] = {"loSalesGL", "loCostOfSalesGL",    "loPandLGL",       "loBalSheetGL",
                         "loWIPGL",   "loWOPFinishedWIPGL", "loSalesReturnGL", "loPurchaseReturnGL"};
    // The draw covers the codes written to the general ledger above, headings included.
    for (const char* g : gls) loc.Set(g, i == 0 ? 1000 + 10 * r.Below(glCount) : 0);
    loc.Insert();
  }
  records += 6;

  TRowInserter emp(db, "Employees");
  const int empCount = 25 * scale;
  for (int i = 0; i < empCount; ++i) {
    ledger.Employees.push_back(Code("EMP", i + 1, 3));
    emp.Set("emCode", Code("EMP", i + 1, 3)).Set("emName", r.Pick(kFirstNames) + " " + r.Pick(kSurnames));
    emp.Set("emType", r.Below(3)).Set("emSupplier", r.Chance(20) ? "SUBC01" : "");
    Address(r, emp, "emAddressLine");
    // Adding 100 keeps the last group at three digits, from 100 to 999.
    emp.Set("emPhone", Phone(r))
        .Set("emFax", "")
        .Set("emMobile", "07700 900" + std::to_string(100 + r.Below(900)));
    emp.Set("emEmailAddress", "employee" + std::to_string(i + 1) + "@example.com");
    emp.Set("emPayrollNumber", Code("PR", i + 1, 5)).Set("emCertificateType", r.Below(7));
    emp.Set("emCertificateNumber", r.Chance(30) ? Code("CIS", r.Below(100000), 6) : "");
    emp.Set("emContractorType", r.Below(5)).Set("emLabourViaPL", r.Chance(20));
    emp.Set("emNISerialNo", "QQ 12 34 56 C").Set("emUTRCode", r.Chance(40) ? "1234567890" : "");
    emp.Set("emVerificationNo", "").Set("emCostCentre", "A10").Set("emDepartment", "DA0");
    for (int u = 1; u <= 4; ++u)
      emp.Set("emUserField" + std::to_string(u), u == 1 ? "Grade " + std::to_string(r.Below(5)) : "");
    emp.Set("emTagged", r.Chance(10)).Insert();
  }
  records += static_cast<std::uint64_t>(empCount);

  TRowInserter an(db, "AnalysisCodes");
  const char* typeNames[] = {"Revenue", "Labour", "Materials", "Overheads"};
  const char* lineTypes[] = {"Product", "Labour", "Materials", "Freight", "Other"};
  const int anCount = 30 * scale;
  for (int i = 0; i < anCount; ++i) {
    // The numbers are drawn once and kept, so that each caption below belongs to the type,
    // category or line type stored with it.
    const int type = r.Below(4), category = r.Below(10), lineType = r.Below(5);
    an.Set("anCode", Code("AN", i + 1, 4))
        .Set("anDescription", std::string(typeNames[type]) + " analysis " + std::to_string(i + 1));
    an.Set("anType", type).Set("anTypeCaption", typeNames[type]).Set("anCategory", category);
    an.Set("anCategoryCaption", "Category " + std::to_string(category)).Set("anRevenueType", r.Below(10));
    an.Set("anPandLGL", 1000 + 10 * r.Below(glCount)).Set("anWIPGL", 1000 + 10 * r.Below(glCount));
    an.Set("anLineType", lineType).Set("anLineTypeCaption", lineTypes[lineType]);
    an.Set("anPayrollCode", r.Chance(30) ? "PAY" + std::to_string(r.Below(100)) : "");
    // Uplift and its G/L code are drawn separately, so either can be present without the other.
    an.Set("anUplift", r.Chance(50) ? r.Amount(0, 40, 3) : 0.0)
        .Set("anUpliftGL", r.Chance(50) ? 4010 : 0)
        .Insert();
  }
  records += static_cast<std::uint64_t>(anCount);

  // Customers and suppliers share their columns and this loop; they differ in number, in G/L codes
  // and in the ledger list that receives the codes.
  for (const char* table : {"Customers", "Suppliers"}) {
    TRowInserter ac(db, table);
    const bool customers = std::string(table) == "Customers";
    const int count = (customers ? 200 : 120) * scale;
    for (int i = 0; i < count; ++i) {
      std::string name = CompanyName(r);
      std::string code;
      // Takes the first three plain letters in upper case, skipping blanks, signs and, in the
      // default locale, the bytes of accented letters: "O'Brien" gives "OBR" and "Müller" gives
      // "MLL". The cast is needed because isalpha is undefined for negative char values, which
      // such bytes have where char is signed.
      for (char c : name)
        if (std::isalpha(static_cast<unsigned char>(c)) && code.size() < 3)
          code.push_back(static_cast<char>(std::toupper(c)));
      while (code.size() < 3) code.push_back('X');
      // The running number tells accounts apart whose names start with the same three letters.
      code += Code("", i + 1, 3);
      (customers ? ledger.Customers : ledger.Suppliers).push_back(code);
      // Each seventh account is stored with two trailing blanks, while the ledger keeps the bare
      // code. Records that refer to such an account therefore match it only once the blanks are
      // disregarded.
      ac.Set("acCode", code + (i % 7 == 0 ? "  " : "")).Set("acCompany", name);
      Address(more, ac, "acAddressLine");
      ac.Set("acPostCode", Postcode(more))
          .Set("acCountryCode", more.Chance(85)   ? "GB"
                                : more.Chance(50) ? "IE"
                                                  : "");
      ac.Set("acContact", more.Pick(kFirstNames) + " " + more.Pick(kSurnames)).Set("acPhone", Phone(more));
      ac.Set("acPhone2", more.Chance(30) ? Phone(more) : "").Set("acFax", "");
      // The currency starts at 1, so no account is kept in currency 0, the consolidation entry.
      ac.Set("acEmailAddr", "accounts@" + code + ".example.com")
          .Set("acCurrency", 1 + more.Below(p.Currencies));
      // The ranges 12 and 8 are the sizes of the two lists filled above and have to change along
      // with them.
      ac.Set("acCostCentre", ledger.CostCentres[more.Below(12)])
          .Set("acDepartment", ledger.Departments[more.Below(8)]);
      ac.Set("acVATCode", more.Chance(90) ? "S" : "Z").Set("acInclusiveVATCode", "").Set("acLocation", "MAI");
      ac.Set("acCOSGL", customers ? 5010 : 0).Set("acSalesGL", customers ? 4010 : 5020).Insert();
    }
    records += static_cast<std::uint64_t>(count);
  }
  // Runs once both account lists are complete, as it is handed the ledger with all their codes.
  records += FillDemoTraderDetails(db, ledger, seed, withFaults);

  TRowInserter st(db, "Stock");
  TRowInserter sl(db, "StockLocations");
  // Gets the seed itself and not r, so it does not take part in the sequence of draws here.
  TDemoStock stock(db, p, ledger, seed);
  const int stockCount = 300 * scale;
  for (int i = 0; i < stockCount; ++i) {
    // Codes sort around range ends: A..., B, B-1, C, C1, ... with trailing blanks now and then.
    std::string code =
        std::string(1, static_cast<char>('A' + (i % 26))) + (i < 26 ? "" : Code("-", i / 26, 4));
    // Unlike the accounts above, these codes go into the ledger with their trailing blank, so
    // later references carry it as well.
    if (i % 11 == 5) code += " ";
    const std::string product = r.Pick(kProducts);
    // The folio number is kept beside the code and matches stFolioNum below; it starts at 1.
    ledger.Stock.emplace_back(code, i + 1);
    st.Set("stCode", code)
        .Set("stFolioNum", i + 1)
        .Set("stAltCode", r.Chance(30) ? "ALT" + std::to_string(i) : "");
    st.Set("stDescLine1", product);
    for (int d = 2; d <= 6; ++d)
      st.Set("stDescLine" + std::to_string(d), d == 2 && r.Chance(30) ? "Supplied in packs of 10" : "");
    // Type 7 lies outside the usual 0 to 4 and turns up for a few items, so code that switches on
    // the type meets a value of its default case.
    const int type = r.Chance(3) ? 7 : r.Below(5);
    st.Set("stType", type).Set("stBinLocation", r.Chance(50) ? "A-" + std::to_string(r.Below(40)) : "");
    // A single roll chooses the band, so the shares add up: 15 in 100 items have no stock, 5 a
    // negative quantity, 5 a tiny one and 75 an ordinary one. The tiny 0.0004 is not zero, yet
    // shows as 0.000 at three decimals.
    const int qtyRoll = r.Below(100);
    const double qty = qtyRoll < 15   ? 0.0
                       : qtyRoll < 20 ? -r.Amount(1, 20, 0)
                       : qtyRoll < 25 ? 0.0004
                                      : r.Amount(1, 5000, 3);
    st.Set("stQtyInStock", qty).Set("stUnitOfStock", r.Chance(70) ? "Each" : "Box");
    st.Set("stCostPriceCur", 1 + r.Below(p.Currencies)).Set("stCostPrice", r.Amount(0, 250, 4));
    // As with the type, a few items get a method outside the usual range, here 9 beside 0 to 6.
    const int valuationMethod = r.Chance(3) ? 9 : r.Below(7);
    st.Set("stValuationMethod", valuationMethod);
    // Called before Insert, while the item's row is still open for further columns.
    stock.Item(st, code, i, type, valuationMethod);
    st.Insert();
    ++records;
    // Each third item has one to three locations, taken from the start of the list: MAI, then NTH,
    // then STH.
    if (i % 3 == 0) {
      const int locations = 1 + r.Below(3);
      for (int l = 0; l < locations; ++l) {
        sl.Set("slStockCode", code)
            .Set("slLocationCode", locCodes[l])
            .Set("slBinLocation", "B" + std::to_string(l));
        // The second location of an item is always without stock, and the others may fall slightly
        // below zero.
        sl.Set("slQtyInStock", l == 1 ? 0.0 : r.Amount(-5, 400, 3))
            .Set("slCostPriceCur", 1 + r.Below(p.Currencies));
        sl.Set("slCostPrice", r.Amount(0, 250, 4)).Insert();
        ++records;
      }
    }
  }

  // Follows the loop, when all items have been inserted, and adds its own rows to the count.
  records += stock.Finish(st);
  records += FillDemoJobs(db, p, ledger, seed, scale);

  // Comes last of the data, when the ledger holds the accounts, stock items and other codes
  // written above.
  records += FillDemoTransactions(db, p, ledger, dataDirectory, seed, scale, withFaults);

  // The profile's text is split at blanks, one row per name or id: company NORTH1 gets three.
  // OpenToolkit reads these rows and adds them to the installation's own withheld interfaces.
  std::istringstream withheld(p.Withheld);
  TRowInserter wh(db, "_withheld");
  for (std::string name; withheld >> name;) wh.Set("interface", name).Insert();

  // Status 0 marks a fault of a field, raised with its message when that field of that entry is
  // read. For VAT code T, reading svRate fails while svDesc still answers. Both keys exist in the
  // data: 1030 is the fourth general ledger code.
  if (withFaults) {
    TRowInserter f(db, "_faults");
    f.Set("object", "GeneralLedger").Set("key", "1030").Set("field", "glAltCode");
    f.Set("message", "Record locked by another user").Set("status", 0).Insert();
    f.Set("object", "VATRates").Set("key", "T").Set("field", "svRate");
    f.Set("message", "VAT rate entry is damaged").Set("status", 0).Insert();
  }
  db.Execute("COMMIT");
  return records;
}

}  // namespace ledgerbeam::standin
