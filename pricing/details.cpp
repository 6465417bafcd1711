// The price information window: its text lines, the quantity input and
// ordering from it.
//
// The window keeps its own article (DetailsState::article). Ordering always
// works on that article, whatever a listing, a search or a clipboard lookup
// has put into the current article since the window was filled.
#include "pricing/details.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "catalog/article_file.h"
#include "catalog/company_files.h"
#include "platform/text.h"
#include "pricing/format.h"
#include "pricing/price.h"

namespace quendrik {

namespace {

constexpr int kNoteWidth = 65;
constexpr size_t kDiscountTextWidth = 7;
constexpr size_t kPackUnitWidth = 5;
// Columns of the shown price in the price line (4-13) and of the net and
// pack prices (33-44).
constexpr int kShownPriceWidth = 10;
constexpr int kNetPriceWidth = 12;
// Whole parts beyond this cannot give a 32-bit quantity; digits are no
// longer added once it is passed, so the check cannot overflow.
constexpr int64_t kWholeLimit = int64_t{1} << 40;


// How many characters `text` runs past the `width` columns it has (0 when
// it fits).
int Overrun(std::string_view text, int width) {
  const int length = static_cast<int>(CharCount(text));
  return length > width ? length - width : 0;
}

// Places `text` at `column` of `line` like PlaceText, first widening the
// line with blanks where the text would run past its end.
void PlaceWidening(std::string& line, int column, std::string_view text) {
  const size_t end = static_cast<size_t>(column - 1) + CharCount(text);
  const size_t length = CharCount(line);
  if (end > length) line.append(end - length, ' ');
  PlaceText(line, column, text);
}

// A price or pack line made of 60 characters again: a line that was
// widened keeps its text and loses the blanks beyond column 60.
std::string DetailsLineOf(std::string_view line) {
  return PadRight(TrimTrailingBlanks(line), kDetailsLineWidth);
}

// "-" + discount without forced decimals + "%", right-aligned to 7; a
// negative discount is a surcharge and reads "+" + its amount ("+5%").
std::string DiscountColumn(int32_t discount) {
  const std::string amount = FormatDecimal(discount, false);  // "-5" for -500
  std::string text(1, discount < 0 ? '+' : '-');
  text += discount < 0 ? std::string_view(amount).substr(1) : std::string_view(amount);
  text += '%';
  return PadLeft(text, kDiscountTextWidth);
}

// Line 4: the notice for the price type; for price type "K" with a copper
// weight (the pack field, not "0" and not empty) followed by
// "  (Cu-Gewicht: " + the field with "," before its last two characters +
// " kg)". Leading zeros of the kilograms are not shown: "003204" gives
// 32,04 and "000050" gives ,50 as "50" does.
std::string NoticeLine(const Article& article, const std::vector<std::string>& notices) {
  std::string line = NoticeText(notices, article.priceType);
  const std::string_view weight = TrimBlanks(article.packUnitField);
  if (article.priceType == "K" && weight != "0" && !weight.empty()) {
    const std::string& field = article.packUnitField;
    const int64_t length = static_cast<int64_t>(CharCount(field));
    const int64_t whole = length > 2 ? length - 2 : 0;
    const std::string kilograms = CharSubstr(field, 1, whole);
    const size_t first_digit = kilograms.find_first_not_of('0');
    line += "  (Cu-Gewicht: ";
    if (first_digit != std::string::npos) line += std::string_view(kilograms).substr(first_digit);
    line += ",";
    line += CharSubstr(field, whole + 1, 2);
    line += " kg)";
  }
  return line;
}

// Line 5: "Sonder-Nettopreis" or "<base discount>% Grundrabatt" when net
// prices are shown and the branch marker is "A"; right-aligned to 65
// characters (all blanks without a note).
std::string NoteLine(const Article& article, bool net_hidden, const BranchFile& branch,
                     const DiscountFile& discount) {
  std::string note;
  if (!net_hidden && branch.companyLines[0] == "A") {
    if (article.price.isSpecialPrice) {
      note = "Sonder-Nettopreis";
    } else if (discount.baseDiscount != 0) {
      note = FormatQuantity(discount.baseDiscount, 0) + "% Grundrabatt";
    }
  }
  return PadLeft(note, kNoteWidth);
}

}  // namespace

// Line of 60 blanks with "Preis auf Anfrage", or "EUR", the shown price
// (columns 4-13), "/" and the unit text from column 16; with net prices
// shown then the discount (or "   ----" without one) and the net price
// with " netto", or " netto" at 26 when the net price stands in the list
// price position. A price too wide for its columns is shown whole: what
// follows it moves right by as many columns, and the line grows beyond 60
// characters only when its blank end cannot take the extra width.
std::string PriceLine(const Article& article, bool net_hidden) {
  const PriceInfo& p = article.price;
  std::string line(kDetailsLineWidth, ' ');
  int32_t shown = p.listPrice;
  if (shown == 0) shown = net_hidden ? 0 : p.netPrice;
  if (shown == 0) {
    PlaceText(line, 1, "Preis auf Anfrage");
    return line;
  }
  const std::string shown_text = FormatNumber(shown, true, kShownPriceWidth);
  const int push = Overrun(shown_text, kShownPriceWidth);
  PlaceText(line, 1, "EUR");
  PlaceWidening(line, 4, shown_text);
  PlaceWidening(line, 15 + push, "/");
  const std::string unit_count = p.priceUnit > 1 ? std::to_string(p.priceUnit) : std::string();
  PlaceWidening(line, 16 + push, unit_count + " " + article.unit);
  if (net_hidden) return DetailsLineOf(line);
  if (shown != p.netPrice) {
    if (p.discount == 0) {
      PlaceWidening(line, 23 + push, "   ----");
    } else {
      PlaceWidening(line, 26 + push, DiscountColumn(p.discount));
    }
    PlaceWidening(line, 33 + push, FormatNumber(p.netPrice, true, kNetPriceWidth) + " netto");
  } else if (p.listPrice == 0) {
    PlaceWidening(line, 26 + push, " netto");
  }
  return DetailsLineOf(line);
}

// Line of 60 blanks; with a pack offer "VE", the pack unit (11-15), the
// unit (17-20), the pack discount (26-32), the pack price (33-44) and
// " netto" (45-50). A pack price too wide for its columns is shown whole,
// " netto" right after it.
std::string PackLine(const Article& article, bool net_hidden) {
  const PriceInfo& p = article.price;
  std::string line(kDetailsLineWidth, ' ');
  if (!HasPackOffer(p, net_hidden)) return line;
  PlaceText(line, 1, "VE");
  PlaceText(line, 11, PadLeft(std::to_string(p.packUnit), kPackUnitWidth));
  PlaceText(line, 17, article.unit);
  PlaceText(line, 26, DiscountColumn(p.packDiscount));
  const std::string pack_price = FormatNumber(p.packPrice, true, kNetPriceWidth);
  PlaceWidening(line, 33, pack_price);
  PlaceWidening(line, 45 + Overrun(pack_price, kNetPriceWidth), " netto");
  return DetailsLineOf(line);
}

// Seven lines (number, empty, description, notice, note, price line, pack
// line) and, for an ordered quantity other than 0, the order line with
// quantity, unit and, when above 0, the amount.
std::vector<std::string> DetailsLines(const Article& article, bool net_hidden,
                                      const BranchFile& branch, const DiscountFile& discount,
                                      const std::vector<std::string>& notices,
                                      int32_t ordered_quantity) {
  std::vector<std::string> lines;
  lines.push_back("Artikel-Nr. " + article.articleNumber);
  lines.emplace_back();
  lines.push_back(article.descriptionLine1 + " " + article.descriptionLine2);
  lines.push_back(NoticeLine(article, notices));
  lines.push_back(NoteLine(article, net_hidden, branch, discount));
  lines.push_back(PriceLine(article, net_hidden));
  lines.push_back(PackLine(article, net_hidden));
  if (ordered_quantity != 0) {
    std::string order = "Bestellung: " + FormatQuantity(ordered_quantity, 0) + "  " +
                        article.unit + "   ";
    const int64_t total = LineTotal(article, ordered_quantity, net_hidden);
    if (total > 0) order += FormatNumber(total, true, 0) + (net_hidden ? " EUR  " : " netto");
    lines.push_back(std::move(order));
  }
  return lines;
}

// whole (text before the first ",", ParseInteger) * 100 and fraction (first
// two characters after it up to the next ",", filled with "0" on the right,
// ParseInteger), in 64 bits with wrap-around, then the low 32 bits. The
// fraction takes the sign of the whole part: "-2,5" is -250 and "-0,5" is
// -50, as the "-" before a whole part of 0 still makes the number negative.
int32_t ParseQuantity(std::string_view text) {
  const size_t comma = text.find(',');
  const std::string_view whole_text = text.substr(0, comma);
  const uint64_t whole = static_cast<uint64_t>(ParseInteger(whole_text));
  int64_t fraction = 0;
  if (comma != std::string_view::npos) {
    std::string_view rest = text.substr(comma + 1);
    rest = rest.substr(0, rest.find(','));
    fraction = ParseInteger(PadRight(CharSubstr(rest, 1, 2), 2, '0'));
  }
  const size_t sign = whole_text.find_first_not_of(" \t");  // where ParseInteger reads its sign
  const bool negative = sign != std::string_view::npos && whole_text[sign] == '-';
  const uint64_t hundreds = whole * 100;
  const uint64_t quantity = negative ? hundreds - static_cast<uint64_t>(fraction)
                                     : hundreds + static_cast<uint64_t>(fraction);
  return static_cast<int32_t>(static_cast<uint32_t>(quantity));
}

// Accepted after trimming blanks: [+|-] digits ["," digits] or "," digits,
// the sign applying to the whole number; the quantity must fit 32 bits.
// Refused: no digits, any other character (a "." or an inner blank), a sign
// before a bare fraction, a "," without digits after it.
bool QuantityTextIsValid(std::string_view text) {
  const std::string_view t = TrimBlanks(text);
  auto is_digit = [&t](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  size_t i = 0;
  bool has_sign = false;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    has_sign = true;
    negative = t[i] == '-';
    ++i;
  }
  const size_t whole_start = i;
  int64_t whole = 0;
  for (; is_digit(i); ++i) {
    if (whole < kWholeLimit) whole = whole * 10 + (t[i] - '0');
  }
  const bool has_whole = i > whole_start;
  int64_t fraction = 0;
  bool has_fraction = false;
  if (i < t.size() && t[i] == ',') {
    const size_t fraction_start = ++i;
    for (; is_digit(i); ++i) {
      if (i - fraction_start < 2) fraction = fraction * 10 + (t[i] - '0');
    }
    if (i == fraction_start) return false;
    if (i - fraction_start == 1) fraction *= 10;
    has_fraction = true;
  }
  if (i != t.size()) return false;
  if (!has_whole && (has_sign || !has_fraction)) return false;
  if (whole >= kWholeLimit) return false;
  const int64_t magnitude = whole * 100 + fraction;
  const int64_t quantity = negative ? -magnitude : magnitude;
  return quantity >= std::numeric_limits<int32_t>::min() &&
         quantity <= std::numeric_limits<int32_t>::max();
}

// Closes an open window and empties status field 2; nothing when closed.
void CloseArticleDetails(DetailsState& details, UserInterface& ui) {
  if (!details.open) return;
  ui.CloseDetails();
  details.open = false;
  ui.SetStatusField(2, "");
}

}  // namespace quendrik
