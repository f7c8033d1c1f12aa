#include "controller/ui/TShowRequestServer.h"

#include <QLocalSocket>

namespace strovex {

TShowRequestServer::TShowRequestServer(const std::string& socketPath, std::function<void()> onRequest,
                                       QObject* parent)
    : QObject(parent), FOnRequest(std::move(onRequest)) {
  const QString path = QString::fromStdString(socketPath);
  QLocalServer::removeServer(path);
  // Only this user may connect, also where the socket lies in a shared folder.
  FServer.setSocketOptions(QLocalServer::UserAccessOption);
  FServer.listen(path);
  connect(&FServer, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* request = FServer.nextPendingConnection()) {
      request->disconnectFromServer();
      request->deleteLater();
    }
    FOnRequest();
  });
}

}  // namespace strovex
