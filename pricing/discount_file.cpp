// The customer's discount file: header, validity rule, body and the texts of
// the conditions tab. The file layout is stated once, in
// pricing/discount_file.h. Columns of the fixed format are characters of the
// decoded line (UTF-8 in memory), so a UTF-8 or UTF-16 file with umlauts in
// a description reads the same columns as an 8-bit file.
#include "pricing/discount_file.h"

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "pricing/format.h"

namespace quendrik {

namespace {

constexpr std::string_view kListPricesOnly = "Listenpreise";
constexpr std::string_view kSeparator = ":RABATT";
constexpr std::string_view kDefaultKey = "000";
constexpr std::string_view kHiddenKeyPrefix = "407";
constexpr std::string_view kSpecialPriceMarker = "*";
constexpr size_t kSpecialPriceKeyLength = 8;

// Header lines (1-based) with a meaning for this file.
constexpr int kFormatLine = 6;
constexpr int kCustomerNumberLine = 7;

// Fixed format positions (1-based characters) and widths.
constexpr int64_t kKeyPos = 1, kKeyLen = 4;
constexpr int64_t kDescriptionPos = 5, kDescriptionLen = 40;
constexpr int64_t kDiscountPos = 46, kDiscountLen = 4;
constexpr int64_t kPackDiscountPos = 50, kPackDiscountLen = 4;
constexpr int64_t kArticleNumberPos = 5, kArticleNumberLen = 10;
constexpr int64_t kNetPricePos = 46, kNetPriceLen = 8;

// Semicolon format field numbers (1-based).
constexpr size_t kKeyField = 1;
constexpr size_t kDescriptionField = 2;
constexpr size_t kDiscountField = 4;
constexpr size_t kPackDiscountField = 5;
constexpr size_t kNetPriceField = 4;

// Field `number` (1-based) of `line` split at ";"; empty when the line has
// fewer fields. Fields are returned as they stand, blanks included.
std::string_view SemicolonField(std::string_view line, size_t number) {
  size_t start = 0;
  for (size_t field = 1; field < number; ++field) {
    const size_t next = line.find(';', start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  const size_t end = line.find(';', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Whether a body line with this key is a special price line: the key begins
// with "*" or has at least 8 characters.
bool IsSpecialPriceKey(std::string_view key) {
  return StartsWith(key, kSpecialPriceMarker) || CharCount(key) >= kSpecialPriceKeyLength;
}

// The discount column of a conditions row: "35,50%", "35%", "35%  VE: 40%",
// "  VE: 5%" or empty (no discount above 0 and no different pack discount).
std::string DiscountText(const GroupDiscount& entry) {
  std::string text;
  if (entry.discount > 0) text = FormatDecimal(entry.discount, false) + "%";
  if (entry.packDiscount != entry.discount) {
    text += "  VE: " + FormatDecimal(entry.packDiscount, false) + "%";
  }
  return text;
}

// Adds the entry of one body line to the lists (and, for a shown group
// discount, a conditions row). Takes one body line as read, decoded to
// UTF-8 and not trimmed as a whole; the body format is already set.
void AddBodyLine(DiscountFile& discount, const std::string& line) {
  const DiscountBodyFields fields = SplitDiscountBodyLine(line, discount.semicolonFormat);
  const std::string& key = fields.key;
  if (fields.specialPrice) {
    SpecialPrice entry;
    entry.articleNumber = fields.articleNumber;
    entry.netPrice = ParseInteger32(fields.netPrice);
    discount.specialPrices.push_back(std::move(entry));
    return;
  }

  GroupDiscount entry;
  entry.conditionGroup = key;
  entry.description = fields.description;
  entry.discount = ParseInteger32(fields.discount);
  entry.packDiscount = ParseInteger32(fields.packDiscount);
  if (entry.packDiscount == 0) entry.packDiscount = entry.discount;
  if (key == kDefaultKey) discount.defaultDiscount = entry.discount;
  if (!StartsWith(key, kHiddenKeyPrefix)) {
    discount.conditionRows.push_back(ConditionRow{key, entry.description, DiscountText(entry)});
  }
  discount.groupDiscounts.push_back(std::move(entry));
}

}  // namespace

// The key decides the kind; the other fields are cut from the line as the
// body reader takes them, before ParseInteger.
DiscountBodyFields SplitDiscountBodyLine(std::string_view line, bool semicolon) {
  DiscountBodyFields f;
  f.key = semicolon ? std::string(SemicolonField(line, kKeyField))
                    : std::string(TrimBlanks(CharSubstr(line, kKeyPos, kKeyLen)));
  f.specialPrice = IsSpecialPriceKey(f.key);
  if (f.specialPrice) {
    if (semicolon) {
      f.articleNumber = f.key;
      f.netPrice = std::string(SemicolonField(line, kNetPriceField));
    } else {
      f.articleNumber = std::string(TrimBlanks(CharSubstr(line, kArticleNumberPos, kArticleNumberLen)));
      f.netPrice = std::string(TrimBlanks(CharSubstr(line, kNetPricePos, kNetPriceLen)));
    }
    return f;
  }
  if (semicolon) {
    f.description = std::string(SemicolonField(line, kDescriptionField));
    f.discount = std::string(SemicolonField(line, kDiscountField));
    f.packDiscount = std::string(SemicolonField(line, kPackDiscountField));
  } else {
    f.description = std::string(TrimTrailingBlanks(CharSubstr(line, kDescriptionPos, kDescriptionLen)));
    f.discount = std::string(CharSubstr(line, kDiscountPos, kDiscountLen));
    f.packDiscount = std::string(CharSubstr(line, kPackDiscountPos, kPackDiscountLen));
  }
  return f;
}

// Empties everything (header line 1 "Listenpreise", no lists, no cache,
// no open file) and remembers `path`.
static void ResetDiscountFile(DiscountFile& discount, const std::string& path) {
  discount.reader.Close();
  discount.path = path;
  discount.header = {};
  discount.header[0] = std::string(kListPricesOnly);
  discount.formatLine.clear();
  discount.semicolonFormat = false;
  discount.baseDiscount = 0;
  discount.defaultDiscount = 0;
  discount.groupDiscounts.clear();
  discount.specialPrices.clear();
  discount.conditionRows.clear();
  discount.cachedGroup = -1;
  discount.refused = false;
  discount.notPlainFile = false;
  discount.unreadable = false;
  discount.unreadableReason.clear();
}

// Whether `line` (UTF-8) holds a control character other than the tab:
// C0 controls and DEL never stand in a discount file's text.
static bool HasControlCharacter(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return true;
  }
  return false;
}

// Reads up to 10 trimmed header lines from the freshly opened reader, line
// 6 also as read (formatLine: its leading blanks carry the format marker);
// ":RABATT" ends the header early and is not stored. The reader stays open
// for LoadDiscountBody, unless a header line is longer than
// kMaxHeaderLineBytes or holds a control character: then the file is no
// discount file (random bytes, a binary file), is refused and closed.
static void ReadHeaderLines(DiscountFile& discount) {
  discount.reader.DetectEncoding();
  discount.reader.SetLineLimit(kMaxHeaderLineBytes);
  size_t stored = 0;
  std::string line;
  while (stored < kHeaderLines && discount.reader.ReadLine(line)) {
    if (HasControlCharacter(line)) {
      discount.refused = true;
      break;
    }
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed == kSeparator) break;
    if (stored + 1 == static_cast<size_t>(kFormatLine)) discount.formatLine = line;
    discount.header[stored++] = std::string(trimmed);
  }
  if (discount.reader.LineTooLong()) discount.refused = true;
  if (discount.refused) {
    discount.reader.Close();
    return;
  }
  discount.reader.SetLineLimit(0);  // body lines are as long as they are
}

// Resets `discount` to `path`, then opens the file not shared and reads its
// header. A file that cannot be opened leaves the reset state and nothing
// open.
void ReadDiscountHeader(DiscountFile& discount, const std::string& path) {
  ResetDiscountFile(discount, path);
  if (path.empty()) return;
  if (!discount.reader.OpenWaiting(path, FileSharing::SharedRead, kDiscountLockWaitMs)) {
    const int error = LastSystemError();
    // Missing (or a folder): no discount file, list prices as agreed.
    if (error == ENOENT || error == ENOTDIR || !FileExists(path)) return;
    discount.unreadable = true;
    discount.unreadableReason = error == EWOULDBLOCK || error == EAGAIN
                                    ? "von einem anderen Programm gesperrt"
                                    : SystemErrorText(error);
    return;
  }
  if (!discount.reader.IsPlainFile()) {
    discount.reader.Close();
    discount.refused = true;
    discount.notPlainFile = true;
    return;
  }
  ReadHeaderLines(discount);
}

// Resets `discount` (no path) and reads the header from `bytes`, which
// stand in for the file until LoadDiscountBody.
void ReadDiscountHeaderFromBytes(DiscountFile& discount, std::string_view bytes) {
  ResetDiscountFile(discount, std::string());
  discount.reader.OpenBytes(bytes);
  ReadHeaderLines(discount);
}

// Invalid when refused. Valid: empty customer number; or branch marker "D"
// and a customer number of exactly 7 characters; or branch marker "A".
bool DiscountFileIsValid(const DiscountFile& discount, const BranchFile& branch) {
  if (discount.refused) return false;
  const std::string& number = HeaderLine(discount, kCustomerNumberLine);
  if (number.empty()) return true;
  const std::string& marker = branch.companyLines[0];
  if (marker == "D") return CharCount(number) == 7;
  return marker == "A";
}

// Takes the format and base discount from header line 6 as read, then
// reads every remaining line of the open file as one body entry, and closes
// the file. The line's first character is the format marker, also when it
// is a blank: " 250" selects the fixed format with base discount 250. A line
// that does not begin with a blank reads as its trimmed header line does.
// Does nothing when no file is open.
void LoadDiscountBody(DiscountFile& discount) {
  if (!discount.reader.IsOpen()) return;

  const std::string_view format_line = TrimTrailingBlanks(discount.formatLine);
  discount.semicolonFormat = StartsWith(format_line, "!");
  if (CharCount(format_line) > 1) {
    discount.baseDiscount = ParseInteger32(TrimBlanks(CharSubstr(format_line, 2, INT64_MAX)));
  }

  std::string line;
  while (discount.reader.ReadLine(line)) AddBodyLine(discount, line);
  discount.reader.Close();
  discount.cachedGroup = -1;
}

// The file, the reason and what it means for the prices.
std::string DiscountUnreadableMessage(const DiscountFile& discount) {
  return "Die Rabattdatei kann nicht gelesen werden (" + discount.unreadableReason + "):\n" + discount.path +
         "\nEs werden nur Listenpreise gezeigt, keine Rabatte und Nettopreise.";
}

// "Kundennummer: " and header line 7, or "(Listenpreise)" without one.
std::string CustomerNumberLabel(const DiscountFile& discount) {
  const std::string& number = HeaderLine(discount, kCustomerNumberLine);
  return "Kundennummer: " + (number.empty() ? std::string("(Listenpreise)") : number);
}

// The file's path; without a customer number the hint that conditions come
// by email.
std::string CustomerNumberTooltip(const DiscountFile& discount) {
  if (HeaderLine(discount, kCustomerNumberLine).empty()) {
    return "Konditionen erhalten Sie per Email";
  }
  return discount.path;
}

// "Grundrabatt: 3,00%" for a base discount of 300; empty for 0.
std::string BaseDiscountLabel(const DiscountFile& discount) {
  if (discount.baseDiscount == 0) return {};
  return "Grundrabatt: " + FormatNumber(discount.baseDiscount, true, 0) + "%";
}

// Reads the header as start-up does and, with `branch`, applies the
// validity rule; the file is closed again.
static DiscountFileProblem CheckDiscountHeader(const std::string& path, const BranchFile* branch) {
  DiscountFile candidate;
  ReadDiscountHeader(candidate, path);
  const bool opened = candidate.reader.IsOpen();
  candidate.reader.Close();
  if (candidate.notPlainFile) return DiscountFileProblem::NotPlainFile;
  if (!opened && !candidate.refused) return DiscountFileProblem::Unreadable;
  if (candidate.refused) return DiscountFileProblem::Invalid;
  if (branch != nullptr && !DiscountFileIsValid(candidate, *branch)) {
    return DiscountFileProblem::Invalid;
  }
  return DiscountFileProblem::None;
}

// The header read as start-up reads it and the validity rule for `branch`.
DiscountFileProblem CheckDiscountFile(const std::string& path, const BranchFile& branch) {
  return CheckDiscountHeader(path, &branch);
}

// The header read as start-up reads it; the customer number is not checked.
DiscountFileProblem CheckDiscountFile(const std::string& path) {
  return CheckDiscountHeader(path, nullptr);
}

}  // namespace quendrik
