/*
 * Text without a byte marked in FLook is appended whole; otherwise a first scan settles whether
 * quotes are needed, because the opening one must be written before the text.
 */
#include "common/CSVText.h"

namespace ledgerbeam {

void AppendCSVField(std::string& out, std::string_view text, const TCSVQuoting& quoting) {
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size && !quoting.FLook[static_cast<unsigned char>(text[pos])]) ++pos;
  if (pos == size) {
    out.append(text);
    return;
  }
  const bool crLfAsSpace = quoting.FCrLfAsSpace;
  bool quoted = false;
  // A CR LF pair is stepped over, so under kExportCSVQuoting "a\r\nb" becomes a b unquoted, while
  // a lone CR gets quotes.
  for (std::size_t i = pos; i < size && !quoted; ++i) {
    if (crLfAsSpace && text[i] == '\r' && i + 1 < size && text[i + 1] == '\n')
      ++i;
    else
      quoted = quoting.Quotes(text[i]);
  }
  if (quoted) out.push_back('"');
  out.append(text.substr(0, pos));
  while (pos < size) {
    const char c = text[pos++];
    if (c == '"') {
      out.append("\"\"");
    } else if (crLfAsSpace && c == '\r' && pos < size && text[pos] == '\n') {
      out.push_back(' ');
      ++pos;
    } else {
      out.push_back(c);
    }
  }
  if (quoted) out.push_back('"');
}

}  // namespace ledgerbeam
