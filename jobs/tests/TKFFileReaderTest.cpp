/*
 * Checks TKFFileReader, which reads a text job file line by line and adds one command record per
 * line to its Commands list. Each line's name is looked up in the command table and its parameters
 * are checked against the entry. The helpers write temporary files, collect the error text of a
 * failed load and rebuild the wrapper that LoadFromFile puts around parser messages. The tests
 * cover comment and blank lines, parameter parsing and count checks, the records left after a
 * failing line, escaping and cutting of file text in messages, line endings and read-block edges,
 * and reloading. They also cover the scale and delays set by the constructor, with and without the
 * global ManagerConfig; every test that sets ManagerConfig clears it again, because the
 * editor-mode test requires it unset.
 */
#include "jobs/TKFFileReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "jobs/JobCommandTable.h"
#include "jobs/TManagerConfig.h"
#include "platform/testing/TestSupport.h"

using namespace strovex;

namespace {

std::string TempFile(const std::string& name, const std::string& content) {
  // The file is created under the test temporary directory with the given content, and its path is
  // returned.
  const std::string path = strovex::test_support::TempPath(name);
  strovex::test_support::WriteFile(path, content);
  return path;
}

std::string LoadError(TKFFileReader& reader, const std::string& path) {
  return strovex::test_support::ErrorOf([&] { reader.LoadFromFile(path); });
}

// The reader's message as LoadFromFile wraps it; a failing line is named after it.
std::string Wrapped(const std::string& path, const std::string& message, int line = 0) {
  // The line suffix is added only for a positive line. Errors in opening the file carry no line
  // number.
  return "Error reading file \"" + path + "\" \r\nSys. error is:\"" + message + "\"" +
         (line > 0 ? " in line " + std::to_string(line) : "");
}

std::vector<double> ParamsOf(const TDrvCommandRec* record) {
  // The parameters are copied into a vector so a whole list can be compared in one check.
  return std::vector<double>(record->Params.begin(), record->Params.end());
}

TEST(TKFFileReader, CommentsAndBlankLinesMakeNoRecords) {
  TKFFileReader reader(-1);
  // "rem" in any case, with or without text after it, blank lines and lines of only spaces or tabs
  // add no records. CRLF and LF endings are both accepted.
  reader.LoadFromFile(TempFile("comments.kf", "rem\r\nRem x, y\r\n\r\n  REM\r\n \t \r\nREM a,b,c,d\n\n"));
  EXPECT_EQ(reader.Commands.Count(), 0);
}

TEST(TKFFileReader, LineTable) {
  struct Case {
    const char* line;
    uint8_t id;
    std::vector<double> params;
  };
  // Names are matched in any case. Spaces may stand around commas and between the name and its
  // parameters, the line's outer spaces and a trailing CR are trimmed, and numbers may have a
  // sign, an exponent or a dot at either end.
  const Case cases[] = {
      {"movexy 10,-20", cmdMoveXY, {10, -20}},
      {"MoveXY 10 , -20", cmdMoveXY, {10, -20}},
      {"MoveXY   10,-20", cmdMoveXY, {10, -20}},
      {"  MOVEZ -40  \r", cmdMoveZ, {-40}},
      {"PointsPerMm 40.5", cmdPointsPerMm, {40.5}},
      {"Home", cmdHome, {}},
      {"PowerXYZ 1,0,1", cmdPowerXYZ, {1, 0, 1}},
      {"MaxSpeedTravelXY +1.5e1", cmdMaxSpeedTravelXY, {15}},
      {"ZStep .5", cmdZStep, {0.5}},
      {"Drill 3.,-4", cmdDrill, {3, -4}},
  };
  for (const Case& c : cases) {
    TKFFileReader reader(-1);
    // ParseLine handles one line without a file and appends its record to Commands.
    reader.ParseLine(c.line);
    ASSERT_EQ(reader.Commands.Count(), 1) << c.line;
    EXPECT_EQ(reader.Commands.GetCommand(0)->Id, c.id) << c.line;
    EXPECT_EQ(ParamsOf(reader.Commands.GetCommand(0)), c.params) << c.line;
    // Parsed lines never set a delay or pulses.
    EXPECT_EQ(reader.Commands.GetCommand(0)->Delay, 0);
    EXPECT_TRUE(reader.Commands.GetCommand(0)->Pulses.empty());
  }
}

TEST(TKFFileReader, LineErrors) {
  struct Case {
    const char* line;
    std::string message;
    int recordsLeft;  // the failing line's own record stays once its word is known
  };
  // The count message quotes the name with a trailing space when the line had parameters, and the
  // trimmed line. A trailing comma makes a third, empty piece. A tab is not a separator, so the
  // whole line becomes the unknown name. 'NAN' is upper-cased but 'inf' and 'abc' are not, because
  // the last piece is left as written. NaN, infinities, overflow, hex and hex-float forms are all
  // refused.
  const Case cases[] = {
      {"MoveXY 10",
       "Incorrect count of parameters for Command \"MoveXY \" in line \"MoveXY 10\"\r\nThe parameters count must be = 2",
       1},
      {"MoveXY 1,2,",
       "Incorrect count of parameters for Command \"MoveXY \" in line \"MoveXY 1,2,\"\r\nThe parameters count must be = 2",
       1},
      {"Home 0", "Incorrect count of parameters for Command \"Home \" in line \"Home 0\"\r\nThe parameters count must be = 0",
       1},
      {"  MoveZ  ", "Incorrect count of parameters for Command \"MoveZ\" in line \"MoveZ\"\r\nThe parameters count must be = 1",
       1},
      {"MoveXY\t10,-20", "Unknown command \"MOVEXY\\x0910,-20\"", 0},  // the tab shown escaped
      {"Jump 1", "Unknown command \"JUMP\"", 0},
      {"MoveXY 1,abc", "'abc' is not a valid floating point value", 1},
      {"MoveXY nan,1", "'NAN' is not a valid floating point value", 1},
      {"MoveXY 1,inf", "'inf' is not a valid floating point value", 1},
      {"MoveZ 1e400", "'1e400' is not a valid floating point value", 1},
      {"MoveZ 0x10", "'0x10' is not a valid floating point value", 1},
      {"MoveZ 0x1p3", "'0x1p3' is not a valid floating point value", 1},
      {"MoveXY 1 2,3", "'1 2' is not a valid floating point value", 1},
      {"MoveXY ,3", "'' is not a valid floating point value", 1},
      {"MoveZ 1,5", "Incorrect count of parameters for Command \"MoveZ \" in line \"MoveZ 1,5\"\r\nThe parameters count must be = 1",
       1},
  };
  for (const Case& c : cases) {
    TKFFileReader reader(-1);
    try {
      reader.ParseLine(c.line);
      ADD_FAILURE() << "no error for " << c.line;
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.message) << c.line;
    }
    // An unknown name leaves no record, while count and number errors keep the failing line's
    // record.
    EXPECT_EQ(reader.Commands.Count(), c.recordsLeft) << c.line;
  }
}

