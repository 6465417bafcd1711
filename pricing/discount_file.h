// The customer's discount file (*.ESK).
//
// Layout: text lines (CR, LF or CR LF; UTF-8 or UTF-16LE by byte-order
// mark, else Windows-1252):
//   header   up to 10 lines, each trimmed; line 6 = format marker ("!":
//            semicolon body) + base discount, where the marker is the first
//            character as written, so " 250" is a blank marker (fixed body)
//            and 250; line 7 = customer number
//   ":RABATT" (after trimming) ends the header and is not stored
//   body     one entry per line to the end of the file
// Body line, fixed format (1-based character positions):
//   1-4 key (trimmed); group discount: 5-44 description (trailing blanks
//   removed), 46-49 discount, 50-53 pack discount; special price ("*" key):
//   5-14 article number (trimmed), 46-53 net price (trimmed).
// Body line, semicolon format: key;description;-;discount;pack discount
//   (special price: article number;-;-;net price), fields untrimmed.
// A key that begins with "*" or has 8 or more characters makes a special
// price line; every other line, an empty one included, a group discount.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/company_files.h"
#include "platform/textfile.h"

namespace quendrik {

inline constexpr size_t kHeaderLines = 10;
// How long reading waits for a writer (the wholesaler's installer, a copy
// being put in place) that holds the discount file locked: 2 seconds.
inline constexpr int kDiscountLockWaitMs = 2000;
// Longest header line (bytes as read) a discount file may have.
inline constexpr size_t kMaxHeaderLineBytes = 4096;

struct GroupDiscount {
  std::string conditionGroup;  // the key
  std::string description;
  int32_t discount = 0;        // hundredths of a percent
  int32_t packDiscount = 0;    // equals discount when the file gives 0
};

struct SpecialPrice {
  std::string articleNumber;
  int32_t netPrice = 0;        // cents per price unit
};

// One row of the conditions list: key, description, discount text.
using ConditionRow = std::array<std::string, 3>;

struct DiscountFile {
  std::string path;                            // the file in use (may not exist)
  std::array<std::string, kHeaderLines> header;  // header[0] is line 1
  std::string formatLine;                      // header line 6 as read, leading blanks kept
  TextFileReader reader;                       // open, not shared, between header and body
  bool semicolonFormat = false;
  int32_t baseDiscount = 0;
  int32_t defaultDiscount = 0;
  std::vector<GroupDiscount> groupDiscounts;
  std::vector<SpecialPrice> specialPrices;
  std::vector<ConditionRow> conditionRows;     // rows of the conditions list
  int cachedGroup = -1;                        // LookupGroupDiscount's one-entry cache
  // The file opened but is no discount file: not a plain file, or a header
  // line longer than kMaxHeaderLineBytes or holding a control character.
  // Such a file is invalid whatever its customer number.
  bool refused = false;
  bool notPlainFile = false;  // refused for being a device, FIFO or socket
  // The file is there but could not be read (held locked by a writer for
  // longer than kDiscountLockWaitMs, no right to read it, an I/O error):
  // the prices are then list prices only, and must not pass for the
  // customer's. `unreadableReason` says why, in German.
  bool unreadable = false;
  std::string unreadableReason;
};

// The German message for a discount file that is there but cannot be
// read: names the file and the reason, and says that only list prices
// are known.
std::string DiscountUnreadableMessage(const DiscountFile& discount);

// The fields of one body line as texts, before they are read as numbers:
// the key and kind, and the fields of that kind (the others stay empty).
struct DiscountBodyFields {
  std::string key;
  bool specialPrice = false;
  std::string articleNumber;   // special price
  std::string netPrice;        // special price
  std::string description;     // group discount
  std::string discount;        // group discount
  std::string packDiscount;    // group discount
};

// Splits one body line (UTF-8, not trimmed as a whole) in the given format.
DiscountBodyFields SplitDiscountBodyLine(std::string_view line, bool semicolon_format);

// Line n (1-based) of the header.
inline const std::string& HeaderLine(const DiscountFile& d, int n) { return d.header[n - 1]; }

// Resets `discount` (line 1 "Listenpreise", empty lists), opens `path` for
// reading, shared with other readers (another run of the program) but not
// with a writer, whose lock it waits for up to kDiscountLockWaitMs (never
// for a FIFO); a file that is there but cannot be opened so is
// `unreadable`. Detects its
// byte-order mark and reads the header up to ":RABATT", the end of the file
// or the tenth stored line. The file stays open for LoadDiscountBody. A file
// that cannot be opened (missing, a folder) leaves the header at
// "Listenpreise" and no body to read. A file that opens but is not a plain
// file, or whose header has a line longer than kMaxHeaderLineBytes or with
// a control character other than the tab, is closed again and `refused`.
void ReadDiscountHeader(DiscountFile& discount, const std::string& path);
// The same from the bytes of a discount file (path empty); they stand in
// for the open file until LoadDiscountBody.
void ReadDiscountHeaderFromBytes(DiscountFile& discount, std::string_view bytes);

// A refused file is invalid. Otherwise an empty customer number (header
// line 7) is valid; a number is valid when the branch marker is "D" and the
// number has exactly 7 characters, or when the marker is "A".
bool DiscountFileIsValid(const DiscountFile& discount, const BranchFile& branch);

// Why a discount file may not be installed.
enum class DiscountFileProblem { None, Unreadable, NotPlainFile, Invalid };

// The test a discount file passes before it is installed: it opens, is a
// plain file, and its header reads as a valid discount file for `branch`
// (ReadDiscountHeader and DiscountFileIsValid, as start-up reads it).
DiscountFileProblem CheckDiscountFile(const std::string& path, const BranchFile& branch);
// The same without a branch file: everything but the customer number's
// fit to the branch marker (it opens, is a plain file, its header reads).
DiscountFileProblem CheckDiscountFile(const std::string& path);

// Reads the body of the open file (nothing when none is open): format and
// base discount from header line 6 as read (its first character is the
// format marker, a leading blank included), the group discount and special price
// lists, the default discount ("000") and the rows of the conditions list
// (no rows for keys beginning with "407" nor for special prices); closes
// the file.
void LoadDiscountBody(DiscountFile& discount);

// "Kundennummer: " + line 7, or + "(Listenpreise)" when it is empty.
std::string CustomerNumberLabel(const DiscountFile& discount);
// The label's tooltip: the file's path, or "Konditionen erhalten Sie per
// Email" when line 7 is empty.
std::string CustomerNumberTooltip(const DiscountFile& discount);
// "Grundrabatt: " + FormatNumber(BaseDiscount, 2 decimals) + "%", or empty
// when the base discount is 0.
std::string BaseDiscountLabel(const DiscountFile& discount);

}  // namespace quendrik
