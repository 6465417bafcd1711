// Ctrl+PgDown and Ctrl+PgUp in a window with tabs: the next and the
// previous tab, from whatever control has the focus (a tree or a list
// would otherwise move its own selection by a page), round from the last
// tab to the first.
#pragma once

class QTabWidget;
class QWidget;

namespace quendrik::ui {

// Adds the two keys to `window`; they choose the tabs of `tabs` as a click
// on the tab row does.
void AddTabStepKeys(QWidget* window, QTabWidget* tabs);

}  // namespace quendrik::ui
