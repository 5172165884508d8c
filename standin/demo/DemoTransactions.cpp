/*
 * Generates the demo company's documents over five years, with their lines, order payments,
 * matching, links and notes, and creates some of the files the links name. FillDemoTransactions
 * spreads the documents evenly over the periods and hands them one by one to a writer. For each
 * document the writer prepares the header, writes the lines, puts their sums into the header and
 * only then inserts it. Invoices queue up in the writer until later payments are matched to them,
 * and the numbering also carries on from document to document, so the calls must come in folio
 * order from one writer.
 */
#include "standin/demo/DemoTransactions.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "standin/StandinSchema.h"
#include "standin/demo/DemoRandom.h"

namespace fs = std::filesystem;

namespace ledgerbeam::standin {
namespace {

// Reference prefixes by document type.
const char* const kPrefixes[] = {"SIN", "SRC", "SCR", "SJI", "SJC", "SRF", "SRI", "SQU", "SOR", "SDN", "SBT",
                                 "PIN", "PPY", "PCR", "PJI", "PJC", "PRF", "PPI", "PQU", "POR", "PDN", "PBT",
                                 "NMT", "ADJ", "TSH", "WOR", "RTS", "RTP", "APS", "APP", "APR"};
// How often each type occurs (relative weights).
const int kTypeWeights[] = {260, 120, 20, 8,  4,  8, 8,  20, 60, 30, 4, 180, 90, 15, 6, 3,
                            5,   5,   10, 40, 20, 3, 40, 10, 30, 10, 5, 5,   5,  5,  5};
// Must equal the number of entries in kPrefixes and kTypeWeights: a type is an index into both,
// and into the writer's counters.
constexpr int kTypeCount = 31;

const std::vector<std::string> kLineTexts = {
    "Hex bolt M8 x 40",      "Washer, stainless 10mm",    "Pallet wrap 500mm",
    "Copper pipe 15mm x 3m", "LED panel 600x600",         "Consultancy – March",
    "Carriage & packing",    "Café supplies \"premium\"", "Repairs to loading bay door",
    "Crème brûlée ramekins", "Service contract Q2",       "Ethernet cable Cat6, 5m"};
const std::vector<std::string> kContinuations = {
    "  delivered to rear entrance",   "as per quotation Q-1182; see note",
    "colour: RAL 9010 (white)",       "batch réf. 44/B",
    "second part of the description", "Zürich office"};
const std::vector<std::string> kNoteTexts = {"Customer rang to confirm delivery, all OK.",
                                             "Chased for payment – promised by Friday.",
                                             "Discount agreed by J. O'Brien, \"one-off\".",
                                             "Invoice sent by e-mail, copy posted.",
                                             "Line 2 back-ordered;\r\nbalance to follow",
                                             "Prüfung erforderlich: Lieferschein fehlt",
                                             ""};
const std::vector<std::string> kUsers = {"MANAGER", "ACCOUNTS", "SALES1", "JBLOGGS", "Zoë"};

// Payments differ from other documents throughout: their lines have quantity 1 and no stock item,
// they count as fully settled, and they are matched to invoices.
bool IsPayment(int type) {
  return type == 1 || type == 12;
}
bool IsPurchase(int type) {
  return type >= 11 && type <= 21;
}
bool HasAccount(int type) {
  return type <= 21;
}
// The outstanding flag of an unsettled document: "C" in the sales ledger, "S" in the purchase ledger
// (returns and applications, types 26 to 30, included), "W" for a works order, none for the others.
const char* OutstandingFlag(int type) {
  // Types 22 to 24 get no flag. From 26 on the ledgers alternate, even types sales and odd types
  // purchase: 26 gives "C" and 27 gives "S".
  if (HasAccount(type)) return IsPurchase(type) ? "S" : "C";
  if (type == 25) return "W";
  if (type >= 26) return type % 2 == 0 ? "C" : "S";
  return "";
}

// Picks a type in proportion to its weight by subtracting weights until the roll fits. A roll of
// 300 is past the 260 of type 0, leaves 40, and falls within the 120 of type 1.
int PickType(TRandom& r) {
  // Summed once, on the first call, so a changed weight needs no second edit.
  static const int total = [] {
    int sum = 0;
    for (int w : kTypeWeights) sum += w;
    return sum;
  }();
  int roll = r.Below(total);
  for (int t = 0; t < kTypeCount; ++t) {
    if (roll < kTypeWeights[t]) return t;
    roll -= kTypeWeights[t];
  }
  // Not reached as long as the roll is below the total; it gives the function a result on every
  // path.
  return 0;
}

// Pads each part with zeros, so 2024, 3, 5 gives "20240305". The date is not checked; callers keep
// the day at 28 or below.
std::string DateText(int year, int month, int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return buf;
}

// Files that the links name: some exist below the company folder and beside it, some do not.
void WriteLinkedFiles(const std::string& dataDirectory) {
  // The path must come without a trailing separator. The parent of "demo/data" is "demo", but the
  // parent of "demo/data/" is "demo/data", which would put Shared inside the company folder.
  const fs::path data(dataDirectory);
  // The folders come first because an output stream does not create them. Folders that exist are
  // left alone, and the files are written anew on each run.
  fs::create_directories(data / "Docs");
  fs::create_directories(data.parent_path() / "Shared");
  std::ofstream(data / "Docs" / "invoice-scan.pdf") << "%PDF-1.4 demo\n";
  std::ofstream(data / "Docs" / "delivery-note.txt") << "Delivery note (demo)\n";
  std::ofstream(data.parent_path() / "Shared" / "terms.pdf") << "%PDF-1.4 terms\n";
}

// The sums of one line or of a whole document. Net is after discount and without VAT.
struct TLineValues {
  double Net = 0, Vat = 0, Discounts = 0, Cost = 0;
};

// Writes complete documents and carries state from one to the next: the last number of each type,
// the invoices still open, and the counters for matching entries and links.
class TTransactionWriter {
 public:
  // Profile, ledger and generator are kept as references and must outlive the writer; the
  // directory is copied.
  TTransactionWriter(TCompanyDatabase& db, const TDemoCompanyProfile& p, const TDemoLedger& ledger,
                     const std::string& dataDirectory, TRandom& r)
      : FHeader(db, "Transactions"),
        FLine(db, "TransactionLines"),
        FMatch(db, "TransactionMatching"),
        FPayment(db, "TransactionOrderPayments"),
        FLink(db, "TransactionLinks"),
        FNote(db, "TransactionNotes"),
        FProfile(p),
        FLedger(ledger),
        FDataDirectory(dataDirectory),
        R(r) {}

