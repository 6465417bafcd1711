// One running program per user and desktop: the running program listens
// on a local socket named after the window title, the user and the
// display; a second
// start finds it there, asks it to show its window and ends.
//
// The socket lives in the abstract namespace, so the kernel frees the name
// when the process ends, a crash included: no stale lock is left behind,
// and claiming the name is a single atomic bind, so two programs started
// at the same moment cannot both win.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace quendrik::ui {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // `user`: the signed-in user's name.
  explicit SingleInstance(const std::string& user, QObject* parent = nullptr);

  // The socket name: the window title, "-", the user and, when there is
  // one, "-" and the display.
  const QString& Name() const { return name_; }

  // Whether another program of this user runs (it answers on the socket
  // and runs as this user).
  bool AnotherRuns() const;

  // Claims the name for this program; false when another program of this
  // user holds it. A name held by another user's process does not stop
  // the start: true, and this program is then not found by a second start.
  // Afterwards a request from another start of the same user runs `raise`.
  bool Claim(std::function<void()> raise);

  // Asks the running program to restore and raise its window. False when
  // none of this user's answered.
  bool AskToRaise() const;

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace quendrik::ui
