/*
 * Checks, decodes, encodes, cuts and compares UTF-8 text held in byte strings. ValidSequenceLength
 * decides what is valid and InvalidRunLength how many bytes one replacement covers; the sanitizer
 * and DecodeUtf8 both rely on this pair, so they replace the same bytes. The UTF-16 functions walk
 * the text with DecodeUtf8 and count or compare code units without building a UTF-16 string. No
 * state is kept between calls, and a position passed in for decoding must lie below the text's
 * size.
 */
#include "common/Utf8.h"

#include <cstring>

namespace ledgerbeam {
namespace {

// Length of a valid sequence starting at text[pos], or 0 when it is not valid.
std::size_t ValidSequenceLength(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) return 1;
  std::size_t len;
  // The second byte has a narrower range after four lead bytes: E0 and F0 would otherwise admit
  // overlong forms, ED the surrogates D800 to DFFF, and F4 values above 10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid; this test also keeps the reads below
  // inside the text.
  if (pos + len > text.size()) return 0;
  const auto b1 = static_cast<unsigned char>(text[pos + 1]);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t i = 2; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return len;
}

// Bytes making up the maximal invalid subsequence at pos (at least 1).
std::size_t InvalidRunLength(std::string_view text, std::size_t pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  // The lead byte sets the most bytes taken, and the run stops early at a byte that is no
  // continuation: E2 82 41 gives 2, leaving 41 to be read by itself.
  std::size_t need = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 1;
  std::size_t n = 1;
  while (n < need && pos + n < text.size()) {
    const auto b = static_cast<unsigned char>(text[pos + n]);
    if (b < 0x80 || b > 0xBF) break;
    ++n;
  }
  return n;
}

}  // namespace

namespace {
// Whether all bytes are ASCII, eight at a time.
bool IsAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}
}  // namespace

void AppendSanitizedUtf8(std::string& out, std::string_view text) {
  if (IsAscii(text)) {
    out.append(text);
    return;
  }
  // Valid bytes from runStart to pos are not yet copied; they go out in one piece when an invalid
  // sequence or the end is reached.
  std::size_t pos = 0, runStart = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t len = ValidSequenceLength(text, pos);
    if (len != 0) {
      pos += len;
      continue;
    }
    out.append(text.substr(runStart, pos - runStart));
    out.append("\xEF\xBF\xBD");
    pos += InvalidRunLength(text, pos);
    runStart = pos;
  }
  out.append(text.substr(runStart));
}

std::string SanitizeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendSanitizedUtf8(out, text);
  return out;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  const std::size_t len = ValidSequenceLength(text, pos);
  if (len == 0) {
    pos += InvalidRunLength(text, pos);
    return 0xFFFD;
  }
  // The lead byte gives its low 5, 4 or 3 bits and each later byte 6 more: E2 82 AC gives 2, then
  // 82 hex, then U+20AC.
  char32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  pos += len;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0, pos = 0;
  while (pos < text.size()) units += DecodeUtf8(text, pos) > 0xFFFF ? 2 : 1;
  return units;
}

std::string Utf16Left(std::string_view text, std::size_t units) {
  std::string out;
  // text[run, pos) is taken as it stands; a sequence that is not UTF-8 becomes U+FFFD.
  std::size_t used = 0, pos = 0, run = 0;
  while (pos < text.size() && used < units) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      ++used;
      continue;
    }
    std::size_t next = pos;
    const char32_t cp = DecodeUtf8(text, next);
    const std::size_t need = cp > 0xFFFF ? 2 : 1;
    // A character of two units with room for only one is left out whole: "a" and U+1F600 cut to 2
    // units give "a".
    if (used + need > units) break;
    used += need;
    // A genuine U+FFFD in the text also comes here and is written back as the same bytes.
    if (cp == 0xFFFD) {
      out.append(text.substr(run, pos - run));
      AppendUtf8(out, cp);
      run = next;
    }
    pos = next;
  }
  out.append(text.substr(run, pos - run));
  return out;
}

int CompareUtf16(std::string_view a, std::string_view b) {
  std::size_t pa = 0, pb = 0;
  auto unit = [](char32_t cp, int which) -> char32_t {
    if (cp <= 0xFFFF) return cp;
    cp -= 0x10000;
    return which == 0 ? 0xD800 + (cp >> 10) : 0xDC00 + (cp & 0x3FF);
  };
  // A low surrogate waits here for the next round; 0 can mean none, as low surrogates start at
  // DC00. U+1F600 becomes D83D, DE00 and so sorts before U+FF5E, though its code point is higher.
  char32_t pendingA = 0, pendingB = 0;
  while (true) {
    char32_t ua, ub;
    if (pendingA) {
      ua = pendingA;
      pendingA = 0;
    } else if (pa < a.size()) {
      const char32_t cp = DecodeUtf8(a, pa);
      ua = unit(cp, 0);
      if (cp > 0xFFFF) pendingA = unit(cp, 1);
    } else {
      // Lies above every code unit, so it cannot be mistaken for text.
      ua = 0x110000;  // end of text
    }
    if (pendingB) {
      ub = pendingB;
      pendingB = 0;
    } else if (pb < b.size()) {
      const char32_t cp = DecodeUtf8(b, pb);
      ub = unit(cp, 0);
      if (cp > 0xFFFF) pendingB = unit(cp, 1);
    } else {
      ub = 0x110000;
    }
    if (ua == 0x110000 && ub == 0x110000) return 0;
    if (ua == 0x110000) return -1;
    if (ub == 0x110000) return 1;
    if (ua != ub) return ua < ub ? -1 : 1;
  }
}

}  // namespace ledgerbeam
