// The desktop's clipboard watch: an article number copied anywhere becomes
// the main loop's clipboard message, held back while a modal window waits
// for its answer.
#include "ui/desktop.h"

#include <QApplication>
#include <QTimer>
#include <string>
#include <string_view>

#include "browse/window_events.h"

namespace quendrik::ui {

namespace {

// How often a clipboard article that waits for a modal window looks again.
constexpr int kModalPollMilliseconds = 100;

}  // namespace

// Stores the number and lets the main loop look it up after the events
// that are already waiting. Blanks, tabs and line ends around the text (a
// number copied out of a mail or a table cell) do not count. Where the
// clipboard is announced again on every activation of the program
// (Wayland), an announcement without a new text is none.
void Desktop::ClipboardChanged(const std::string& text) {
  const std::string_view whitespace = " \t\r\n";
  const size_t first = text.find_first_not_of(whitespace);
  const std::string copied =
      first == std::string::npos
          ? std::string()
          : text.substr(first, text.find_last_not_of(whitespace) - first + 1);
  if (clipboardRepeatsOnActivation) {
    // Losing the focus shows an empty clipboard, regaining it the old text.
    if (copied.empty() || copied == lastClipboardText_) return;
    lastClipboardText_ = copied;
  }
  const std::optional<std::string> number = CopiedArticleNumber(copied);
  if (!number) return;
  state_.window.copiedNumber = *number;
  PostClipboardArticleLater();
}

// Queues the clipboard article message behind the events already waiting.
// While a modal window (a question, a file dialog) is open, the message
// waits until it has gone: the price information must not take the
// keyboard from the window that expects the answer.
void Desktop::PostClipboardArticleLater() {
  QTimer::singleShot(0, this, [this] {
    if (QApplication::activeModalWidget()) {
      QTimer::singleShot(kModalPollMilliseconds, this, [this] { PostClipboardArticleLater(); });
      return;
    }
    UiEvent copied;
    copied.kind = EventKind::ClipboardArticle;
    Post(copied);
  });
}

}  // namespace quendrik::ui
