#pragma once
// Gives each test its own registry store file and puts the process's store back afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace strovex {

class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = std::getenv("STROVEX_REGISTRY");
    folder = std::filesystem::path(std::getenv("STROVEX_TEST_TMP")) /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
    storeName = (folder / "registry.reg").string();
    setenv("STROVEX_REGISTRY", storeName.c_str(), 1);
  }
  void TearDown() override { setenv("STROVEX_REGISTRY", FSaved.c_str(), 1); }

  std::filesystem::path folder;
  std::string storeName;

 private:
  std::string FSaved;
};

}  // namespace strovex