  // Counts rows of all six tables, continuation lines included.
  std::uint64_t Records = 0;

  // Writes one document with everything that belongs to it. The type must be from 0 to 30, as it
  // indexes the prefixes and counters without a check.
  void Write(int folio, int type, int year, int period) {
    // Each type counts on its own, and the increment comes before the use, so numbers start at 1.
    const std::string ourRef = Code(kPrefixes[type], ++FNumbers[type], 6);
    const int day = 1 + R.Below(28);
    const std::string transDate = DateText(year, period, day);
    const std::string account = !HasAccount(type)  ? ""
                                : IsPurchase(type) ? R.Pick(FLedger.Suppliers)
                                                   : R.Pick(FLedger.Customers);
    const int currency = 1 + R.Below(FProfile.Currencies);
    FHeader.Set("thOurRef", ourRef).Set("thFolioNum", folio).Set("thDocType", type).Set("thAcCode", account);
    // The year is stored as an offset from 1900: 2021 becomes 121. The lines use the same form.
    FHeader.Set("thYear", year - 1900).Set("thPeriod", period).Set("thTransDate", transDate);
    // In 4% of cases the due date is blank or "20230229", a day that does not exist. Otherwise it
    // is 14 days on but never leaves the month: day 5 gives 19, day 20 gives 28.
    FHeader.Set("thDueDate", R.Chance(4) ? (R.Chance(50) ? "" : "20230229")
                                         : DateText(year, period, std::min(28, day + 14)));
    // The rare bad value here has only seven digits, a different fault from the impossible day
    // used for the due date.
    FHeader.Set("thCreationDate",
                R.Chance(3) ? (R.Chance(50) ? "" : "2024131") : DateText(year, period, day));
    FHeader.Set("thCreationTime", TimeText()).Set("thOriginator", R.Pick(kUsers));
    FHeader.Set("thOperator", R.Pick(kUsers)).Set("thCurrency", currency);
    FHeader.Set("thCompanyRate", 1 + R.Amount(0, 1, 6)).Set("thDailyRate", 1 + R.Amount(0, 1, 6));
    FHeader.Set("thYourRef", R.Chance(60) ? "PO-" + std::to_string(10000 + R.Below(90000)) : "");
    FHeader.Set("thLongYourRef",
                R.Chance(20) ? "Order placed by telephone, ref. " + std::to_string(R.Below(999)) : "");
    FHeader.Set("thJobCode", R.Chance(15) ? Code("JOB", 1 + R.Below(20), 3) : "");
    FHeader.Set("thAnalysisCode", R.Chance(15) ? Code("AN", 1 + R.Below(30), 4) : "");
    FHeader.Set("thOverrideLocation", R.Chance(10) ? "NTH" : "").Set("thWeekMonth", period);
    // Every type outside the purchase ledger gets 1100, including those without an account.
    FHeader.Set("thControlGL", IsPurchase(type) ? 2100 : 1100).Set("thHoldFlag", R.Chance(5) ? 1 : 0);
    if (HasAccount(type) && !IsPayment(type) && R.Chance(50)) {
      FHeader.Set("thDelAddressLine1", std::to_string(1 + R.Below(200)) + " Quay Street");
      FHeader.Set("thDelAddressLine2", R.Chance(50) ? "Unit 4" : "").Set("thDelAddressLine3", "Leeds");
      FHeader.Set("thDeliveryPostcode", "LS1 " + std::to_string(R.Below(9)) + "AB");
      FHeader.Set("thDeliveryCountryCode", R.Chance(80) ? "GB" : (R.Chance(50) ? "FR" : ""));
    }
    for (int u = 1; u <= 12; ++u)
      if (u <= 4 || u >= 11)
        FHeader.Set("thUserField" + std::to_string(u), R.Chance(25) ? "Ref " + std::to_string(u) + " é" : "");
    // Type 8 alone carries order payments, none to two of them. Its header names its own reference
    // as the order, and each payment row uses that reference as owner.
    if (type == 8) {
      FHeader.Set("thOrderPaymentElement", 1)
          .Set("thOrderPaymentFlags", 2)
          .Set("thOrderPaymentOrderRef", ourRef);
      FHeader.Set("thCreditCardType", "VISA")
          .Set("thCreditCardNumber", "XXXX-XXXX-XXXX-" + Code("", R.Below(10000), 4));
      FHeader.Set("thCreditCardExpiry", "12/27").Set("thCustomData1", "web order");
      for (int n = 1, count = R.Below(3); n <= count; ++n) {
        const double goods = R.Amount(10, 500, 2);
        FPayment.Set("OwnerCode", ourRef)
            .Set("EntryNo", n)
            .Set("opCurrency", currency)
            .Set("opDateCreated", transDate);
        FPayment.Set("opDescription", n == 1 ? "Deposit" : "Balance").Set("opGoodsValue", goods);
        FPayment.Set("opLineOrderNo", n)
            .Set("opOrderRef", ourRef)
            .Set("opReceiptRef", Code("SRC", R.Below(9999), 6));
        FPayment.Set("opSORABSLineNo", n)
            .Set("opTimeCreated", "101500")
            .Set("opTransRef", Code("SIN", R.Below(9999), 6));
        FPayment.Set("opType", n == 1 ? 0 : 1).Set("opUserName", R.Pick(kUsers)).Set("opVATCode", "S");
        // VAT at 20%, rounded to two places: goods of 12.34 give round(246.8) / 100 = 2.47.
        FPayment.Set("opVATValue", std::round(goods * 20) / 100).Insert();
        ++Records;
      }
    }
    if (type == 22) FHeader.Set("tnAutoReversing", R.Chance(30) ? 1 : 0).Set("tnVatIO", R.Below(3));
    if (type == 24) {
      // One roll in ten gives a fixed code that is not picked from the ledger's employees and one
      // in ten gives a blank; the other eight give a listed employee.
      const int roll = R.Below(10);
      FHeader.Set("thEmployeeCode", roll == 0 ? "EMP999" : roll == 1 ? "" : R.Pick(FLedger.Employees));
    }

    // The lines come before the header is inserted because its totals are their sums.
    const TLineValues totals = WriteLines(folio, type, year, period, transDate, account, currency);
    const double gross = totals.Net + totals.Vat;
    // A document is settled in full or not at all. Payments always count as settled, the others in
    // half of the cases.
    const double settled = IsPayment(type) ? gross : (R.Chance(50) ? gross : 0.0);
    FHeader.Set("thNetValue", totals.Net).Set("thTotalVAT", totals.Vat).Set("thTotalCost", totals.Cost);
    FHeader.Set("thTotalLineDiscount", totals.Discounts).Set("thAmountSettled", settled);
    // A document with a gross value of zero gets no flag, since nothing is left to settle.
    FHeader.Set("thOutstanding", !IsPayment(type) && settled < gross ? OutstandingFlag(type) : "");
    // An unsettled purchase invoice of 100 net and 20 VAT puts 120 in entries 0, 1, 3 and 4, 100
    // in 5 and 6, and -120 in 8 and 9. Only those last two change sign for purchases.
    const double values[12] = {gross,
                               gross,
                               settled,
                               gross - settled,
                               gross - settled,
                               totals.Net,
                               totals.Net,
                               totals.Cost,
                               IsPurchase(type) ? -gross : gross,
                               IsPurchase(type) ? -gross : gross,
                               0.0,
                               R.Chance(5) ? 0.015 : 0.0};
    for (int t = 0; t < 12; ++t) FHeader.Set("thTotals" + std::to_string(t), values[t]);
    FHeader.Insert();
    ++Records;

    if (IsPayment(type))
      Match(ourRef, type, gross, currency);
    else if (type == 0 || type == 11)
      FOpenInvoices[type == 11].push_back({ourRef, gross});
    if (R.Chance(8)) WriteLinks(ourRef, transDate);
    if (R.Chance(12)) WriteNotes(ourRef, year, period);
  }

