// The order document as the craftsman sends it: saved as a PDF, printed,
// or attached to a mail in the user's own mail program. Each is made for
// the document kind chosen on the order tab (order, enquiry, net-price
// copy) from the same content as the text document, and follows the same
// rules: nothing for an empty order or the CSV list, the details window
// closed, the lines brought up to date with the article file first and
// lines no longer found left out and named.
#pragma once

#include <optional>
#include <string>

#include "app/state.h"
#include "orders/document.h"
#include "screen/ui.h"

namespace quendrik {

// The program that opens the user's mail program with a prepared mail.
inline constexpr const char* kMailProgram = "xdg-email";

// The content of the document chosen on the order tab, made as "Erstellen"
// makes the text document (recheck, branch, attention text, date); nullopt
// for an empty order or with "CSV-Liste" chosen.
std::optional<DocumentContent> ChosenDocumentContent(AppState& state, UserInterface& ui);

// The wholesaler's mail address from the branch file's mail link (its
// fourth line, "mailto:" followed by the address and perhaps "?..."); empty
// when the line holds none.
std::string WholesalerMailAddress(const BranchFile& branch);

// "Als PDF speichern...": asks for the file, proposed in the documents
// folder under DocumentFileName, and writes the PDF there whole or not at
// all; a file that is there already is replaced only after the question
// "Vorhandene Datei überschreiben?". A PDF that cannot be made or written
// is named in a warning.
void SaveDocumentPdf(AppState& state, UserInterface& ui);

// "Drucken...": the print dialog with a preview of the same pages.
void PrintDocument(AppState& state, UserInterface& ui);

// "Per E-Mail senden...": writes the PDF into the private output folder
// and opens the user's mail program through xdg-email with the PDF
// attached, the wholesaler's address and the subject DocumentMailSubject.
// The program sends nothing itself. When the mail program cannot be
// started, a warning names it and the PDF's path.
void MailDocument(AppState& state, UserInterface& ui);

}  // namespace quendrik
