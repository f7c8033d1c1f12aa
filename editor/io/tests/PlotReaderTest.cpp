#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

#include "IoTestSupport.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/model/DrawingFingerprint.h"
#include "platform/testing/AllocationFault.h"

namespace {

// While not negative: the bytes that reads still deliver before they report the end of the file, as
// a file that shrinks while it is read does.
std::atomic<long> ReadBudget{-1};

}  // namespace

// Every read of this test program passes through here (only the reader reads while a budget is set).
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  using TRead = ssize_t (*)(int, void*, size_t);
  static const auto next = reinterpret_cast<TRead>(dlsym(RTLD_NEXT, "read"));
  const long budget = ReadBudget.load();
  if (budget < 0) return next(fd, buffer, count);
  const ssize_t n = next(fd, buffer, std::min(count, static_cast<size_t>(budget)));
  if (n > 0) ReadBudget -= n;
  return n;
}

namespace strovex {
namespace {

using namespace testing_support;

class PlotReader : public ::testing::Test {
 protected:
  PlotReader() {
    ToolRecord pen1;
    pen1.ToolNumber = 1;
    pen1.PenNumber = 1;
    pen1.SetName("One");
    pen1.ToolDiameter = 0.5;
    pen1.ToolDepth = 1;
    pen1.ZToolOffset = 1;
    pen1.ToolColor = 0x0000FF;
    tools.Records.push_back(pen1);
  }

  TPolyLines& Read(const std::string& text) {
    reader.ReadStatements(text);
    reader.ParseStatements();
    reader.BuildDrawing();
    return *reader.Document;
  }

  TGrPolyLine* Line(int index) { return dynamic_cast<TGrPolyLine*>(reader.Document->Objects(index)); }
  TGrDrill* Drill(int index) { return dynamic_cast<TGrDrill*>(reader.Document->Objects(index)); }

  static void ExpectVertex(const TGrVertex* v, double x, double y, bool down) {
    EXPECT_EQ(v->X, x);
    EXPECT_EQ(v->Y, y);
    EXPECT_EQ(v->PenDown, down);
  }

