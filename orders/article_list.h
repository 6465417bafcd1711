// A list of articles taken into the order: the text of the clipboard (as
// copied from a spreadsheet or a mail) or of a text or CSV file. One
// article a line: a code (the article number) and a quantity in either
// order, separated by a tab, a semicolon or blanks; the quantity as the
// price information takes it (decimal comma); a line without a quantity
// means 1. A first line that names its columns ("Artikel-Nr.",
// "Artikelnummer", "Nummer", "EAN"; "Menge", "Anzahl"), such as the
// heading of the program's own CSV list, says which field is which.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quendrik {

// The largest list taken, in bytes of text (clipboard or file).
inline constexpr size_t kMaxArticleListBytes = 4 * 1024 * 1024;

enum class ListLineOutcome {
  Ordered,        // understood and found: to be ordered
  Empty,          // nothing on the line (not reported)
  Heading,        // the column heading (not reported)
  NotFound,       // no article has the code
  BadQuantity,    // the article is found, the quantity is not one
  NotUnderstood,  // neither a code with a quantity nor a code alone
};

struct ListLine {
  size_t lineNumber = 0;  // from 1
  std::string text;       // the line as given
  std::string code;       // the article's code as given
  int32_t quantity = 0;   // hundredths (Ordered)
  int64_t record = -1;    // the article's record (Ordered)
  ListLineOutcome outcome = ListLineOutcome::Empty;
};

// Finds the record of the article a code names; -1 when there is none.
using ArticleCodeFinder = std::function<int64_t(const std::string& code)>;

// Splits `text` (UTF-8) into its lines (CR LF, LF or CR).
std::vector<std::string> ListTextLines(std::string_view text);

// Reads every line of `lines` with `find`; one ListLine per given line.
std::vector<ListLine> ReadArticleList(const std::vector<std::string>& lines,
                                      const ArticleCodeFinder& find);

// The message about a list: how many articles were taken and, one line
// each, every line that was not ("Zeile 3: 999.9999;5 – Artikel nicht
// gefunden"); empty when every line that holds something was taken.
std::string ArticleListReport(const std::vector<ListLine>& lines, size_t ordered);

}  // namespace quendrik
