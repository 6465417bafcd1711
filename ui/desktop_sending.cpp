// The desktop's part in sending the order document: its pages painted
// into a PDF or shown in the print dialog with a preview (German through
// Qt's translations), the mail program started, the clipboard's text for
// a pasted list, and a message whose text can be copied.
#include <QClipboard>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "paint/document_paint.h"
#include "platform/system.h"
#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"

namespace quendrik::ui {

bool Desktop::DocumentPdf(const DocumentPages& pages, std::string& pdf, std::string& error) {
  return paint::DocumentPdfBytes(pages, paint::LoadLogo(state_.programFolder), pdf, error);
}

// The preview shows the pages as they will be printed; "Drucken" there
// opens the print dialog, which prints them.
void Desktop::PrintPages(const DocumentPages& pages) {
  if (scripted && !printPreviewHook) {
    unansweredDialogs.push_back("Drucken");
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  // The document's file name names the print job too: the print dialog
  // proposes it for "In PDF-Datei drucken", taking what follows the last
  // dot for an ending (the title's date "03.01.2027" would lose its year).
  printer.setDocName(Q(pages.fileName.empty() ? pages.title : pages.fileName));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  const QImage logo = paint::LoadLogo(state_.programFolder);
  QPrintPreviewDialog dialog(&printer, main_.get());
  dialog.setWindowTitle(Q(std::string("Druckvorschau \u2013 ") + pages.title));
  connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
          [&pages, &logo](QPrinter* target) { paint::PaintDocument(*target, pages, logo); });
  if (printPreviewHook) {
    printPreviewHook(dialog);
    return;
  }
  dialog.exec();
}

bool Desktop::StartProgramWith(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& folder) {
  std::string started = program;
  for (const std::string& argument : arguments) started += "|" + argument;
  startedPrograms.push_back(started);
  if (scripted && !startWhenScripted) return true;
  return StartProgram(program, arguments, folder);
}

std::string Desktop::ClipboardText() {
  return S(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void Desktop::ShowCopyableMessage(const std::string& text, MessageKind kind) {
  shownMessages.emplace_back(text, kind);
  if (!nextAnswers.empty()) {
    nextAnswers.pop_front();
    return;
  }
  if (scripted) return;
  RunMessageBox(text, kind, true);
}

}  // namespace quendrik::ui
