/*
 * Keeps the text on screen apart from the text a screen reader is given, by three independent
 * routes. List items keep their padded text and carry the trimmed one under
 * Qt::AccessibleTextRole, set item by item. Windows go through a process-wide factory, active
 * between the install and remove calls. A menu bar gets a proxy style that adds the blanks only
 * while measuring and painting.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTableWidgetItem>

#include "ui/details_window.h"

namespace quendrik::ui {

QString AccessibleText(const QString& shown) {
  // [first, last) is the part kept: "548,33 " shrinks from [0, 7) to [0, 6). Text of blanks alone
  // ends with first == last and gives an empty string.
  qsizetype first = 0;
  qsizetype last = shown.size();
  while (first < last && shown[first] == QLatin1Char(' ')) ++first;
  while (last > first && shown[last - 1] == QLatin1Char(' ')) --last;
  return shown.mid(first, last - first);
}

void NameWithoutPadding(QTableWidgetItem* item) {
  const QString shown = item->text();
  // The empty test must come first, as front() and back() need a character. An unpadded text
  // leaves the role untouched, so a reused item needs its old name cleared beforehand, as
  // SetArticlePrice does.
  if (shown.isEmpty() || (shown.front() != QLatin1Char(' ') && shown.back() != QLatin1Char(' '))) {
    return;
  }
  item->setData(Qt::AccessibleTextRole, AccessibleText(shown));
}

namespace {

// The price information window: a dialog with its title as name (a plain
// top-level widget would be a nameless "filler").
QAccessibleInterface* ProgramWindows(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(DetailsWindow::staticMetaObject.className())) {
    auto* window = qobject_cast<QWidget*>(object);
    if (window) return new QAccessibleWidget(window, QAccessible::Dialog, window->windowTitle());
  }
  // Null leaves the object to Qt's other factories.
  return nullptr;
}

// Draws the menu bar's title `title` with `blanks` blanks on each side and
// makes room for them, as if the title's text held them.
class PaddedTitle : public QProxyStyle {
 public:
  PaddedTitle(const QString& title, int blanks)
      : title_(title), padding_(QString(blanks, QLatin1Char(' '))) {}

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize padded = size;
    if (type == CT_MenuBarItem && option) {
      const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
      if (item && item->text == title_) {
        const QFontMetrics metrics = widget ? widget->fontMetrics() : option->fontMetrics;
        // Only the difference in width is added, so the style's own margins stay as they are.
        padded.rwidth() += metrics.size(Qt::TextShowMnemonic, Padded(item->text)).width() -
                           metrics.size(Qt::TextShowMnemonic, item->text).width();
      }
    }
    return QProxyStyle::sizeFromContents(type, option, padded, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item && item->text == title_) {
      // The caller's option is const, so the blanks go into a copy.
      QStyleOptionMenuItem padded = *item;
      padded.text = Padded(item->text);
      QProxyStyle::drawControl(element, &padded, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  QString Padded(const QString& text) const { return padding_ + text + padding_; }
  QString title_;
  QString padding_;
};

}  // namespace

void InstallAccessibleRoles() { QAccessible::installFactory(ProgramWindows); }
void RemoveAccessibleRoles() { QAccessible::removeFactory(ProgramWindows); }

void PadMenuTitle(QMenuBar* bar, const QString& title, int blanks) {
  auto* style = new PaddedTitle(title, blanks);
  // setStyle takes no ownership; the parent ties the style's life to the bar. A second call for
  // the same bar replaces the first title's padding.
  style->setParent(bar);
  bar->setStyle(style);
}

}  // namespace quendrik::ui