 private:
  // Writes the lines of one document and returns their sums. The count covers main lines only: kit
  // components and continuation lines come on top. In 3% of cases a document other than a payment
  // or type 22 has no lines, and all its totals are zero.
  TLineValues WriteLines(int folio, int type, int year, int period, const std::string& date,
                         const std::string& account, int currency) {
    TLineValues sum;
    const int count = IsPayment(type) ? 1 + R.Below(2)
                      : type == 22    ? 2 + R.Below(3)
                      : R.Chance(3)   ? 0
                                      : 1 + R.Below(9);
    int lineNo = 0;
    // The folio of the last stock item written, or 0 after a line without one. A continuation line
    // links to it in half of the cases and otherwise to the document's folio.
    int lastStockFolio = 0;
    for (int i = 0; i < count; ++i) {
      // Now and then a first line that looks like a continuation line (it is not one).
      const bool oddFirst = i == 0 && R.Chance(1);
      // The odd first line goes out with no stock code, the document's folio as kit link and
      // quantity 0, which WriteLine treats just like a continuation line.
      const bool stock = !IsPayment(type) && type != 22 && !oddFirst && R.Chance(70);
      // An item is drawn even for lines that do not use it, so the ledger's stock must not be
      // empty.
      const auto& item = FLedger.Stock[R.Below(static_cast<int>(FLedger.Stock.size()))];
      const bool kitParent = stock && R.Chance(10);
      lastStockFolio = stock ? item.second : 0;
      sum = Add(sum, WriteLine(folio, ++lineNo, type, year, period, date, account, currency,
                               stock ? item.first : "", oddFirst ? folio : 0, oddFirst ? 0.0 : -1.0,
                               R.Pick(kLineTexts)));
      // A kit: its components follow, linked to the kit's stock item.
      if (kitParent)
        for (int k = 0, parts = 1 + R.Below(3); k < parts; ++k) {
          const auto& part = FLedger.Stock[R.Below(static_cast<int>(FLedger.Stock.size()))];
          sum = Add(sum, WriteLine(folio, ++lineNo, type, year, period, date, account, currency, part.first,
                                   item.second, -1.0, "  component: " + R.Pick(kLineTexts)));
          // Any continuation line that follows now belongs to the last component, not to the kit
          // itself.
          lastStockFolio = part.second;
        }
      // Continuation lines carry more description for the line before them.
      if (!IsPayment(type) && R.Chance(15))
        for (int c = 0, extra = 1 + R.Below(2); c < extra; ++c)
          WriteLine(folio, ++lineNo, type, year, period, date, account, currency, "",
                    lastStockFolio != 0 && R.Chance(50) ? lastStockFolio : folio, 0.0,
                    R.Pick(kContinuations));
    }
    return sum;
  }

