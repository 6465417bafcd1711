// The order document set as pages: A4 portrait, the wholesaler's logo, the
// title, the address block and the order lines as a table whose column
// heads repeat on every page, "Seite n von m" at the foot of each page.
//
// The layout is computed here, from the same DocumentContent the text
// document is made of, and only painted elsewhere (by a Qt painter into a
// PDF or onto a printer). All places and sizes are whole tenths of a
// millimetre from the paper's top left corner. A text item names the box
// it stands in; the painter sets it in a proportional font of the item's
// height, left, right or centred in the box, and makes it smaller when it
// does not fit the box's width, so no text is ever cut.
//
// Words and figures stand in the same order as in the text document, read
// row by row from the top and left to right; only the column heads and the
// page numbers are added (the heads on every page), and the rules and the
// end mark "***" of the text are drawn as lines or left out.
#pragma once

#include <string>
#include <vector>

#include "orders/document.h"
#include "screen/pages.h"

namespace quendrik {

// The pages of `content`. An order line is never split between pages; a
// page holds as many as fit above its foot, and the total stands after
// the last line (on a page of its own with the heads when it does not
// fit). `with_logo`: room is kept for the logo at the top right of the
// first page.
DocumentPages LayOutDocument(const DocumentContent& content, bool with_logo);

// The document kind as a word: "Bestellung", "Anfrage", "Beleg mit Nettopreisen".
std::string DocumentKindName(DocumentKind kind);

// A file name that says what the document is: kind, customer number and
// date, e.g. "Bestellung 1234567 2027-01-03.pdf" (without a customer
// number "Bestellung 2027-01-03.pdf"); characters that do not belong in a
// file name are left out of the customer number.
std::string DocumentFileName(const DocumentContent& content);

// The subject of a mail that sends the document: "Bestellung 1234567 vom
// 03.01.2027" ("Kundennummer" left out when there is none).
std::string DocumentMailSubject(const DocumentContent& content);

}  // namespace quendrik
