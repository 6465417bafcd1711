// Page layout of the order document (tenths of a millimetre, A4 portrait):
//
//   first page   title at the top left, the logo's box at the top right,
//                the nine rows of the address block (columns "an:",
//                "von:" and the customer number), then the table
//   every page   the column heads with a rule under them, as many order
//                lines as fit above the foot, "Seite n von m" centred at
//                the foot
//   last page    after the last line a rule and, for the net-price copy
//                with a total, "Gesamt" with the total right-aligned
//
// Table columns: position, quantity (right-aligned), unit, article number,
// description (both lines, the second under the first), amount
// (right-aligned, net-price copy only). A document with an article number
// longer than 10 characters has a number column wider by 2,6 mm for every
// character more of its longest number, and the description starts as much
// further right, on every line alike, so that a long number stands in its
// column at the size of the other texts.
#include "orders/document_pages.h"

#include <algorithm>
#include <cctype>

#include "pricing/format.h"
#include "platform/text.h"

namespace quendrik {

namespace {

constexpr int kLeft = 200;
constexpr int kRight = 1950;
constexpr int kTop = 150;
constexpr int kRowHeight = 48;        // a table or address row
constexpr int kSecondRowHeight = 44;  // the second description line
constexpr int kLineGap = 10;          // between two order lines
constexpr int kFootY = 2800;
constexpr int kTableBottom = 2740;  // no order line reaches below
constexpr int kRuleThickness = 4;
constexpr int kThinRule = 2;

constexpr int kTitleHeight = 80;
constexpr int kLogoX = 1350;
constexpr int kLogoWidth = kRight - kLogoX;
constexpr int kLogoHeight = 200;
constexpr int kAddressTop = 420;

struct Column {
  int x;
  int width;
  ItemAlign align;
};
constexpr Column kPosition{kLeft, 80, ItemAlign::Left};
constexpr Column kQuantity{280, 190, ItemAlign::Right};
constexpr Column kUnit{500, 100, ItemAlign::Left};
constexpr Column kNumber{610, 230, ItemAlign::Left};
constexpr size_t kNumberChars = 10;     // what kNumber holds at full size
constexpr int kNumberCharWidth = 26;    // added per character of a longer number
constexpr int kDescriptionX = 860;
constexpr Column kAmount{1660, kRight - 1660, ItemAlign::Right};

constexpr Column kAddressLeft{kLeft, 790, ItemAlign::Left};
constexpr Column kAddressMiddle{1000, 590, ItemAlign::Left};
constexpr Column kAddressRight{1600, kRight - 1600, ItemAlign::Right};

PageItem Text(const Column& column, int y, std::string text, ItemStyle style = ItemStyle::Normal,
              int height = kRowHeight) {
  PageItem item;
  item.x = column.x;
  item.y = y;
  item.width = column.width;
  item.height = height;
  item.text = std::move(text);
  item.align = column.align;
  item.style = style;
  return item;
}

PageItem Rule(int y, int thickness) {
  PageItem item;
  item.kind = ItemKind::Rule;
  item.x = kLeft;
  item.y = y;
  item.width = kRight - kLeft;
  item.height = thickness;
  return item;
}

// The layout units the number column of `content` needs beyond kNumber's
// width: 0 when every number has at most 10 characters.
int NumberOverhang(const DocumentContent& content) {
  size_t longest = 0;
  for (const DocumentLine& line : content.lines) {
    longest = std::max(longest, CharCount(line.articleNumber));
  }
  return longest > kNumberChars ? static_cast<int>(longest - kNumberChars) * kNumberCharWidth : 0;
}

// The number column, wider by `overhang`.
Column NumberColumn(int overhang) { return Column{kNumber.x, kNumber.width + overhang, kNumber.align}; }

// The description column: after the number column (`overhang` further
// right) up to the amount column, or to the right edge.
Column DescriptionColumn(bool with_amounts, int overhang) {
  const int x = kDescriptionX + overhang;
  const int end = with_amounts ? kAmount.x - 20 : kRight;
  return Column{x, end - x, ItemAlign::Left};
}

// Adds the column heads at `y` to `page`; returns the y below them.
int AddHeads(DocumentPage& page, int y, bool with_amounts, int overhang) {
  page.items.push_back(Text(kPosition, y, "Pos.", ItemStyle::Bold));
  page.items.push_back(Text(kQuantity, y, "Menge", ItemStyle::Bold));
  page.items.push_back(Text(NumberColumn(overhang), y, "Nummer", ItemStyle::Bold));
  page.items.push_back(
      Text(DescriptionColumn(with_amounts, overhang), y, "Artikel", ItemStyle::Bold));
  if (with_amounts) page.items.push_back(Text(kAmount, y, "Betrag", ItemStyle::Bold));
  page.items.push_back(Rule(y + kRowHeight + 2, kRuleThickness));
  return y + kRowHeight + 14;
}

// The height an order line takes in the table.
int LineHeight(const DocumentLine& line) {
  return kRowHeight + (TrimTrailingBlanks(line.descriptionLine2).empty() ? 0 : kSecondRowHeight) +
         kLineGap;
}

// Only letters, digits and "-" of `text` (for a file name).
std::string FileNamePart(std::string_view text) {
  std::string part;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') part += c;
  }
  return part;
}

// "dd.MM.yyyy" as "yyyy-MM-dd" (sorts by date); another text as its file
// name characters.
std::string FileNameDate(std::string_view date) {
  const std::string_view trimmed = TrimBlanks(date);
  if (trimmed.size() == 10 && trimmed[2] == '.' && trimmed[5] == '.') {
    return std::string(trimmed.substr(6, 4)) + "-" + std::string(trimmed.substr(3, 2)) + "-" +
           std::string(trimmed.substr(0, 2));
  }
  return FileNamePart(trimmed);
}

}  // namespace

