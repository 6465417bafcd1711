// A plain text view whose web and mail addresses are shown as links and
// open on a click, whether the text is read-only or editable. Used for the
// contact editor and the details text.
#pragma once

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>

namespace quendrik::ui {

class LinkHighlighter : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  // Underlines and colours the links of one block.
  void highlightBlock(const QString& text) override;
};

class LinkTextEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit LinkTextEdit(QWidget* parent = nullptr);

  // The blank room left of the text, in pixels.
  void SetLeftMargin(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

  // The link under a point of the viewport; empty when there is none.
  QString LinkAt(const QPoint& viewport_pos) const;

 Q_SIGNALS:
  // A link was clicked (left button released on it without a selection).
  void linkClicked(const QString& link);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace quendrik::ui
