/*
 * Turns the rows of a links list and a notes list into JSON objects appended to an array. The two
 * array functions walk their list from the first row and let LinkToJSON or NoteToJSON read the row
 * the list stands on, so nothing else may move the list during a walk. A link's stored name is
 * either kept as a web address or resolved against the company folder and then looked up on this
 * machine.
 */
#include "records/LinksNotesRecords.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "common/Conventions.h"
#include "common/MachineFacts.h"
#include "exchequer/Exchequer.h"
#include "records/RecordValues.h"

namespace ledgerbeam {
namespace {

const TFieldName fLkType("lkType"), fLkObjectType("lkObjectType"), fLkDate("lkDate"), fLkTime("lkTime"),
    fLkUser("lkUser"), fLkFileName("lkFileName"), fLkDescription("lkDescription");
const TFieldName fNtType("ntType"), fNtLineNo("ntLineNo"), fNtDate("ntDate"), fNtText("ntText"),
    fNtAlarmUser("ntAlarmUser"), fNtAlarmSet("ntAlarmSet"), fNtAlarmDate("ntAlarmDate"),
    fNtAlarmDays("ntAlarmDays"), fNtOperator("ntOperator");

constexpr int kInternetDocument = 9;
constexpr std::int64_t kGeneralNote = 0, kDatedNote = 1;

// The length is tested first because strncasecmp compares up to the prefix's length and a view
// need not end in a zero byte.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// A "..\" (or "../") group at `pos`.
bool IsParentGroup(std::string_view name, std::size_t pos) {
  // A position too near the end answers false, which is what ends the loop that counts groups.
  return pos + 3 <= name.size() && name[pos] == '.' && name[pos + 1] == '.' && IsSeparator(name[pos + 2]);
}

// The path of a resolved target on this machine: "\" separates folders like "/".
std::string LocalPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

// The range is tested before the table is indexed; the last entry, 9, is the type LinkToJSON gives
// to web addresses.
std::string LinkDocumentTypeName(std::int64_t documentType) {
  static const char* const kNames[] = {
      "Document", "Fax",   "Image File", "Presentation", "Program",
      "Sound",    "Video", "Other",      "Spreadsheet",  "Internet Document"};
  return documentType >= 0 && documentType <= 9 ? kNames[documentType] : "";
}

// Only the tests use the trimmed, upper-cased copy. The name given back or joined is the one
// passed in, blanks included, so LinkToJSON trims it before the call.
std::string ResolveLinkFileName(std::string_view fileName, std::string_view baseFolder) {
  const std::string probe = UpperCase(std::string(TrimText(fileName)));
  if (probe.empty() || TrimText(baseFolder).empty()) return {};
  if (probe.starts_with("FILE:") || (probe.size() >= 2 && probe[1] == ':') || probe.starts_with("\\\\") ||
      probe.starts_with("/") || probe.starts_with("HTTP:") || probe.starts_with("HTTPS:") ||
      probe.starts_with("WWW."))
    return std::string(fileName);
  // The base folder's own separator joins it to the name.
  const char separator = baseFolder.find('/') != std::string_view::npos ? '/' : '\\';
  std::string_view base = baseFolder;
  if (IsParentGroup(fileName, 0)) {
    // Each group takes one folder off the end of the base. Base "C:\Data\Comp\" with "..\a.doc"
    // splits into "C:", "Data" and "Comp", keeps the first two and gives "C:\Data\a.doc".
    // Separators at the end of the base are removed first, or an empty last part would use up a
    // group.
    std::size_t groups = 0;
    while (IsParentGroup(fileName, groups * 3)) ++groups;
    while (!base.empty() && IsSeparator(base.back())) base.remove_suffix(1);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
      const std::size_t end = base.find_first_of("\\/", start);
      parts.push_back(
          base.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    std::string result;
    // A base starting with "/" has an empty first part, which puts the leading separator back.
    // When there are as many groups as parts, none is kept and only the rest of the name comes
    // back.
    for (std::size_t i = 0; i + groups < parts.size(); ++i) {
      result.append(parts[i]);
      result.push_back(separator);
    }
    result.append(fileName.substr(groups * 3));
    return result;
  }
  std::string result(base);
  // The last character can be read because a blank base has already been answered with an empty
  // string.
  if (!IsSeparator(result.back())) result.push_back(separator);
  result.append(fileName);
  return result;
}

void LinkToJSON(ITable& links, TJsonObject& o, int lineNumber, const std::string& companyDataFolder) {
  const std::string name(TrimText(links.Text(fLkFileName)));
  const std::int64_t type = links.Int(fLkType);
  const std::int64_t ownType = links.Int(fLkObjectType);
  std::int64_t objectType = ownType;
  std::string target;
  if ((type == 1 && ownType == kInternetDocument) || StartsWithNoCase(name, "www.") ||
      StartsWithNoCase(name, "http")) {
    // Web addresses are written as stored.
    objectType = kInternetDocument;
    target = name;
  } else {
    const std::string resolved = ResolveLinkFileName(name, companyDataFolder);
    // The long form of an existing path; a path naming nothing on this machine gives the empty string.
    target = resolved.empty() ? std::string() : LongPathName(LocalPath(resolved));
  }
  o.AddInteger("LinkLineNo", lineNumber);
  o.AddInteger("lkType", type);
  o.AddInteger("lkObjectType", objectType);
  // Type 0 is named "Letter" whatever its object type; lkObjectType still shows the number.
  o.AddString("ObjectTypeName", type == 0 ? "Letter" : LinkDocumentTypeName(objectType));
  AddDateText(o, "lkDate", links, fLkDate);
  AddTextValue(o, "lkTime", links, fLkTime);
  AddTextValue(o, "lkDescription", links, fLkDescription);
  AppendJsonTextValue(o.AddStringText("lkFileName"), target);
  AddTextValue(o, "lkUser", links, fLkUser);
}

// Lines are counted here and not taken from the array's length, which falls to zero when a list
// sink drops elements already written.
void LinksToJSONArray(ITable& links, const std::string& companyDataFolder, TJsonValue& array) {
  int lineNumber = 0;
  TReadStatus status = links.ReadFirst();
  for (; status == rsOK; status = links.ReadNext())
    LinkToJSON(links, array.AppendObject(), ++lineNumber, companyDataFolder);
  // The loop stops on any status but rsOK, at the end of the list or on an error, so the last
  // status is passed on to be checked.
  ThrowIfReadFailed(links, status, "the links");
}

// Expects type 0 or 1, the two NotesToJSONArray lets through. A general note gets the same members
// as a dated one, but its dates are empty strings and its alarm is false whatever the row holds;
// the alarm user and days are written for both.
void NoteToJSON(ITable& notes, TJsonObject& o) {
  const std::int64_t type = notes.Int(fNtType);
  const bool dated = type == kDatedNote;
  o.AddInteger("ntType", type);
  o.AddString("NoteTypeName", type == kGeneralNote ? "General" : "Dated");
  AddNumber(o, "ntLineNo", notes, fNtLineNo);
  o.AddBool("ntShowDate", dated);
  o.AddString("ntDate", dated ? ExchDateToText(notes.Text(fNtDate)) : std::string());
  AddTextValue(o, "ntText", notes, fNtText);
  AddTextValue(o, "ntAlarmUser", notes, fNtAlarmUser);
  o.AddBool("ntAlarmSet", dated && notes.Int(fNtAlarmSet) != 0);
  o.AddString("ntAlarmDate", dated ? ExchDateToText(notes.Text(fNtAlarmDate)) : std::string());
  AddNumber(o, "ntAlarmDays", notes, fNtAlarmDays);
  AddTextValue(o, "ntOperator", notes, fNtOperator);
}

void NotesToJSONArray(std::string_view ownerCode, ITable& notes, TJsonValue& array) {
  // The notes list is keyed by note type and line number: one walk in key order meets the general
  // notes, then the dated ones. Notes of any other type are not the owner's notes.
  notes.SetIndexNumber(0);
  TReadStatus status = notes.ReadFirst();
  for (; status == rsOK; status = notes.ReadNext()) {
    const std::int64_t type = notes.Int(fNtType);
    // Skipped before AppendObject, so that a row left out leaves no empty object in the array.
    if (type != kGeneralNote && type != kDatedNote) continue;
    TJsonObject& note = array.AppendObject();
    AppendJsonTextValue(note.AddStringText("Code"), ownerCode);
    NoteToJSON(notes, note);
  }
  ThrowIfReadFailed(notes, status, "the notes");
}

}  // namespace ledgerbeam
