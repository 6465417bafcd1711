#include "ui/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "screen/ui.h"
#include "platform/system.h"
#include "ui/qt_text.h"

namespace quendrik::ui {

namespace {

constexpr int kWaitMs = 1000;
constexpr char kRaiseRequest[] = "raise\n";

}  // namespace

SingleInstance::SingleInstance(const std::string& user, QObject* parent)
    : QObject(parent), name_(QString(kCaption).trimmed() + "-" + Q(user)) {
  // One program per desktop: a second display of the same user is another
  // desktop, as a second session is on Windows.
  const QString display = qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty()
                              ? qEnvironmentVariable("DISPLAY")
                              : qEnvironmentVariable("WAYLAND_DISPLAY");
  if (!display.isEmpty()) name_ += "-" + display;
}

// Connected, and the program listening is one of this user's.
bool SingleInstance::AnotherRuns() const {
  QLocalSocket socket;
  socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  socket.connectToServer(name_);
  const bool connected = socket.waitForConnected(kWaitMs) &&
                         SocketPeerIsSameUser(static_cast<int>(socket.socketDescriptor()));
  socket.abort();
  return connected;
}

bool SingleInstance::Claim(std::function<void()> raise) {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
  if (!server_->listen(name_)) {
    delete server_;
    server_ = nullptr;
    // Anyone on the machine can take a name in the abstract namespace. A
    // name held by another user's program says nothing about this user's:
    // the program starts, only without being found by a second start.
    return !AnotherRuns();
  }
  connect(server_, &QLocalServer::newConnection, this, [this, raise] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      // Only a start of the same user may bring the window forward.
      if (!SocketPeerIsSameUser(static_cast<int>(peer->socketDescriptor()))) {
        peer->abort();
        continue;
      }
      connect(peer, &QLocalSocket::readyRead, peer, [peer, raise] {
        if (peer->canReadLine() && peer->readLine() == kRaiseRequest) raise();
        peer->disconnectFromServer();
      });
    }
  });
  return true;
}

bool SingleInstance::AskToRaise() const {
  QLocalSocket socket;
  socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kWaitMs) ||
      !SocketPeerIsSameUser(static_cast<int>(socket.socketDescriptor()))) {
    return false;
  }
  socket.write(kRaiseRequest);
  socket.flush();
  socket.waitForBytesWritten(kWaitMs);
  socket.waitForDisconnected(kWaitMs);
  return true;
}

}  // namespace quendrik::ui
