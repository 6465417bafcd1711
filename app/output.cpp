/*
 * Carries the order in memory through to a document opened in an editor. CreateOutput brings the
 * lines up to date, writes the file and starts the program last, since that program is handed the
 * finished file. The helpers turn settings, screen and state into the program, the document
 * options and the warning text; the file's path is read from state.order.outputPath once writing
 * has succeeded.
 */
#include "app/output.h"

#include "orders/document.h"
#include "orders/order_file.h"
#include "orders/order_list.h"
#include "platform/system.h"
#include "pricing/details.h"

namespace quendrik {

// The desktop's way of opening a document in a program.
bool UserInterface::StartEditor(const std::string& program, const std::string& document,
                                const std::string& folder) {
  return StartDocumentProgram(program, document, folder);
}

std::string EditorProgramFor(const Settings& settings) {
  // Any choice other than 0 and 1 ends at the user's own program, whose text may be empty;
  // ProgramNotStartedMessage has a wording for that.
  if (settings.editorChoice == 0) return kDesktopOpener;
  if (settings.editorChoice == 1) return kWriterProgram;
  return settings.editorProgram;
}

std::string ProgramNotStartedMessage(const std::string& program, const std::string& document) {
  std::string text = "Programm nicht gefunden\n";
  if (program.empty()) {
    text += "Es ist kein Programm angegeben.";
  } else {
    text += "Versucht: \u201E" + program + "\u201C";
    // Only the text is compared, so the package hint also appears when the user entered "xdg-open"
    // as the other program.
    if (program == kDesktopOpener) text += " (Paket xdg-utils)";
    if (program == kWriterProgram) text += " (LibreOffice Writer, Paket libreoffice-writer)";
  }
  text += "\nDie Datei ist geschrieben:\n" + document;
  return text + "\nBitte Einstellungen \u00FCberpr\u00FCfen!";
}

DocumentOptions ChosenDocumentOptions(const AppState& state, UserInterface& ui, OutputKind kind) {
  DocumentOptions options;
  // Every remaining kind becomes Order, Csv too, so a caller must branch off the CSV list first,
  // as CreateOutput does.
  options.kind = kind == OutputKind::Enquiry   ? DocumentKind::Enquiry
                 : kind == OutputKind::NetCopy ? DocumentKind::NetCopy
                                               : DocumentKind::Order;
  options.branchIndex = ui.SelectedBranch();
  options.attention = ui.AttentionText();
  options.date = state.todayText;
  return options;
}

void CreateOutput(AppState& state, UserInterface& ui) {
  if (state.order.lines.empty()) return;
  CloseArticleDetails(state.details, ui);
  // The lines' articles as the article file holds them now; the view
  // follows when that changed anything.
  const LineRecheck recheck = RecheckOrderLines(state.order, Lookup(state));
  if (recheck.fileChanged || recheck.moved) RefreshOrderView(state.order, Pricing(state), ui);
  const OutputKind kind = ui.ChosenOutput();
  const DocumentEncoding encoding = state.settings.outputWindows1252 != 0
                                        ? DocumentEncoding::Windows1252
                                        : DocumentEncoding::Utf8;
  const LocalDateTime now = LocalNow();
  bool written = false;
  if (kind == OutputKind::Csv) {
    written = WriteCsvList(state.order, Pricing(state), state.tempFolder, encoding, now);
  } else {
    DocumentOptions options = ChosenDocumentOptions(state, ui, kind);
    // ChosenDocumentOptions leaves the encoding alone, so the setting is applied here; the CSV
    // writer takes it as an argument.
    options.encoding = encoding;
    written = WriteOrderDocument(state.order, Pricing(state), state.branch, state.tempFolder,
                                 options, now);
  }
  if (!written) {
    ui.ShowMessage(kOutputNotCreated, MessageKind::Warning);
    return;
  }
  // Reached only after a successful write, so a failed one shows its warning alone.
  if (!recheck.missing.empty()) {
    ui.ShowMessage(MissingLinesNote(recheck.missing, MissingLinesContext::Output),
                   MessageKind::Note);
  }
  const std::string program = EditorProgramFor(state.settings);
  if (!ui.StartEditor(program, state.order.outputPath, state.tempFolder)) {
    ui.ShowMessage(ProgramNotStartedMessage(program, state.order.outputPath),
                   MessageKind::Warning);
  }
}

}  // namespace quendrik
