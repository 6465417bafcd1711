// What screen readers (AT-SPI) get from the program's windows beyond what
// Qt gives them by itself: names without the blanks that pad the screen
// texts, the price information as a dialog, menu titles whose padding is
// drawn instead of written.
#pragma once

#include <QString>

class QMenuBar;
class QTableWidgetItem;

namespace quendrik::ui {

// A screen text as a screen reader names it: without the blanks that
// pad it on screen (" Quendrik Preisliste", "Bestellung  ", "548,33 ").
QString AccessibleText(const QString& shown);

// Gives a list cell or title its accessible name without padding, where
// the shown text has any.
void NameWithoutPadding(QTableWidgetItem* item);

// Installs the accessible roles of the program's own windows, while the
// desktop front end lives: the price information window is a dialog.
void InstallAccessibleRoles();
void RemoveAccessibleRoles();

// Shows the menu bar's title `title`, whose text is set without padding,
// with `blanks` blanks on each side, exactly as the padded text would look,
// while the title's text (and so its accessible name) stays bare.
void PadMenuTitle(QMenuBar* bar, const QString& title, int blanks);

}  // namespace quendrik::ui
