#pragma once
// One QApplication for the whole test program of a widget test (the offscreen platform unless the test
// run says otherwise): register it with ::testing::AddGlobalTestEnvironment(new TQtEnvironment).

#include <QApplication>

#include <gtest/gtest.h>

namespace strovex {

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) FApp = new QApplication(argc, argv);
  }
  void TearDown() override { delete FApp; }

 private:
  QApplication* FApp = nullptr;
};

}  // namespace strovex