  TEditorSettings settings;
  TToolTable tools;
  THGPLReader reader{settings, tools};
};

TEST_F(PlotReader, SplitTextCutsTrimsAndUpperCases) {
  const struct {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {{"a;b", {"A", "B"}}, {" pu 1 ;\r\npd;", {"PU 1", "PD"}}, {"a;;b;", {"A", "", "B"}}, {"", {}}, {";", {""}}};
  for (const auto& c : cases) {
    std::vector<std::string> pieces;
    THGPLReader::SplitText(c.text, pieces, ';');
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

// The statements of a file are cut where the file's text lies, as SplitText cuts a text.
TEST_F(PlotReader, StatementsAreCutInTheFileTextAsSplitTextCuts) {
  const char* texts[] = {"pu 1 ;\r\npd;", "a;;b;", "", ";", "IN;SP1;PU0,0;PD10,x;\r\n", " \t ; pa 1 2 \r\n"};
  for (const char* text : texts) {
    std::vector<std::string> expected;
    THGPLReader::SplitText(text, expected, ';');
    reader.ReadStatements(text);
    const std::vector<std::string> pieces(reader.Statements.begin(), reader.Statements.end());
    EXPECT_EQ(pieces, expected) << text;
    EXPECT_EQ(reader.Statements.empty(), expected.empty()) << text;
  }
}

TEST_F(PlotReader, ParametersByCommaOrBlankAndNonIntegersAsZero) {
  reader.ReadStatements("PU10,20;PU 10 20;PU 10, 20;PU10.5,20;pd 1,2;XX5;PAx,7;IN");
  reader.ParseStatements();
  ASSERT_EQ(reader.Records.size(), 6u);
  const std::vector<std::vector<int32_t>> params = {{10, 20}, {10, 20}, {10, 20}, {0, 20}, {1, 2}, {0, 7}};
  for (std::size_t i = 0; i < params.size(); ++i) EXPECT_EQ(reader.Records[i].Params, params[i]) << i;
  EXPECT_EQ(reader.Records[4].Command, "PD");
  EXPECT_EQ(reader.Records[4].Pen, 1);
  EXPECT_EQ(reader.Width, 10);
  EXPECT_EQ(reader.Height, 18);
}

TEST_F(PlotReader, TheSmallDrawingLandsOnTheMargins) {
  TPolyLines& doc = Read("IN;SP1;PU0,0;PD100,0,100,100;PU;");
  EXPECT_EQ(doc.PageWidth, 140);
  EXPECT_EQ(doc.PageHeight, 140);
  ASSERT_EQ(doc.Count(), 1);
  TGrPolyLine* line = Line(0);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->VertexCount(), 3);
  ExpectVertex(line->Vertex(0), 20, 120, false);
  ExpectVertex(line->Vertex(1), 120, 120, true);
  ExpectVertex(line->Vertex(2), 120, 20, true);
  EXPECT_EQ(line->ToolNumber, 1);
  EXPECT_EQ(line->Color, 0x0000FFu);
  EXPECT_EQ(line->ToolDepth, 1);
  EXPECT_TRUE(reader.Records.empty());
  EXPECT_EQ(doc.UpdateLock, 0);
}

// A statement longer than a block of parameters is given back block by block while the drawing is
// built; the drawing is the one its points give one statement each.
TEST_F(PlotReader, AStatementLongerThanABlockGivesTheDrawingOfItsPoints) {
  const std::size_t points = TStatementParams::BlockSize + 3000;  // three blocks of parameters
  std::string longText = "SP1;PU0,0;PD", pointText = "SP1;PU0,0;";
  for (std::size_t i = 1; i <= points; ++i) {
    const std::string point = std::to_string(i % 997) + "," + std::to_string(i / 997 * 2 + i % 2);
    longText += (i > 1 ? "," : "") + point;
    pointText += "PD" + point + ";";
  }
  longText += ";PU;";
  pointText += "PU;";

  reader.ReadStatements(longText);
  reader.ParseStatements();
  ASSERT_EQ(reader.Records.size(), 4u);
  ASSERT_EQ(reader.Records[2].Params.size(), 2 * points);
  EXPECT_EQ(reader.Records[2].Params[2 * points - 1], static_cast<int32_t>(points / 997 * 2 + points % 2));
  reader.BuildDrawing();
  EXPECT_TRUE(reader.Records.empty());
  THGPLReader byPoint(settings, tools);
  byPoint.ReadStatements(pointText);
  byPoint.ParseStatements();
  byPoint.BuildDrawing();

  ASSERT_EQ(reader.Document->Count(), 1);
  ASSERT_EQ(byPoint.Document->Count(), 1);
  const TGrPolyLine* line = Line(0);
  const auto* other = dynamic_cast<const TGrPolyLine*>(byPoint.Document->Objects(0));
  ASSERT_EQ(line->VertexCount(), static_cast<int>(points) + 1);
  ASSERT_EQ(other->VertexCount(), line->VertexCount());
  for (int i = 0; i < line->VertexCount(); ++i) {
    ASSERT_EQ(line->Vertex(i)->X, other->Vertex(i)->X) << i;
    ASSERT_EQ(line->Vertex(i)->Y, other->Vertex(i)->Y) << i;
    ASSERT_EQ(line->Vertex(i)->PenDown, i > 0) << i;
  }
}

// Around the size of one block of parameters a statement is held in place, in one piece or in blocks:
// each way it is counted must be the way it is read back.
TEST_F(PlotReader, AStatementAroundOneBlockOfParametersKeepsEveryPoint) {
  constexpr std::size_t Block = TStatementParams::BlockSize;
  for (const std::size_t values : {Block - 2, Block - 1, Block, Block + 1, Block + 2, 2 * Block, 2 * Block + 1}) {
    std::string text = "SP1;PU0,0;PD";
    for (std::size_t i = 0; i < values; ++i) text += (i > 0 ? "," : "") + std::to_string(i % 2 ? i / 2 % 500 : 1 + i / 2);
    text += ";PU;";
    THGPLReader local(settings, tools);
    local.ReadStatements(text);
    local.ParseStatements();
    ASSERT_EQ(local.Records.size(), 4u) << values;
    ASSERT_EQ(local.Records[2].Params.size(), values);
    EXPECT_EQ(local.Records[2].Params[values - 1], static_cast<int32_t>(values % 2 ? 1 + (values - 1) / 2 : (values - 1) / 2 % 500))
        << values;
    local.BuildDrawing();
    ASSERT_EQ(local.Document->Count(), 1) << values;
    const auto* line = dynamic_cast<const TGrPolyLine*>(local.Document->Objects(0));
    // The pen-up point, then one drawn vertex per pair; a last unpaired value is no point.
    ASSERT_EQ(line->VertexCount(), static_cast<int>(values / 2) + 1) << values;
    const std::size_t last = values / 2;
    EXPECT_EQ(line->Vertex(static_cast<int>(last))->X, 20 + static_cast<double>(last)) << values;
    EXPECT_EQ(line->Vertex(static_cast<int>(last))->Y, 20 + 499 - static_cast<double>((last - 1) % 500)) << values;
  }
}

// A separator after the last value adds no value: after an odd number of values no phantom point is
// made of the unpaired one and a 0 that is not in the file.
TEST_F(PlotReader, ATrailingSeparatorAddsNoValue) {
  const struct {
    const char* text;
    std::vector<int32_t> params;
    int vertices;
  } cases[] = {
      {"IN;SP1;PU0,0;PD100,0,100,;PU;", {100, 0, 100}, 2},
      {"IN;SP1;PU0,0;PD100,50,100,;PU;", {100, 50, 100}, 2},
      {"IN;SP1;PU0,0;PD100,0,;PU;", {100, 0}, 2},
      {"IN;SP1;PU0,0;PD100 0 100 ;PU;", {100, 0, 100}, 2},
      {"IN;SP1;PU0,0;PD100,0,100,,;PU;", {100, 0, 100, 0}, 2},  // two separators: an empty value between
  };
  for (const auto& c : cases) {
    THGPLReader local(settings, tools);
    local.ReadStatements(c.text);
    local.ParseStatements();
    ASSERT_EQ(local.Records.size(), 4u) << c.text;
    EXPECT_EQ(local.Records[2].Params, c.params) << c.text;
    local.BuildDrawing();
    ASSERT_EQ(local.Document->Count(), 1) << c.text;
    const auto* line = dynamic_cast<const TGrPolyLine*>(local.Document->Objects(0));
    EXPECT_EQ(line->VertexCount(), c.vertices) << c.text;
  }
}

// The list of chunks doubles its room: a file of millions of statements copies it a few times, not at
// every chunk.
TEST_F(PlotReader, TheRecordListGrowsByDoubling) {
  TPlotRecords records;
  std::vector<std::size_t> rooms;
  for (std::size_t i = 0; i < 300 * 4096; ++i) {
    records.emplace_back().Pen = 1;
    if (rooms.empty() || rooms.back() != records.chunk_capacity()) rooms.push_back(records.chunk_capacity());
  }
  EXPECT_EQ(rooms, (std::vector<std::size_t>{16, 32, 64, 128, 256, 512}));
  EXPECT_EQ(records.size(), 300 * 4096u);
  EXPECT_EQ(records[300 * 4096 - 1].Pen, 1);
}

// Each step of reading a large plotter file hands control to the event loop now and then, and the
// drawing is the one read without handing over.
TEST_F(PlotReader, EachStepOfALargeFileHandsOverAndTheDrawingIsTheSame) {
  std::string text = "IN;SP1;";
  for (int i = 0; i < 250000; ++i) {
    const std::string x = std::to_string(i % 1000 * 37), y = std::to_string(i / 1000 * 53);
    text += "PU" + x + "," + y + ";PD" + x + "1," + y + ";";
  }
  ASSERT_GT(text.size(), std::size_t{4} << 20) << "read in more than one piece";
  const std::string file = WriteTemp("large.plt", text);
  THGPLReader alone{settings, tools};
  alone.LoadPlotFile(file);
  alone.ParseStatements();
  alone.BuildDrawing();

  std::map<std::string, int> handOvers;
  std::string step;
  const TEventPacer pacer([&] { ++handOvers[step]; }, std::chrono::nanoseconds(0));
  step = "read";
  reader.LoadPlotFile(file, pacer);
  step = "parse";
  reader.ParseStatements(pacer);
  step = "build";
  reader.BuildDrawing(pacer);
  for (const char* s : {"read", "parse", "build"}) EXPECT_GT(handOvers[s], 0) << s;
  EXPECT_EQ(reader.Document->Count(), 250000);
  EXPECT_EQ(DrawingFingerprint(*reader.Document), DrawingFingerprint(*alone.Document));
}

// One statement may hold millions of points: reading its parameters hands over too.
TEST_F(PlotReader, AStatementOfManyPointsHandsOverWhileItsParametersAreRead) {
  std::string text = "IN;SP1;PU5000,5000;PD";
  for (int i = 0; i < 200000; ++i) text += std::to_string(i % 977) + "," + std::to_string(i / 977) + ",";
  text += "0,0;";
  reader.ReadStatements(text);
  int handOvers = 0;
  reader.ParseStatements(TEventPacer([&] { ++handOvers; }, std::chrono::nanoseconds(0)));
  EXPECT_GE(handOvers, 5);
  reader.BuildDrawing();
  ASSERT_EQ(reader.Document->Count(), 1);
  EXPECT_EQ(Line(0)->VertexCount(), 200002);
}

TEST_F(PlotReader, OneStatementGivesAnEmptyDocument) { EXPECT_EQ(Read("PU10,10;").Count(), 0); }

TEST_F(PlotReader, ADrawingWithoutCoordinatesHasAnEmptyPage) {
  TPolyLines& doc = Read("IN;SP1;PU;PD;PU;");
  EXPECT_EQ(doc.PageWidth, 40);
  EXPECT_EQ(doc.PageHeight, 40);
}

TEST_F(PlotReader, PenDownInPlaceIsADrill) {
  TPolyLines& doc = Read("PU10,10;PD;PU;");
  ASSERT_EQ(doc.Count(), 1);
  ASSERT_NE(Drill(0), nullptr);
  EXPECT_EQ(Drill(0)->X, 20);
  EXPECT_EQ(Drill(0)->Y, 20);
  EXPECT_EQ(Drill(0)->ToolNumber, 1);
}

TEST_F(PlotReader, ADrillAtTheStartOfAStrokeDoesNotSplitIt) {
  TPolyLines& doc = Read("PU10,10;PD10,10;PD20,20;");
  ASSERT_EQ(doc.Count(), 2);
  ASSERT_NE(Line(0), nullptr);
  ASSERT_EQ(Line(0)->VertexCount(), 2);
  ExpectVertex(Line(0)->Vertex(0), 20, 30, false);
  ExpectVertex(Line(0)->Vertex(1), 30, 20, true);
  ASSERT_NE(Drill(1), nullptr);
  EXPECT_EQ(Drill(1)->X, 20);
}

TEST_F(PlotReader, StrokesWithoutPenUpAndLineTypesInBetween) {
  TPolyLines& doc = Read("SP1;PD10,10;LT2;PD20,20;");
  ASSERT_EQ(doc.Count(), 1);
  ExpectVertex(Line(0)->Vertex(0), 20, 30, true);
  ExpectVertex(Line(0)->Vertex(1), 30, 20, true);
}

TEST_F(PlotReader, EveryPenUpAfterDrawingStartsAPolylineWithItsOwnTool) {
  TPolyLines& doc = Read("SP1;PU0,0;PD10,0;SP7;PU20,0;PD30,0;PU40,0;");
  ASSERT_EQ(doc.Count(), 2);
  EXPECT_EQ(Line(0)->ToolNumber, 1);
  EXPECT_EQ(Line(1)->PenNumber, 7);
  EXPECT_EQ(Line(1)->ToolNumber, 7);  // pen 7 is not in the table
  EXPECT_EQ(Line(1)->VertexCount(), 2);
}

TEST_F(PlotReader, ARepeatedPointDoesNotTurnTheTravelBeforeItIntoACut) {
  TPolyLines& doc = Read("PU0,0;PU10,0;PD10,0,20,0;PU;");
  ASSERT_EQ(doc.Count(), 1);
  ASSERT_EQ(Line(0)->VertexCount(), 3);
  EXPECT_FALSE(Line(0)->Vertex(1)->PenDown);
  EXPECT_TRUE(Line(0)->Vertex(2)->PenDown);
}

TEST_F(PlotReader, CoordinatesAtTheEndOfTheIntegerRangeArePlacedExactly) {
  TPolyLines& doc = Read("PU2147483600,-2147483647;PD2147483647,-2147483600;PU;");
  ASSERT_EQ(doc.Count(), 1);
  ExpectVertex(Line(0)->Vertex(0), 20, 67, false);
  ExpectVertex(Line(0)->Vertex(1), 67, 20, true);
}

TEST_F(PlotReader, RefusedPlotFiles) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"PU2147483600,-2147483647;PD0,-2147483600;PU;", "out of the integer range"},  // wider than the page can be
  };
  for (const auto& c : cases) {
    THGPLReader local(settings, tools);
    local.ReadStatements(c.text);
    local.ParseStatements();
    try {
      local.BuildDrawing();
      ADD_FAILURE() << c.text;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(local.Document->UpdateLock, 0);
  }
}

TEST_F(PlotReader, AMissingFileNamesTheFile) {
  try {
    reader.LoadPlotFile(TempFile("missing.plt"));
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error Read file \"" + TempFile("missing.plt") + "\"\r\nSystem error = \r\n", 0), 0u);
  }
}