  // An Exchequer time "hhmmss" within working hours.
  std::string TimeText() { return Code("", (8 + R.Below(10)) * 10000 + R.Below(60) * 100 + R.Below(60), 6); }

  static TLineValues Add(TLineValues a, const TLineValues& b) {
    a.Net += b.Net;
    a.Vat += b.Vat;
    a.Discounts += b.Discounts;
    a.Cost += b.Cost;
    return a;
  }

  // quantity < 0: a random quantity.
  TLineValues WriteLine(int folio, int lineNo, int type, int year, int period, const std::string& date,
                        const std::string& account, int currency, const std::string& stockCode, int kitLink,
                        double quantity, const std::string& description) {
    // Exactly 0 marks a continuation line, while -1 asks for a random quantity. The comparison is
    // sound because callers pass these two as constants.
    const bool continuation = quantity == 0;
    // One place more than the profile's quantity decimals, so quantities can need rounding to the
    // company's setting.
    const int qtyPlaces = std::max(0, FProfile.QtyDecimals + 1);
    const double qty = continuation      ? 0.0
                       : type == 24      ? R.Amount(0.5, 8, 3)
                       : IsPayment(type) ? 1.0
                                         : R.Amount(1, 40, qtyPlaces);
    const double price = continuation ? 0.0 : R.Amount(0.5, 400, type > 10 ? 4 : 3);
    const bool percent = R.Chance(50);
    const double discount = continuation || !R.Chance(20) ? 0.0
                            : percent                     ? R.Amount(1, 15, 1)
                                                          : R.Amount(0, 2, 2);
    const double value = qty * price;
    // A percentage applies to the line value, an amount to each unit. For 10 units at 5.00, 10%
    // and 0.50 a unit both give 5.00.
    const double discountValue = percent ? value * discount / 100 : qty * discount;
    // Out of 100 rolls, 70 give "S", 12 "Z", 8 "E", 5 "1", 3 "Q" and 2 a blank code. Only "S" and
    // "1" carry a rate.
    const int vatRoll = R.Below(100);
    const std::string vatCode = continuation   ? ""
                                : vatRoll < 70 ? "S"
                                : vatRoll < 82 ? "Z"
                                : vatRoll < 90 ? "E"
                                : vatRoll < 95 ? "1"
                                : vatRoll < 98 ? "Q"
                                               : "";
    const double rate = vatCode == "S" ? 0.2 : vatCode == "1" ? 0.05 : 0.0;
    TLineValues v;
    // Each line is rounded before it is added up, so the header totals equal the sums of the line
    // values. VAT is taken from the rounded net: 12.34 at 20% gives 2.47.
    v.Net = std::round((value - discountValue) * 100) / 100;
    v.Vat = std::round(v.Net * rate * 100) / 100;
    v.Discounts = std::round(discountValue * 100) / 100;
    v.Cost = std::round(qty * price * 0.6 * 100) / 100;
    FLine.Set("tlFolioNum", folio)
        .Set("tlLineNo", lineNo)
        .Set("tlABSLineNo", lineNo)
        .Set("tlAcCode", account);
    FLine.Set("tlDocType", type).Set("tlYear", year - 1900).Set("tlPeriod", period).Set("tlLineDate", date);
    FLine.Set("tlCurrency", currency).Set("tlCompanyRate", 1.0).Set("tlDailyRate", 1.0 + R.Amount(0, 1, 6));
    FLine.Set("tlStockCode", stockCode).Set("tlBOMKitLink", kitLink).Set("tlDescr", description);
    // tlNetValue receives the price of one unit; the value of the whole line after discount goes
    // into tlTotals0.
    FLine.Set("tlQty", qty)
        .Set("tlQtyMul", 1.0)
        .Set("tlUseQtyMul", R.Chance(10) ? 1 : 0)
        .Set("tlNetValue", price);
    FLine.Set("tlPayment", IsPayment(type) ? 1 : 0);
    if (!continuation) {
      // The flag tells the two kinds of discount apart: "%" for a percentage, blank for an amount
      // per unit or no discount.
      FLine.Set("tlDiscount", discount).Set("tlDiscFlag", discount != 0 && percent ? "%" : "");
      // Cost per unit, whereas tlTotals3 holds the rounded cost of the whole line.
      FLine.Set("tlVATCode", vatCode).Set("tlVATAmount", v.Vat).Set("tlCost", price * 0.6);
      // The lines of a document mostly share their codes: a new one now and then.
      if (lineNo == 1 || R.Chance(15)) {
        // The codes live in members so that following lines repeat them until the next draw. In 3%
        // of draws the GL code is 0, and likewise the cost centre is the fixed "ZZZ" instead of a
        // listed one.
        FGLCode = R.Chance(3) ? 0 : R.Pick(FLedger.GLCodes);
        FCostCentre = R.Chance(3) ? "ZZZ" : R.Pick(FLedger.CostCentres);
        FDepartment = R.Pick(FLedger.Departments);
        FLocation = R.Pick(FLedger.Locations);
      }
      FLine.Set("tlGLCode", FGLCode).Set("tlCostCentre", FCostCentre);
      FLine.Set("tlDepartment", FDepartment).Set("tlLocation", FLocation);
      FLine.Set("tlJobCode", R.Chance(20) ? Code("JOB", 1 + R.Below(20), 3) : "");
      FLine.Set("tlAnalysisCode", R.Chance(20) ? Code("AN", 1 + R.Below(30), 4) : "");
      FLine.Set("tlLineType", R.Below(5)).Set("tlIntrastatNoTC", R.Chance(10) ? "11" : "");
      FLine.Set("tlUserField1", R.Chance(20) ? "Bay " + std::to_string(R.Below(30)) : "");
      FLine.Set("tlTotals0", v.Net).Set("tlTotals1", v.Net + v.Vat).Set("tlTotals2", v.Discounts);
      FLine.Set("tlTotals3", v.Cost).Set("tlTotals4", 0.0).Set("tlTotals5", 0.0);
    }
    FLine.Insert();
    ++Records;
    return continuation ? TLineValues{} : v;
  }

