#pragma once
// The running controller's side of a second start: it listens on the local socket beside its
// single-instance lock, and every connection there is a later start asking it to show its window.

#include <QLocalServer>
#include <QObject>

#include <functional>
#include <string>

namespace strovex {

class TShowRequestServer : public QObject {
 public:
  // Listens on socketPath, replacing what a killed holder left there: only the lock holder calls this,
  // so no running program listens there. onRequest runs on the main thread for each request.
  TShowRequestServer(const std::string& socketPath, std::function<void()> onRequest, QObject* parent = nullptr);

  bool Listening() const { return FServer.isListening(); }
  QString ErrorString() const { return FServer.errorString(); }

 private:
  QLocalServer FServer;
  std::function<void()> FOnRequest;
};

}  // namespace strovex
