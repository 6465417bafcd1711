// The desktop program as it is shipped, with one addition for the test that
// ends it by a signal: once its main window is up it orders 3 of the
// catalogue's first article, the way a user does it (the number copied to
// the clipboard opens the details window, a quantity, "Bestellen"), and
// then prints "bestellt" and the article number on a line of its own.
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

#include "catalog/article_file.h"
#include "gui/sanitizer_options.h"
#include "ui/desktop.h"
#include "ui/details_window.h"
#include "ui/program.h"
#include "ui/qt_text.h"

int main(int argc, char** argv) {
  using namespace quendrik;
  return ui::RunProgram(argc, argv, [](AppState& state, ui::Desktop& desktop) {
    Article first;
    if (!ReadArticleRecord(state.articles, 0, first)) return;
    ParseArticle(first);
    const std::string number = first.articleNumber;
    desktop.ClipboardChanged(number);
    // Runs after the clipboard message that the line above queued.
    QTimer::singleShot(0, &desktop, [&desktop, number] {
      desktop.detailsWindow()->quantity->setText("3");
      desktop.Post(ControlEvent(kDetailsWindow, kOrderButton, ControlEventType::Activation));
      std::printf("bestellt %s\n", number.c_str());
      std::fflush(stdout);
    });
  });
}