  // Writes one side of a match. The value stands for base, document and payment alike, as both
  // sides use the same currency. Entry numbers run on over the whole company and do not restart
  // for each owner.
  void MatchEntry(const std::string& owner, const std::string& docRef, const std::string& payRef,
                  double value, int currency, int type) {
    FMatch.Set("OwnerCode", owner)
        .Set("EntryNo", ++FMatchEntries)
        .Set("maDocRef", docRef)
        .Set("maPayRef", payRef);
    FMatch.Set("maBaseValue", value).Set("maDocValue", value).Set("maPayValue", value);
    FMatch.Set("maDocCurrency", currency).Set("maPayCurrency", currency).Set("maType", type);
    FMatch.Set("maDocYourRef", "PO-" + std::to_string(R.Below(99999)))
        .Set("maCustomRef", R.Chance(20) ? "ALLOC" : "");
    FMatch.Insert();
    ++Records;
  }

  // A payment settles one or two open invoices of its ledger, or names one that is gone.
  void Match(const std::string& payRef, int type, double value, int currency) {
    auto& open = FOpenInvoices[type == 12];
    if (R.Chance(3)) {
      // The payment alone gets an entry, as there is no invoice to own the other side.
      MatchEntry(payRef, type == 12 ? "PIN999999" : "SIN999999", payRef, value, currency, 0);
      return;
    }
    for (int n = 0, count = 1 + (R.Chance(20) ? 1 : 0); n < count && !open.empty(); ++n) {
      // Takes the oldest invoice first, as a copy, because erasing it from the queue would leave a
      // reference dangling.
      const auto invoice = open.front();
      open.erase(open.begin());
      const int matchType = R.Chance(10) ? 1 : 0;
      // Each match is stored twice, once under the payment and once under the invoice, with the
      // same references and the invoice's value. It can thus be found from either document.
      MatchEntry(payRef, invoice.first, payRef, invoice.second, currency, matchType);
      MatchEntry(invoice.first, invoice.first, payRef, invoice.second, currency, matchType);
    }
    // Keeps the queue short: at 65 open invoices the oldest 32 are dropped and 33 remain. Dropped
    // invoices stay in the tables but are not matched any more.
    if (open.size() > 64) open.erase(open.begin(), open.begin() + 32);
  }

