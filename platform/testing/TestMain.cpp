// Shared main of every test program: each process gets its own registry store in a fresh temporary
// folder (never the user's), and Qt runs on the offscreen platform unless a test says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  std::string dir = (std::filesystem::temp_directory_path() / "strovex-test-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 2;
  setenv("STROVEX_REGISTRY", (dir + "/registry.reg").c_str(), 1);
  setenv("STROVEX_TEST_TMP", dir.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
