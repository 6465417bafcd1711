// Pages as the screen paints them (into a PDF, onto a printer): text
// items, rules and the logo's box, each placed in whole tenths of a
// millimetre from the paper's top left corner. The order document's
// layout (orders/document_pages.h) fills them; the desktop program and the
// command line paint them.
#pragma once

#include <string>
#include <vector>

namespace quendrik {

inline constexpr int kPageWidth = 2100;  // A4, tenths of a millimetre
inline constexpr int kPageHeight = 2970;

enum class ItemKind { Text, Rule, Logo };
enum class ItemAlign { Left, Right, Centre };
enum class ItemStyle { Normal, Bold, Title, Small };

struct PageItem {
  ItemKind kind = ItemKind::Text;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;    // a text's line height; a rule's thickness
  std::string text;  // UTF-8
  ItemAlign align = ItemAlign::Left;
  ItemStyle style = ItemStyle::Normal;
};

struct DocumentPage {
  std::vector<PageItem> items;
};

struct DocumentPages {
  std::vector<DocumentPage> pages;  // at least one
  std::string title;                // "Bestellung 1234567 vom 03.01.2027" (the PDF's title)
  std::string fileName;             // "Bestellung-1234567-2027-01-03.pdf", as "Als PDF speichern..." names it
};

}  // namespace quendrik