  void WriteLinks(const std::string& ourRef, const std::string& date) {
    const std::string absolute = (fs::path(FDataDirectory) / "Docs" / "delivery-note.txt").string();
    struct TLink {
      int Type, DocType;
      std::string File, Description;
    };
    // The kinds cover files in the company folder and beside it, a full path with blanks around
    // it, a missing file, web addresses with and without a scheme, and a page on a drive.
    const TLink choices[] = {{0, 0, "Letters\\letter-" + ourRef + ".doc", "Covering letter"},
                             {1, 2, "Docs\\invoice-scan.pdf", "Scanned invoice"},
                             {1, 0, "..\\Shared\\terms.pdf", "Terms & conditions"},
                             {1, 7, "  " + absolute + " ", "Delivery note"},
                             {1, 0, "Docs\\missing.pdf", "File no longer there"},
                             {1, 3, "WWW.example.com/orders/" + ourRef, "Order on the portal"},
                             {1, 0, "https://portal.example.com/doc?id=" + ourRef, "Portal document"},
                             {1, 9, "C:\\Portal\\order.htm", "Portal page"}};
    // The counter moves only on an owner's first link, so eight owners with links are enough to
    // show all eight kinds; the ninth starts again with the letter.
    for (int n = 1, count = 1 + R.Below(3); n <= count; ++n) {
      // The first link of each owner takes the kinds in turn, so that every kind occurs.
      const TLink& link = choices[n == 1 ? FLinkedOwners++ % 8 : R.Below(8)];
      FLink.Set("OwnerCode", ourRef)
          .Set("EntryNo", n)
          .Set("lkType", link.Type)
          .Set("lkObjectType", link.DocType);
      FLink.Set("lkDate", R.Chance(5) ? "" : date).Set("lkTime", TimeText());
      FLink.Set("lkUser", R.Pick(kUsers)).Set("lkFileName", link.File).Set("lkDescription", link.Description);
      FLink.Insert();
      ++Records;
    }
  }

