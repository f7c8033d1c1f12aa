#pragma once
// The editor's run-time pictures (tool-bar and command icons) are drawn once while the application
// lives and shared by every window. New copies for each window would each fill Qt's cache of rendered
// icon forms anew, so every window opened and closed would leave some of the process's memory behind.

#include <QCoreApplication>
#include <QHash>
#include <QString>

namespace strovex {

template <class Picture>
class TDrawnOnce {
 public:
  // The picture drawn for key, drawn by draw() the first time it is asked for.
  template <class Draw>
  static Picture Get(const QString& key, Draw draw) {
    if (!FPictures) {
      FPictures = new QHash<QString, Picture>;
      // Pictures must go while the application still exists.
      qAddPostRoutine(&TDrawnOnce::Forget);
    }
    auto found = FPictures->constFind(key);
    if (found != FPictures->constEnd()) return *found;
    return *FPictures->insert(key, draw());
  }

 private:
  static void Forget() {
    delete FPictures;
    FPictures = nullptr;
  }

  static inline QHash<QString, Picture>* FPictures = nullptr;
};

}  // namespace strovex
