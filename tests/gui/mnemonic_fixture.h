// The mnemonics of a window as the user meets them: the letter Alt goes
// with, the text shown without its marker, and the letters that two
// visible controls of one window share (Alt and that letter reaches only
// one of them, or cycles between them).
#pragma once

#include <QChar>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace quendrik::testing {

// The letter a text underlines, in lower case ("S&peichern" → 'p'); a null
// character when there is none ("&&" is a plain "&").
QChar MnemonicLetter(const QString& text);

// The text as shown, without the mnemonic marker ("Liste ein&fügen" →
// "Liste einfügen", "A && B" → "A & B").
QString ShownText(const QString& text);

// The visible controls of `window` that answer Alt and a letter: buttons,
// labels with a buddy, and the titles of the window's menu bar. Each as
// "<letter>: <text>", in the order of the window's children.
std::vector<std::string> Mnemonics(QWidget* window);

// The letters more than one of them use, each with their texts; empty
// when no letter is doubled.
std::vector<std::string> DoubledMnemonics(QWidget* window);

// The visible buttons and labels with a buddy of `window` whose text has
// letters but no mnemonic.
std::vector<std::string> WithoutMnemonic(QWidget* window);

}  // namespace quendrik::testing