TEST(TKFFileReader, FailedLoadKeepsRecordsUpToTheFailingLine) {
  TKFFileReader reader(-1);
  const std::string path = TempFile("fails.kf", "PointsPerMm 40\r\nMoveXY 1,2\r\nMoveXY 3,x\r\nMoveXY 5,6\r\n");
  EXPECT_EQ(LoadError(reader, path), Wrapped(path, "'x' is not a valid floating point value", 3));
  ASSERT_EQ(reader.Commands.Count(), 3);
  const TDrvCommandRec* failing = reader.Commands.GetCommand(2);
  EXPECT_EQ(failing->Id, cmdMoveXY);
  // The bad second value stays zero while the first is already converted.
  EXPECT_EQ(ParamsOf(failing), (std::vector<double>{3, 0})) << "parameters before the bad one are converted";

  const std::string unknown = TempFile("unknown.kf", "MoveXY 1,2\nFly 1\nMoveXY 5,6\n");
  EXPECT_EQ(LoadError(reader, unknown), Wrapped(unknown, "Unknown command \"FLY\"", 2));
  EXPECT_EQ(reader.Commands.Count(), 1);

  const std::string count = TempFile("count.kf", "MoveXY 1,2\nMoveXY 10\n");
  EXPECT_EQ(LoadError(reader, count),
            Wrapped(count,
                    "Incorrect count of parameters for Command \"MoveXY \" in line \"MoveXY 10\"\r\nThe parameters "
                    "count must be = 2",
                    2));
  ASSERT_EQ(reader.Commands.Count(), 2);
  // A line that fails the count check keeps its record but with no parameters.
  EXPECT_TRUE(reader.Commands.GetCommand(1)->Params.empty());
}

