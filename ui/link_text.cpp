#include "ui/link_text.h"

#include <QMouseEvent>
#include <QTextBlock>

#include "browse/window_events.h"

namespace quendrik::ui {

namespace {

// The links of a block's text, as the engine finds them.
std::vector<LinkRange> LinksOf(const QString& text) {
  return FindLinks(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<size_t>(text.size())));
}

}  // namespace

void LinkHighlighter::highlightBlock(const QString& text) {
  QTextCharFormat link;
  link.setForeground(QColor(0, 102, 204));
  link.setFontUnderline(true);
  for (const LinkRange& r : LinksOf(text)) {
    setFormat(static_cast<int>(r.start), static_cast<int>(r.length), link);
  }
}

LinkTextEdit::LinkTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  new LinkHighlighter(document());
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

// The block under the point and the link range that holds its character.
QString LinkTextEdit::LinkAt(const QPoint& viewport_pos) const {
  const QTextCursor cursor = cursorForPosition(viewport_pos);
  const QTextBlock block = cursor.block();
  const int offset = cursor.positionInBlock();
  // The character under the mouse is the one before or after the cursor
  // position; the rectangle decides which one the point lies on.
  const QRect rect = cursorRect(cursor);
  const int character = viewport_pos.x() < rect.x() ? offset - 1 : offset;
  for (const LinkRange& r : LinksOf(block.text())) {
    if (character >= static_cast<int>(r.start) &&
        character < static_cast<int>(r.start + r.length)) {
      return block.text().mid(static_cast<int>(r.start), static_cast<int>(r.length));
    }
  }
  return QString();
}

void LinkTextEdit::mouseMoveEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseMoveEvent(event);
  const bool on_link = !LinkAt(event->position().toPoint()).isEmpty();
  viewport()->setCursor(on_link ? Qt::PointingHandCursor
                                : (isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor));
}

void LinkTextEdit::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  const QString link = LinkAt(event->position().toPoint());
  if (!link.isEmpty()) Q_EMIT linkClicked(link);
}

}  // namespace quendrik::ui
