/*
 * Turns the text of an article list into one result per line and a message about the lines not
 * taken. ListTextLines cuts the text, and ReadArticleList then splits each line into fields and
 * decides its outcome. If the first line with content is a column heading, later lines are read by
 * fixed columns; otherwise each line stands alone, and the finder passed in decides which field
 * names an article. Quantities are in hundredths, so 100 means one piece. ArticleListReport works
 * from the outcomes alone and needs the line numbers set while reading.
 */
#include "orders/article_list.h"

#include <cctype>

#include "platform/text.h"
#include "pricing/details.h"

namespace quendrik {

namespace {

// Blanks and tabs at both ends removed.
std::string_view TrimSpace(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // Text of only blanks must end here, since substr with npos as its start would throw.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The fields of a line separated by `separator`, a field in double quotes
// read as CSV reads it ("" stands for one quote, the separator inside is
// part of the field); each trimmed.
std::vector<std::string> SplitQuoted(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  bool was_quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        // Steps over the second quote of the pair, which would otherwise be taken as the closing
        // one.
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && TrimSpace(field).empty() && !was_quoted) {
      // A quote opens a quoted field only when nothing but blanks stands before it, and only once
      // per field; these blanks are dropped. Any other quote is plain text, so 5" keeps its quote.
      field.clear();
      quoted = true;
      was_quoted = true;
    } else if (c == separator) {
      fields.emplace_back(TrimSpace(field));
      field.clear();
      was_quoted = false;
    } else {
      field += c;
    }
  }
  // The last field has no separator after it. A line ending in a separator therefore gives a final
  // empty field, and a quote left open takes the rest of the line, separators included.
  fields.emplace_back(TrimSpace(field));
  return fields;
}

// The fields of a line: at tabs when it has one, else at semicolons, else
// at runs of blanks.
std::vector<std::string> SplitListLine(std::string_view line) {
  // The tab is tested first, so a semicolon inside a cell of a tab-separated line stays part of
  // that cell.
  if (line.find('\t') != std::string_view::npos) return SplitQuoted(line, '\t');
  if (line.find(';') != std::string_view::npos) return SplitQuoted(line, ';');
  std::vector<std::string> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.emplace_back(line.substr(start, i - start));
  }
  return fields;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char is required: std::tolower is undefined for negative values, which
  // the bytes of UTF-8 umlauts can be where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsCodeHeading(std::string_view field) {
  const std::string f = Lower(TrimSpace(field));
  return f == "artikel-nr." || f == "artikel-nr" || f == "artikel nr." || f == "artikelnummer" ||
         f == "art.-nr." || f == "art.nr." || f == "nummer" || f == "ean" || f == "artikel";
}

bool IsQuantityHeading(std::string_view field) {
  const std::string f = Lower(TrimSpace(field));
  return f == "menge" || f == "anzahl" || f == "stück" || f == "stk." || f == "stk";
}

// A quantity as the price information accepts it, above 0; -1 otherwise.
int32_t ListQuantity(std::string_view text) {
  // -1 covers empty, invalid and zero quantities alike, so callers need only test for a value
  // above 0.
  if (text.empty() || !QuantityTextIsValid(text)) return -1;
  const int32_t quantity = ParseQuantity(TrimBlanks(text));
  return quantity > 0 ? quantity : -1;
}

