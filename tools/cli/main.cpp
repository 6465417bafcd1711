// Entry of quendrik-cli: parses the arguments, runs the command and ends
// with its exit code (usage errors: the reason and the usage text on
// stderr, exit code 2; --help alone: the usage text on stdout, 0).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/cli/cli.h"

#if QUENDRIK_PDF
#include <QGuiApplication>

#include "paint/document_paint.h"

namespace {

// Qt's own notes (fonts, folders) are not the command's output.
void QuietQt(QtMsgType, const QMessageLogContext&, const QString&) {}

// The Qt painter: the pages as PDF, with the catalogue's logo.
bool PaintPdf(const quendrik::DocumentPages& pages, const std::string& program_folder,
              std::string& pdf, std::string& error) {
  return quendrik::paint::DocumentPdfBytes(pages, quendrik::paint::LoadLogo(program_folder), pdf,
                                           error);
}

}  // namespace
#endif

// Hands the arguments after the program name to the parser and the run.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << quendrik::cli::UsageText();
    return quendrik::cli::kExitOk;
  }
  quendrik::cli::CliOptions options;
  std::string error;
  if (!quendrik::cli::ParseArguments(args, options, error)) {
    std::cerr << error << "\n" << quendrik::cli::UsageText();
    return quendrik::cli::kExitError;
  }
  quendrik::cli::PdfPainter painter;
#if QUENDRIK_PDF
  // Only a PDF needs Qt, and then without a screen: its fonts and its PDF
  // writer run on the offscreen platform.
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  std::unique_ptr<QGuiApplication> gui;
  if (options.pdf) {
    qInstallMessageHandler(QuietQt);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gui = std::make_unique<QGuiApplication>(qt_argc, qt_argv);
    painter = PaintPdf;
  }
#endif
  return quendrik::cli::RunCli(options, std::cout, std::cerr, painter);
}