TEST_F(PlotReader, AFileThatDeliversLessThanItsSizeIsNotReadInPart) {
  const std::string file = WriteTemp("shrinking.plt", "IN;SP1;PU0,0;PD100,0,100,100;PU;");
  struct TBudget {
    TBudget() { ReadBudget = 10; }
    ~TBudget() { ReadBudget = -1; }
  };
  try {
    TBudget budget;
    reader.LoadPlotFile(file);
    FAIL() << "the first 10 bytes were read as the file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Error Read file \"" + file + "\"\r\nSystem error = \r\nCan not read all files");
  }
  EXPECT_TRUE(reader.Statements.empty());
}

// Memory that runs out in any step of the read is said as such, naming the file; nothing stays
// locked or held for the drawing.
TEST_F(PlotReader, RunningOutOfMemoryIsSaidNamingTheFile) {
  std::string text = "IN;SP1;PU5000,5000;PD";
  for (int i = 0; i < 10000; ++i) text += (i > 0 ? "," : "") + std::to_string(i);
  text += ";PU;";
  const std::string file = WriteTemp("large.plt", text);
  const std::string message = "Not enough memory to read the plotter file \"" + file + "\".";
  const auto error = [](const auto& step) {
    try {
      step();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  {
    THGPLReader local(settings, tools);
    test_support::TAllocationFault fault(text.size() / 2);  // the file's text
    EXPECT_EQ(error([&] { local.LoadPlotFile(file); }), message);
    EXPECT_GT(fault.Refused(), 0);
  }
  {
    THGPLReader local(settings, tools);
    local.LoadPlotFile(file);
    test_support::TAllocationFault fault(20'000);  // the long statement's parameters
    EXPECT_EQ(error([&] { local.ParseStatements(); }), message);
    EXPECT_GT(fault.Refused(), 0);
    EXPECT_TRUE(local.Records.empty());
  }
  {
    THGPLReader local(settings, tools);
    local.LoadPlotFile(file);
    local.ParseStatements();
    test_support::TAllocationFault fault(8'192);  // the drawing's vertices
    EXPECT_EQ(error([&] { local.BuildDrawing(); }), message);
    EXPECT_GT(fault.Refused(), 0);
    EXPECT_TRUE(local.Records.empty());
    EXPECT_EQ(local.Document->UpdateLock, 0);
  }
}

// A statement may hold a whole drawing: a message quotes its first 80 characters, escaped.
TEST_F(PlotReader, AMessageQuotesAtMostEightyCharactersOfAStatement) {
  const std::string statement = "PD" + std::string(1'000'000, '1');
  EXPECT_EQ(StatementErrorText(statement, "The statement has too many parameters"),
            "Error parsing CommandLine PD" + std::string(78, '1') + "\u2026\r\nSystem error =\r\nThe statement has too many parameters");
  EXPECT_EQ(StatementErrorText("PD1,\r\n2", "reason"), "Error parsing CommandLine PD1,\\x0D\\x0A2\r\nSystem error =\r\nreason");
}

TEST_F(PlotReader, FileWithLineEnds) {
  reader.LoadPlotFile(WriteTemp("small.plt", "IN;\r\nSP1;\r\nPU0,0;\r\nPD100,0,\r\n100,100;\r\nPU;\r\n"));
  reader.ParseStatements();
  reader.BuildDrawing();
  ASSERT_EQ(reader.Document->Count(), 1);
  EXPECT_EQ(Line(0)->VertexCount(), 3);
}

}  // namespace
}  // namespace strovex