// A hostile file must not bring raw bytes or a flood of text into the log, the Errors page or a box.
TEST(TKFFileReader, TextFromTheFileIsEscapedAndCutInMessages) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::string digits(100000, '9');
  // Control and high bytes appear as upper-case \xNN, and quoted file text is cut at 200
  // characters followed by an ellipsis. In the last case the cut counts "Home " (5), the escaped
  // \x07 (4) and 191 digits, for 200 in all.
  const Case cases[] = {
      {"Fly\x1b[2J\xff\xfe", "Unknown command \"FLY\\x1B[2J\\xFF\\xFE\""},
      {"MoveZ " + digits, "'" + std::string(200, '9') + "\u2026' is not a valid floating point value"},
      {digits, "Unknown command \"" + std::string(200, '9') + "\u2026\""},
      {"Home \x07" + digits,
       "Incorrect count of parameters for Command \"Home \" in line \"Home \\x07" + std::string(191, '9') +
           "\u2026\"\r\nThe parameters count must be = 0"},
  };
  for (const Case& c : cases) {
    TKFFileReader reader(-1);
    const std::string path = TempFile("hostile.kf", "PointsPerMm 40\r\n\r\n" + c.line + "\r\nHome\r\n");
    EXPECT_EQ(LoadError(reader, path), Wrapped(path, c.message, 3)) << c.line.substr(0, 20);
  }
}

TEST(TKFFileReader, MissingFileNamesTheFileAndTheSystemError) {
  TKFFileReader reader(-1);
  const std::string path = strovex::test_support::TempPath("missing.kf");
  // The message carries the system's error text and no line number.
  EXPECT_EQ(LoadError(reader, path), Wrapped(path, "No such file or directory"));
  // Loading the test temporary directory itself fails with the system's directory error.
  EXPECT_EQ(LoadError(reader, std::getenv("STROVEX_TEST_TMP")), Wrapped(std::getenv("STROVEX_TEST_TMP"), "Is a directory"));
}

TEST(TKFFileReader, AcceptsCrLfLfAndALastLineWithoutEnd) {
  TKFFileReader reader(-1);
  // A last line without any ending still makes a record.
  reader.LoadFromFile(TempFile("endings.kf", "PointsPerMm 40\r\nMoveZ 4\nMoveXY 1,2"));
  ASSERT_EQ(reader.Commands.Count(), 3);
  EXPECT_EQ(ParamsOf(reader.Commands.GetCommand(1)), (std::vector<double>{4}));
  EXPECT_EQ(ParamsOf(reader.Commands.GetCommand(2)), (std::vector<double>{1, 2}));
}

// The file is read in blocks: lines that cross a block's end, and lines longer than a block, come
// out whole.
TEST(TKFFileReader, LinesAcrossAndBeyondReadBlocks) {
  std::string text = "PointsPerMm 40\r\n";
  std::vector<double> expected;
  for (int i = 0; i < 20000; ++i) {
    // The number of spaces before the first value cycles from 0 to 6, and CRLF and LF alternate
    // line by line.
    text += "MoveXY " + std::string(static_cast<std::size_t>(i % 7), ' ') + std::to_string(i) + ",-" + std::to_string(i % 13) +
            (i % 2 ? "\n" : "\r\n");
    // A 200000-character REM line and a MoveZ padded with 150000 spaces both run past a read
    // block.
    if (i == 9000) text += "REM " + std::string(200000, 'x') + "\r\n";
    if (i == 9001) text += "MoveZ " + std::string(150000, ' ') + "5\r\n";
  }
  TKFFileReader reader(-1);
  reader.LoadFromFile(TempFile("blocks.kf", text));
  // The PointsPerMm line, the 20000 MoveXY lines and the one long MoveZ line make 20002 records.
  // The REM line adds none.
  ASSERT_EQ(reader.Commands.Count(), 1 + 20000 + 1);
  int row = 1;
  for (int i = 0; i < 20000; ++i, ++row) {
    ASSERT_EQ(ParamsOf(reader.Commands.GetCommand(row)), (std::vector<double>{static_cast<double>(i), -(i % 13) * 1.0}))
        << i;
    // The long MoveZ line follows record 9001, so the row count skips one there.
    if (i == 9001) {
      ++row;
      ASSERT_EQ(ParamsOf(reader.Commands.GetCommand(row)), (std::vector<double>{5}));
    }
  }
}

