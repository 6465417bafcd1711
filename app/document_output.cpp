/*
 * Puts the order into document form and sends it to a PDF file, the printer or a mail.
 * SaveDocumentPdf, PrintDocument and MailDocument all begin with ChosenDocumentContent, which can
 * refresh the order view and returns nothing when there is no document to make. The content it
 * returns is then laid out into pages, either for PrintPages or, through MakePdf, as PDF bytes
 * held in memory. A step that fails shows its own warning, so the callers just stop.
 */
#include "app/document_output.h"

#include <cctype>
#include <vector>

#include "app/output.h"
#include "orders/document_pages.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/file.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/whole_file.h"
#include "pricing/details.h"

namespace quendrik {

namespace {

// Must stay in lower case and 7 characters long: WholesalerMailAddress lowers the first 7
// characters of the link before comparing, and cuts off exactly 7.
constexpr const char* kMailPrefix = "mailto:";
constexpr const char* kOverwritePdfText = "Vorhandene Datei \u00FCberschreiben?";

// The pages of `content` as PDF bytes; false after a warning.
bool MakePdf(UserInterface& ui, const DocumentContent& content, std::string& pdf) {
  std::string error;
  if (ui.DocumentPdf(LayOutDocument(content, true), pdf, error)) return true;
  ui.ShowMessage("Das PDF kann nicht erstellt werden.\n" + error, MessageKind::Warning);
  return false;
}

// Writes `pdf` to `path` whole; false after a warning naming the file and
// the reason.
bool WritePdf(UserInterface& ui, const std::string& path, const std::string& pdf,
              WriteFaults* faults) {
  WriteError error = WriteError::None;
  if (WriteFileWhole(path, pdf, faults, &error)) return true;
  // Fetched before the message is put together, since later system calls could replace the code.
  const int code = LastSystemError();
  std::string text = "Die Datei kann nicht geschrieben werden:\n";
  text += path;
  text += '\n';
  text += WriteErrorText(error, code);
  ui.ShowMessage(text, MessageKind::Warning);
  return false;
}

}  // namespace

bool UserInterface::StartProgramWith(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::string& folder) {
  return StartProgram(program, arguments, folder);
}

std::optional<DocumentContent> ChosenDocumentContent(AppState& state, UserInterface& ui) {
  // Both refusals come before the first side effect, so an empty order or the CSV choice leaves
  // the details window and the order lines as they are.
  if (state.order.lines.empty()) return std::nullopt;
  const OutputKind kind = ui.ChosenOutput();
  if (kind == OutputKind::Csv) return std::nullopt;
  CloseArticleDetails(state.details, ui);
  const LineRecheck recheck = RecheckOrderLines(state.order, Lookup(state));
  if (recheck.fileChanged || recheck.moved) RefreshOrderView(state.order, Pricing(state), ui);
  const DocumentOptions options = ChosenDocumentOptions(state, ui, kind);
  // The note does not stop the output; the content is still built after it.
  if (!recheck.missing.empty()) {
    ui.ShowMessage(MissingLinesNote(recheck.missing, MissingLinesContext::Output),
                   MessageKind::Note);
  }
  return OrderDocumentContent(state.order, Pricing(state), state.branch, options);
}

std::string WholesalerMailAddress(const BranchFile& branch) {
  const std::string_view link = TrimBlanks(branch.companyLines[3]);
  std::string_view address = link;
  if (link.size() >= 7) {
    std::string prefix(link.substr(0, 7));
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 may have.
    for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (prefix == kMailPrefix) address.remove_prefix(7);
  }
  // Without a "?" find gives npos and substr keeps the whole text. "MAILTO:name@host?subject=x"
  // ends up as "name@host"; a link without the prefix is taken as a bare address.
  address = address.substr(0, address.find('?'));
  address = TrimBlanks(address);
  // An address has one "@" with something on both sides, and no blank.
  const size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 >= address.size() ||
      address.find_first_of(" \t", 0) != std::string_view::npos ||
      address.find('@', at + 1) != std::string_view::npos) {
    return std::string();
  }
  return std::string(address);
}

void SaveDocumentPdf(AppState& state, UserInterface& ui) {
  const std::optional<DocumentContent> content = ChosenDocumentContent(state, ui);
  if (!content) return;
  const std::string& folder =
      state.documentsFolder.empty() ? state.dataFolder : state.documentsFolder;
  // Folder and file name are joined without a separator, so the folder text has to end with one.
  std::optional<std::string> chosen = ui.AskSaveFileName(
      "Als PDF speichern", folder + DocumentFileName(*content), "PDF-Dokument (*.pdf)", "*.pdf");
  if (!chosen || chosen->empty()) return;
  std::string path = *chosen;
  // Only the file part is searched, so a dot in a folder name does not count: "Liste" becomes
  // "Liste.pdf", "Liste.v2" stays. This precedes the existence check, so that the question
  // concerns the name really written.
  if (FilePart(path).find('.') == std::string::npos) path += ".pdf";
  // The dialog does not ask; a file of that name is replaced only on Yes,
  // as an order file is.
  if (FileExists(path) && ui.ShowMessage(kOverwritePdfText, MessageKind::Question) != Answer::Yes) {
    return;
  }
  std::string pdf;
  // A PDF that cannot be made ends here, before an existing file is touched.
  if (!MakePdf(ui, *content, pdf)) return;
  WritePdf(ui, path, pdf, state.order.faults);
}

void PrintDocument(AppState& state, UserInterface& ui) {
  const std::optional<DocumentContent> content = ChosenDocumentContent(state, ui);
  if (!content) return;
  ui.PrintPages(LayOutDocument(*content, true));
}

void MailDocument(AppState& state, UserInterface& ui) {
  const std::optional<DocumentContent> content = ChosenDocumentContent(state, ui);
  if (!content) return;
  std::string pdf;
  if (!MakePdf(ui, *content, pdf)) return;
  // The attachment stays in the private output folder: the mail program
  // reads it when the mail is sent, perhaps much later.
  const std::string path = state.tempFolder + DocumentFileName(*content);
  WholeFileWriter writer(state.order.faults);
  writer.KeepPrivate();
  // The chain stops at the first step that fails, and the mail program is started only after a
  // successful Commit.
  if (!writer.Begin(path, true) || !writer.Append(pdf) || !writer.Commit()) {
    ui.ShowMessage("Die Datei kann nicht geschrieben werden:\n" + path, MessageKind::Warning);
    return;
  }
  std::vector<std::string> arguments = {"--utf8", "--subject", DocumentMailSubject(*content),
                                        "--attach", path};
  const std::string address = WholesalerMailAddress(state.branch);
  // The address is optional and goes last, as the recipient; without one the mail is prepared with
  // no recipient.
  if (!address.empty()) arguments.push_back(address);
  if (!ui.StartProgramWith(kMailProgram, arguments, state.tempFolder)) {
    std::string text = "Das Mailprogramm kann nicht ge\u00F6ffnet werden.\nVersucht: \u201E";
    text += kMailProgram;
    text += "\u201C (Paket xdg-utils)\nDas PDF ist geschrieben:\n";
    text += path;
    text += "\nBitte an eine E-Mail anh\u00E4ngen.";
    ui.ShowMessage(text, MessageKind::Warning);
  }
}

}  // namespace quendrik