  void WriteNotes(const std::string& ourRef, int year, int period) {
    // Dated notes are stored first now and then: the export puts the general ones first anyway.
    const int general = R.Below(3), dated = R.Below(3);
    const bool datedFirst = R.Chance(30);
    for (int pass = 0; pass < 2; ++pass) {
      // With datedFirst set, pass 0 is the dated one and pass 1 the general one; without it the
      // two change places. Either way each kind is written once.
      const bool datedPass = (pass == 0) == datedFirst;
      const int count = datedPass ? dated : general;
      for (int n = 1; n <= count; ++n) {
        FNote.Set("OwnerCode", ourRef).Set("ntType", datedPass ? 1 : 0).Set("ntLineNo", n);
        // One dated note in ten has only a year as its date.
        FNote.Set("ntDate",
                  datedPass ? (R.Chance(10) ? "2024" : DateText(year, period, 1 + R.Below(28))) : "");
        FNote.Set("ntText", R.Pick(kNoteTexts)).Set("ntOperator", R.Pick(kUsers));
        const bool alarm = R.Chance(40);
        FNote.Set("ntAlarmSet", alarm ? 1 : 0).Set("ntAlarmUser", alarm ? R.Pick(kUsers) : "");
        // The alarm falls on day 28 of the period, which is never before the note's own day.
        FNote.Set("ntAlarmDate", alarm ? DateText(year, period, 28) : "")
            .Set("ntAlarmDays", alarm ? R.Below(10) : 0);
        FNote.Insert();
        ++Records;
      }
    }
  }

