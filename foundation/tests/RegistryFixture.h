#pragma once
// Gives each test its own registry store file and puts the process's store back afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/RegistryStore.h"
#include "platform/testing/TestSupport.h"

namespace strovex {

inline const char* const kSettingsKey = "\\Software\\KestrelForge\\Tamblewick\\1.00";
inline const char* const kSettingsFullKey = "HKEY_LOCAL_MACHINE\\Software\\KestrelForge\\Tamblewick\\1.00";

using test_support::ErrorOf;

class RegistryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FSaved = std::getenv("STROVEX_REGISTRY");
    folder = test_support::MakeTempDir();
    storeName = (folder / "registry.reg").string();
    setenv("STROVEX_REGISTRY", storeName.c_str(), 1);
  }
  void TearDown() override { setenv("STROVEX_REGISTRY", FSaved.c_str(), 1); }

  // Puts a raw typed value under the settings key, as another program or a hand edit might.
  void Put(const std::string& name, uint32_t type, std::vector<uint8_t> data) {
    TRegistryStore().Update([&](TRegistryData& d) { d.CreateKey(kSettingsFullKey).SetValue(name, type, data); });
  }

  std::filesystem::path folder;
  std::string storeName;

 private:
  std::string FSaved;
};

}  // namespace strovex
