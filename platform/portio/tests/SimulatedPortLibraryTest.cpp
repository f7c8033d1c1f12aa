#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/portio/IoLibrary.h"

namespace strovex {
namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    fields.push_back(line.substr(start, comma - start));
  fields.push_back(line.substr(start));
  return fields;
}

// In a process of its own: load the program folder's dll/io.so with a trace file, step X three times
// forward on the default wiring (step pin 2, direction 3, enable 4; Z's enable on inverted pin 17 held
// off), then leave. Returns the exit status: 0, or where it failed.
int RunFreshProcess(const std::string& trace) {
  pid_t child = fork();
  if (child == 0) {
    setenv("STROVEX_SIM_TRACE", trace.c_str(), 1);
    std::string path = std::string(std::getenv("STROVEX_BIN_DIR")) + "/dll/io.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) _exit(2);
    auto* out = reinterpret_cast<TPortDWordOut*>(dlsym(library, "PortDWordOut"));
    auto* installed = reinterpret_cast<TIsDriverInstalled*>(dlsym(library, "IsDriverInstalled"));
    auto* axis = reinterpret_cast<TSimGetAxis*>(dlsym(library, "SimGetAxis"));
    if (!out || !installed || !axis || (installed() & 0xFF) == 0) _exit(3);
    for (int i = 0; i < 3; ++i) {
      out(0x378, 0x00080007u);
      out(0x378, 0x00080006u);
    }
    out(0x278, 0x00080007u);  // no port there
    _exit(axis(0) == 3 ? 0 : 4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimulatedPortLibrary, LoadsInAFreshProcessAndTracesEachWrite) {
  std::string trace = std::string(std::getenv("STROVEX_TEST_TMP")) + "/trace.csv";
  ASSERT_EQ(RunFreshProcess(trace), 0);
  std::ifstream in(trace);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(Split(line));
  ASSERT_EQ(lines.size(), 6u);
  const std::vector<std::string> words = {"00080007", "00080006"};
  uint64_t previous = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 5u);
    uint64_t microseconds = 0;
    const std::string& time = lines[i][0];
    ASSERT_EQ(std::from_chars(time.data(), time.data() + time.size(), microseconds).ec, std::errc()) << time;
    EXPECT_GE(microseconds, previous);
    previous = microseconds;
    EXPECT_EQ(lines[i][1], words[i % 2]);
    EXPECT_EQ(lines[i][2], std::to_string(i / 2 + 1));
    EXPECT_EQ(lines[i][3], "0");
    EXPECT_EQ(lines[i][4], "0");
  }
  // A second run appends.
  ASSERT_EQ(RunFreshProcess(trace), 0);
  std::ifstream again(trace);
  size_t count = 0;
  for (std::string line; std::getline(again, line);) ++count;
  EXPECT_EQ(count, 12u);
}

}  // namespace
}  // namespace strovex