  TRowInserter FHeader, FLine, FMatch, FPayment, FLink, FNote;
  const TDemoCompanyProfile& FProfile;
  const TDemoLedger& FLedger;
  std::string FDataDirectory;
  TRandom& R;
  // The last number used for each type, starting from zero.
  int FNumbers[kTypeCount] = {};
  int FGLCode = 0;
  std::string FCostCentre, FDepartment, FLocation;
  int FMatchEntries = 0;
  int FLinkedOwners = 0;
  // Reference and gross value of the invoices waiting for a payment, oldest first.
  std::vector<std::pair<std::string, double>> FOpenInvoices[2];
};

}  // namespace

std::uint64_t FillDemoTransactions(TCompanyDatabase& db, const TDemoCompanyProfile& profile,
                                   const TDemoLedger& ledger, const std::string& dataDirectory,
                                   std::uint64_t seed, int scale, bool withFaults) {
  // The constant separates this random sequence from those of other fillers given the same seed.
  TRandom r(seed ^ 0x7A11'5AC7'10B5ULL);
  WriteLinkedFiles(dataDirectory);
  TTransactionWriter writer(db, profile, ledger, dataDirectory, r);
  // Five years of periods; transactions in the order they were entered, folio numbers counting up.
  const int count = 250 * scale;
  constexpr int kFirstYear = 2021, kPeriods = 5 * 12;
  for (int i = 0; i < count; ++i) {
    // Maps the document to one of 60 periods: with 250 documents, number 100 gives slot 24, which
    // is period 1 of 2023, and number 249 gives slot 59, the last period of 2025. Slots never go
    // back, so folios follow the periods. The wide type keeps the product from overflowing at
    // large scales.
    const int slot = static_cast<int>(static_cast<long long>(i) * kPeriods / count);
    // The first documents are one of every type, so that each type occurs at any scale.
    writer.Write(i + 1, i < kTypeCount ? i : PickType(r), kFirstYear + slot / 12, 1 + slot % 12);
  }
  if (withFaults) {
    TRowInserter f(db, "_faults");
    // The key packs folio and a second number into one value, the folio times the span plus 2, so
    // the fault names a single record. Fault rows are not part of the returned count.
    f.Set("object", "TransactionLines").Set("key", std::to_string(kDemoFaultyLinesFolio * kKeyPartSpan + 2));
    f.Set("field", "*").Set("message", "Transaction line record is damaged").Set("status", 0).Insert();
  }
  return writer.Records;
}

}  // namespace ledgerbeam::standin
