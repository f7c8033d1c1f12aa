#pragma once
// Helpers shared by the test programs: the message of an expected error, a fresh folder per test under the
// test process's temporary folder, and small file helpers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace strovex::testing {

// The message of the error of type E that action raises, or "no error"; any other exception goes on.
template <class E = std::exception, class Action>
std::string ErrorOf(Action&& action) {
  try {
    action();
  } catch (const E& e) {
    return e.what();
  }
  return "no error";
}

// A file name in the test process's temporary folder.
inline std::string TempPath(const std::string& name) { return std::string(std::getenv("STROVEX_TEST_TMP")) + "/" + name; }

// A fresh, empty folder for the running test.
inline std::filesystem::path MakeTempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised tests carry "/" in their names
  const std::filesystem::path dir = std::filesystem::path(std::getenv("STROVEX_TEST_TMP")) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The same folder as a name ending with "/", the way the programs take folders.
inline std::string MakeTempFolder() { return MakeTempDir().string() + "/"; }

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace strovex::testing