std::string DocumentKindName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Order:
      return "Bestellung";
    case DocumentKind::Enquiry:
      return "Anfrage";
    case DocumentKind::NetCopy:
      break;
  }
  return "Beleg mit Nettopreisen";
}

std::string DocumentFileName(const DocumentContent& content) {
  std::string name =
      content.kind == DocumentKind::NetCopy ? "Beleg-Nettopreise" : DocumentKindName(content.kind);
  const std::string customer = FileNamePart(content.customerNumber);
  if (!customer.empty()) name += "-" + customer;
  const std::string date = FileNameDate(content.date);
  if (!date.empty()) name += "-" + date;
  return name + ".pdf";
}

std::string DocumentMailSubject(const DocumentContent& content) {
  std::string subject = DocumentKindName(content.kind);
  const std::string_view customer = TrimBlanks(content.customerNumber);
  if (!customer.empty()) subject += " Kd.-Nr. " + std::string(customer);
  const std::string_view date = TrimBlanks(content.date);
  if (!date.empty()) subject += " vom " + std::string(date);
  return subject;
}

DocumentPages LayOutDocument(const DocumentContent& content, bool with_logo) {
  DocumentPages result;
  result.title = DocumentMailSubject(content);
  result.fileName = DocumentFileName(content);
  const bool amounts = content.withAmounts;
  const int overhang = NumberOverhang(content);
  const Column number = NumberColumn(overhang);
  const Column description = DescriptionColumn(amounts, overhang);

  result.pages.emplace_back();
  DocumentPage* page = &result.pages.back();
  if (with_logo) {
    PageItem logo;
    logo.kind = ItemKind::Logo;
    logo.x = kLogoX;
    logo.y = kTop - 20;
    logo.width = kLogoWidth;
    logo.height = kLogoHeight;
    logo.align = ItemAlign::Right;
    page->items.push_back(logo);
  }
  page->items.push_back(Text(Column{kLeft, kLogoX - kLeft - 20, ItemAlign::Left}, kTop,
                             std::string(TrimBlanks(content.title)), ItemStyle::Title,
                             kTitleHeight));
  int y = kAddressTop;
  for (const AddressRow& row : content.address) {
    if (!row.left.empty()) page->items.push_back(Text(kAddressLeft, y, row.left));
    if (!row.middle.empty()) page->items.push_back(Text(kAddressMiddle, y, row.middle));
    if (!row.right.empty()) page->items.push_back(Text(kAddressRight, y, row.right));
    y += kRowHeight;
  }
  y = AddHeads(*page, y + 20, amounts, overhang);

  auto new_page = [&] {
    result.pages.emplace_back();
    page = &result.pages.back();
    y = AddHeads(*page, kTop, amounts, overhang);
  };

  for (const DocumentLine& line : content.lines) {
    if (y + LineHeight(line) > kTableBottom) new_page();
    page->items.push_back(Text(kPosition, y, PositionText(line.position)));
    page->items.push_back(Text(kQuantity, y, FormatQuantity(line.quantity, 0)));
    page->items.push_back(Text(kUnit, y, std::string(TrimTrailingBlanks(line.unit))));
    page->items.push_back(Text(number, y, line.articleNumber));
    page->items.push_back(Text(description, y, line.descriptionLine1));
    if (amounts) page->items.push_back(Text(kAmount, y, FormatNumber(line.amount, true, 0)));
    if (!TrimTrailingBlanks(line.descriptionLine2).empty()) {
      page->items.push_back(Text(description, y + kRowHeight - 4, line.descriptionLine2,
                                 ItemStyle::Normal, kSecondRowHeight));
    }
    y += LineHeight(line);
  }

  // The end: a rule, and the total when there is one.
  const int end_height = content.total != 0 ? kRowHeight + 20 : 10;
  if (y + end_height > kTableBottom) new_page();
  page->items.push_back(Rule(y, content.total != 0 ? kRuleThickness : kThinRule));
  if (content.total != 0) {
    page->items.push_back(
        Text(Column{kLeft, 600, ItemAlign::Left}, y + 14, "Gesamt", ItemStyle::Bold));
    page->items.push_back(Text(Column{kRight - 500, 500, ItemAlign::Right}, y + 14,
                               FormatNumber(content.total, true, 0), ItemStyle::Bold));
  }

  const size_t count = result.pages.size();
  for (size_t i = 0; i < count; ++i) {
    result.pages[i].items.push_back(Text(
        Column{kLeft, kRight - kLeft, ItemAlign::Centre}, kFootY,
        "Seite " + std::to_string(i + 1) + " von " + std::to_string(count), ItemStyle::Small, 40));
  }
  return result;
}

}  // namespace quendrik