TEST(TKFFileReader, ReloadingStartsOver) {
  TKFFileReader reader(-1);
  reader.LoadFromFile(TempFile("first.kf", "PointsPerMm 40\r\nMoveXY 1,2\r\nMoveZ 5\r\n"));
  // State is set by hand so the next load can be seen to reset it.
  reader.PointsPerMm = 40;
  reader.ZPos = 200;
  reader.Stopped = true;
  const std::string second = TempFile("second.kf", "Home\r\n");
  reader.LoadFromFile(second);
  ASSERT_EQ(reader.Commands.Count(), 1);
  EXPECT_EQ(reader.Commands.GetCommand(0)->Id, cmdHome);
  // A load resets PointsPerMm, ZPos and Stopped and takes the new file name.
  EXPECT_EQ(reader.PointsPerMm, 0);
  EXPECT_EQ(reader.ZPos, 0);
  EXPECT_FALSE(reader.Stopped);
  EXPECT_EQ(reader.FileName, second);
}

TEST(TKFFileReader, EditorModeScaleAndDelays) {
  ASSERT_FALSE(ManagerConfig);
  // With no ManagerConfig, an argument of 40 gives a scale of 400 and delays of 2.
  TKFFileReader reader(40);
  EXPECT_EQ(reader.PointsPerMm, 400);
  EXPECT_EQ(reader.TravelDelay, 2);
  EXPECT_EQ(reader.CuttingDelay, 2);
  EXPECT_EQ(reader.ZDelay, 2);
  EXPECT_EQ(reader.ZPos, 0);
  reader.LoadFromFile(TempFile("editor.kf", "PointsPerMm 40\r\n"));
  // The file's PointsPerMm line only becomes a record. The load itself sets the reader's field to
  // 0 and the delays to 10.
  EXPECT_EQ(reader.PointsPerMm, 0);
  EXPECT_EQ(reader.TravelDelay, 10);
  EXPECT_EQ(reader.CuttingDelay, 10);
  EXPECT_EQ(reader.ZDelay, 10);
}

TEST(TKFFileReader, ControllerModeScaleAndDelays) {
  ManagerConfig = std::make_unique<TManagerConfig>();
  ManagerConfig->HardWarePointsPerMmXY = 1000;
  ManagerConfig->EnablesDelay = 30;
  ManagerConfig->PulseWidth = 4;
  TKFFileReader reader(-1);
  // The scale comes from HardWarePointsPerMmXY, and each delay is twice EnablesDelay: 2 × 30 = 60.
  EXPECT_EQ(reader.PointsPerMm, 1000);
  EXPECT_EQ(reader.TravelDelay, 60);
  EXPECT_EQ(reader.CuttingDelay, 60);
  EXPECT_EQ(reader.ZDelay, 60);
  reader.LoadFromFile(TempFile("controller.kf", "PointsPerMm 40\r\n"));
  EXPECT_EQ(reader.PointsPerMm, 0);
  // After a load the delays are 12 here, with PulseWidth set to 4.
  EXPECT_EQ(reader.TravelDelay, 12);
  EXPECT_EQ(reader.CuttingDelay, 12);
  EXPECT_EQ(reader.ZDelay, 12);
  ManagerConfig.reset();
}

// The enable delay is a stored setting that the options dialog may let grow large: twice it must not
// overflow (undefined behaviour) but stop at the widest delay there is.
TEST(TKFFileReader, ControllerModeDelaysOfHugeEnableDelaysStayInRange) {
  ManagerConfig = std::make_unique<TManagerConfig>();
  // Doubling INT32_MAX or 2^30 goes past the top, so the result is held at INT32_MAX. Doubling
  // -2^30 gives exactly INT32_MIN, which fits.
  for (const auto& [enables, delay] : {std::pair{INT32_MAX, INT32_MAX}, std::pair{INT32_MIN, INT32_MIN},
                                       std::pair{1 << 30, INT32_MAX}, std::pair{-(1 << 30), INT32_MIN}}) {
    ManagerConfig->EnablesDelay = enables;
    TKFFileReader reader(-1);
    EXPECT_EQ(reader.TravelDelay, delay) << enables;
    EXPECT_EQ(reader.CuttingDelay, delay) << enables;
    EXPECT_EQ(reader.ZDelay, delay) << enables;
  }
  ManagerConfig.reset();
}

}  // namespace
