#include "ui/tab_keys.h"

#include <QAction>
#include <QKeySequence>
#include <QTabWidget>

namespace quendrik::ui {

void AddTabStepKeys(QWidget* window, QTabWidget* tabs) {
  struct Step {
    const char* name;
    const char* text;
    Qt::Key key;
    int by;
  };
  const Step steps[2] = {{"NextTabKey", "N\u00E4chste Registerkarte", Qt::Key_PageDown, 1},
                         {"PreviousTabKey", "Vorige Registerkarte", Qt::Key_PageUp, -1}};
  for (const Step& step : steps) {
    auto* action = new QAction(QString::fromUtf8(step.text), window);
    action->setObjectName(step.name);
    action->setShortcut(QKeySequence(Qt::CTRL | step.key));
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    const int by = step.by;
    QObject::connect(action, &QAction::triggered, tabs, [tabs, by] {
      const int count = tabs->count();
      if (count > 1) tabs->setCurrentIndex((tabs->currentIndex() + by + count) % count);
    });
  }
}

}  // namespace quendrik::ui
