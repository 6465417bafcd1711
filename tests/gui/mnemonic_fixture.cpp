/*
 * Collects the texts of a window's visible buttons, buddy labels and menu bar titles, and reads
 * the mnemonic letter out of each. The three window queries share one private collector, so they
 * agree on which controls count. Nothing is kept between calls; a result reflects what is visible
 * at that moment.
 */
#include "gui/mnemonic_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <map>

#include "ui/qt_text.h"

namespace quendrik::testing {

using ui::S;

QChar MnemonicLetter(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      // Steps over the pair; otherwise the second "&" of "A&&B" would count as a marker and yield
      // 'b'.
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return QChar();
}

QString ShownText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The character after "&" is copied unexamined, so "&&" leaves one "&"; a trailing "&" stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

namespace {

// The texts of the controls that take Alt and a letter, visible now.
std::vector<QString> MnemonicTexts(QWidget* window) {
  std::vector<QString> texts;
  // menuBar() creates a bar when there is none, so menuWidget() is checked first.
  if (auto* main = qobject_cast<QMainWindow*>(window); main && main->menuWidget()) {
    for (QAction* title : main->menuBar()->actions()) {
      if (title->isVisible()) texts.push_back(title->text());
    }
  }
  for (QWidget* control : window->findChildren<QWidget*>()) {
    // findChildren also descends into child windows such as dialogs; their controls are dropped
    // here.
    if (!control->isVisible() || control->window() != window) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) texts.push_back(button->text());
    if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy()) {
      texts.push_back(label->text());
    }
  }
  return texts;
}

}  // namespace

std::vector<std::string> Mnemonics(QWidget* window) {
  std::vector<std::string> found;
  for (const QString& text : MnemonicTexts(window)) {
    const QChar letter = MnemonicLetter(text);
    if (!letter.isNull()) found.push_back(S(QString(letter)) + ": " + S(ShownText(text)));
  }
  return found;
}

std::vector<std::string> DoubledMnemonics(QWidget* window) {
  // Letters arrive in lower case, so "&Neu" and "E&Nde" share the key 'n'.
  std::map<QChar, std::vector<QString>> by_letter;
  for (const QString& text : MnemonicTexts(window)) {
    const QChar letter = MnemonicLetter(text);
    if (!letter.isNull()) by_letter[letter].push_back(ShownText(text));
  }
  std::vector<std::string> doubled;
  for (const auto& [letter, texts] : by_letter) {
    if (texts.size() < 2) continue;
    std::string line = S(QString(letter)) + ":";
    for (const QString& text : texts) line += " \"" + S(text) + "\"";
    doubled.push_back(line);
  }
  return doubled;
}

std::vector<std::string> WithoutMnemonic(QWidget* window) {
  std::vector<std::string> missing;
  for (const QString& text : MnemonicTexts(window)) {
    // Empty or purely symbolic texts such as "+" are not reported.
    bool letters = false;
    for (QChar c : text) letters = letters || c.isLetter();
    if (letters && MnemonicLetter(text).isNull()) missing.push_back(S(text));
  }
  return missing;
}

}  // namespace quendrik::testing