bool HasDigit(std::string_view text) {
  for (const char c : text) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

// A line of two or more fields without a heading.
void ReadFields(const std::vector<std::string>& fields, const ArticleCodeFinder& find,
                ListLine& line) {
  // Which fields name an article, which are quantities.
  std::vector<int64_t> records(fields.size(), -1);
  size_t found = 0;
  size_t found_at = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Every field is looked up, even one that looks like a quantity, because a plain number may
    // also be an article code.
    records[i] = find(fields[i]);
    if (records[i] >= 0) {
      if (found == 0) found_at = i;
      ++found;
    }
  }
  if (fields.size() == 2) {
    // Code and quantity in either order; the first order that works.
    for (size_t c = 0; c < 2; ++c) {
      // The other field must be the quantity. If both fields name articles and both read as
      // quantities, c = 0 wins and the first field is the code.
      const int32_t quantity = ListQuantity(fields[1 - c]);
      if (records[c] >= 0 && quantity > 0) {
        line.code = fields[c];
        line.record = records[c];
        line.quantity = quantity;
        line.outcome = ListLineOutcome::Ordered;
        return;
      }
    }
    if (found > 0) {
      // An article is named but neither order gives a quantity. The record stays -1 here, and the
      // code is kept for the caller.
      line.code = fields[found_at];
      line.outcome = ListLineOutcome::BadQuantity;
      return;
    }
    // No article: the code is the field that is not a quantity.
    const bool first_is_quantity = ListQuantity(fields[0]) > 0;
    const bool second_is_quantity = ListQuantity(fields[1]) > 0;
    // True only when neither field is a quantity, so nothing tells which one was meant as the
    // code.
    if (first_is_quantity == second_is_quantity && !first_is_quantity) {
      line.outcome = ListLineOutcome::NotUnderstood;
      return;
    }
    // For "5;ABC" the code is ABC. When both fields read as quantities, as in "999;5", the first
    // is taken as the code.
    line.code = first_is_quantity && !second_is_quantity ? fields[1] : fields[0];
    line.outcome = ListLineOutcome::NotFound;
    return;
  }
  // More fields (a code, a quantity and words such as the unit): one
  // article, and one quantity among the other fields or none with digits.
  if (found != 1) {
    // Also reached with no fields at all, as for a line holding only semicolons.
    line.outcome = ListLineOutcome::NotUnderstood;
    return;
  }
  line.code = fields[found_at];
  // The record is set before the quantity is judged, so a line may carry a record without being
  // Ordered; the outcome decides.
  line.record = records[found_at];
  int32_t quantity = 0;
  size_t numeric = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Words such as "Stk" are passed over, but any field with a digit counts, even if it is no
    // valid quantity. A code with "5" and "Stk" gives one numeric field; with "5" and "M8" it
    // gives two and is not understood.
    if (i == found_at || !HasDigit(fields[i])) continue;
    ++numeric;
    quantity = ListQuantity(fields[i]);
  }
  if (numeric == 0) quantity = 100;
  // Tested before the quantity, which holds only the value of the last numeric field.
  if (numeric > 1) {
    line.outcome = ListLineOutcome::NotUnderstood;
  } else if (quantity <= 0) {
    line.outcome = ListLineOutcome::BadQuantity;
  } else {
    line.quantity = quantity;
    line.outcome = ListLineOutcome::Ordered;
  }
}

const char* OutcomeText(ListLineOutcome outcome) {
  switch (outcome) {
    case ListLineOutcome::NotFound:
      return "Artikel nicht gefunden";
    case ListLineOutcome::BadQuantity:
      return "Menge ung\u00FCltig";
    case ListLineOutcome::NotUnderstood:
      return "nicht verstanden (Artikelnummer und Menge erwartet)";
    case ListLineOutcome::Ordered:
    case ListLineOutcome::Empty:
    case ListLineOutcome::Heading:
      break;
  }
  // The empty text marks outcomes that ArticleListReport leaves out.
  return "";
}

}  // namespace

