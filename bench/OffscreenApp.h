#pragma once
// The benchmark program's one application object on Qt's offscreen platform, made at the first call.

#include <QApplication>

namespace strovex::bench {

inline QApplication& OffscreenApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace strovex::bench
