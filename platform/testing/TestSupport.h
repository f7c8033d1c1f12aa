#pragma once
// Helpers shared by the test programs: the message of an expected error, a fresh folder per test under the
// test process's temporary folder, small file helpers, and reads of a FIFO that must not wait for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>

namespace strovex::test_support {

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

// Waits up to two seconds for pending, a read of the FIFO at fifo, and says whether it finished. A read
// still waiting is given its writer, so that the test ends either way.
template <class T>
bool FinishedWithoutAWriter(std::future<T>& pending, const std::string& fifo) {
  const bool finished = pending.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  if (!finished) {
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd >= 0) close(fd);
  }
  return finished;
}

}  // namespace strovex::test_support