std::vector<std::string> ListTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one line end; otherwise each such pair would add an empty line and shift the
    // line numbers.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Keeps a last line without a line end, while a line end closing the text adds no empty line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<ListLine> ReadArticleList(const std::vector<std::string>& lines,
                                      const ArticleCodeFinder& find) {
  std::vector<ListLine> result;
  result.reserve(lines.size());
  bool seen_content = false;
  int code_column = -1;
  int quantity_column = -1;
  for (size_t n = 0; n < lines.size(); ++n) {
    ListLine line;
    line.lineNumber = n + 1;
    line.text = lines[n];
    const std::string_view trimmed = TrimSpace(lines[n]);
    if (trimmed.empty()) {
      result.push_back(std::move(line));
      continue;
    }
    std::vector<std::string> fields = SplitListLine(trimmed);
    if (!seen_content) {
      // Set by the first line that is not blank, whatever it holds, so a heading further down is
      // read as an ordinary line.
      seen_content = true;
      // A heading names the columns of the lines after it.
      for (size_t i = 0; i < fields.size(); ++i) {
        if (code_column < 0 && IsCodeHeading(fields[i])) code_column = static_cast<int>(i);
        if (quantity_column < 0 && IsQuantityHeading(fields[i])) {
          quantity_column = static_cast<int>(i);
        }
      }
      // A code heading is required; a quantity heading alone is not enough. A word the finder
      // knows as an article makes the line data.
      if (code_column >= 0 && find(fields[static_cast<size_t>(code_column)]) < 0) {
        line.outcome = ListLineOutcome::Heading;
        result.push_back(std::move(line));
        continue;
      }
      // The line is data after all, so the columns are forgotten and this line and all later ones
      // are read without them.
      code_column = -1;
      quantity_column = -1;
    }
    if (code_column >= 0) {
      const size_t c = static_cast<size_t>(code_column);
      // A row too short to reach the code column gets an empty code and ends as NotUnderstood.
      line.code = c < fields.size() ? fields[c] : std::string();
      const std::string quantity_text =
          quantity_column >= 0 && static_cast<size_t>(quantity_column) < fields.size()
              ? fields[static_cast<size_t>(quantity_column)]
              : std::string();
      line.record = line.code.empty() ? -1 : find(line.code);
      // A missing or empty quantity means one piece, but text that is no quantity gives -1 and so
      // BadQuantity. Under the heading "Menge;Einheit;Artikel-Nr.", the quantity is field 0 and
      // the code field 2.
      line.quantity =
          quantity_column < 0 || quantity_text.empty() ? 100 : ListQuantity(quantity_text);
      line.outcome = line.code.empty()    ? ListLineOutcome::NotUnderstood
                     : line.record < 0    ? ListLineOutcome::NotFound
                     : line.quantity <= 0 ? ListLineOutcome::BadQuantity
                                          : ListLineOutcome::Ordered;
      result.push_back(std::move(line));
      continue;
    }
    std::vector<std::string> present;
    for (std::string& field : fields) {
      // Empty cells are dropped, since position means nothing without a heading: a code, an empty
      // cell and a quantity count as two fields.
      if (!field.empty()) present.push_back(std::move(field));
    }
    if (present.size() == 1) {
      line.code = present[0];
      line.record = find(line.code);
      line.quantity = 100;
      line.outcome = line.record >= 0 ? ListLineOutcome::Ordered : ListLineOutcome::NotFound;
    } else {
      ReadFields(present, find, line);
    }
    result.push_back(std::move(line));
  }
  return result;
}

std::string ArticleListReport(const std::vector<ListLine>& lines, size_t ordered) {
  std::string problems;
  size_t count = 0;
  for (const ListLine& line : lines) {
    const char* why = OutcomeText(line.outcome);
    if (*why == '\0') continue;
    ++count;
    problems += "Zeile " + std::to_string(line.lineNumber) + ": " +
                std::string(TrimSpace(line.text)) + " \u2013 " + why + "\n";
  }
  // With no problem lines there is no message, even if articles were taken.
  if (count == 0) return std::string();
  std::string text = "Aus der Liste \u00FCbernommen: " + std::to_string(ordered) + " Artikel.\n";
  text += "Nicht \u00FCbernommen (" + std::to_string(count) + (count == 1 ? " Zeile" : " Zeilen") +
          "):\n";
  return text + problems;
}

}  // namespace quendrik
