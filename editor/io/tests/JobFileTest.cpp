/*
 * Tests how the plotter reader turns plotter text into a drawing, writes that drawing as a job
 * file, and loads job files back into documents. Every saved file also goes through the shared job
 * reader, which must accept it. The fixture gives each test editor settings with power output off
 * and a table of two tools, where tool 2 is deeper at 1.5. Written texts are compared line by line
 * without the time-stamped "REM  Created" line. Round trips load a saved file with a new reader
 * and expect the second save to give the same lines.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <stdexcept>
#include <locale>

#include "IoTestSupport.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "jobs/JobCommandTable.h"
#include "jobs/TKFFileReader.h"

namespace strovex {
namespace {

using namespace testing_support;
using Lines = std::vector<std::string>;

// The lines that open every expected job file under the fixture's settings, ending with HOME and
// the empty line before the first object.
const Lines Header = {"REM  XOffset = 20", "REM  YOffset = 20", "REM  Count of objects = 1", "PointsPerMm 40", "MaxSpeedTravelXY 0.25",
                      "MaxSpeedCuttingXY 0.25", "MaxSpeedZ 0.25", "PowerXYZ 1, 1, 1", "HOME", ""};

Lines Concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class JobFile : public ::testing::Test {
 protected:
  JobFile() {
    // With power off, the moves carry no PowerXYZ lines of their own; PowerAndAuxOptions turns
    // power on to see them.
    settings.cUsePower = false;
    tools.Records = {MakeTool(1, 1), MakeTool(2, 2, 1.5)};
  }

  THGPLReader& ReadPlot(const std::string& text) {
    // Reading, parsing and building run in this order; only after the build does reader.Document
    // hold the drawing.
    reader.ReadStatements(text);
    reader.ParseStatements();
    reader.BuildDrawing();
    return reader;
  }

  // Writes the job file, checks that the shared job reader accepts it, and returns its lines.
  Lines SaveAndCheck(THGPLReader& from, const std::string& name) {
    const std::string fileName = TempFile(name);
    from.SaveDrawing(fileName, nullptr);
    TKFFileReader check(40);
    // The file must load without an exception; the test goes on either way so that the line
    // comparison still reports.
    EXPECT_NO_THROW(check.LoadFromFile(fileName)) << name;
    return LinesWithoutCreated(ReadText(fileName));
  }

  TEditorSettings settings;
  TToolTable tools;
  THGPLReader reader{settings, tools};
};

const char* SmallPlot = "IN;SP1;PU0,0;PD100,0,100,100;PU;";

TEST_F(JobFile, SmallPlotFileGivesTheJobFileAndTheHpgl) {
  ReadPlot(SmallPlot);
  // The drawing is shifted by the offset of 20, so the first travel goes to 20,20 and the HPGL
  // text holds absolute points 120,20 and 120,120. The job file gives the cut moves as
  // differences, 100,0 and 0,100. MoveZ 80 is tool 1's approach plus depth, (1 + 1) × 40, and
  // MoveZ -80 lifts by the same amount.
  const Lines expected = Concat(Header, {"ChangeTool 1", "MoveXY    20,    20", "MoveZ 80", "MoveXY   100,     0", "MoveXY     0,   100",
                                         "MoveZ -80", "", "HOME"});
  EXPECT_EQ(SaveAndCheck(reader, "small.kf"), expected);
  EXPECT_EQ(LinesWithoutCreated(reader.PlotFileText()), (Lines{"IN;", "SP1;", "PU    20,    20;", "PD   120,    20;", "PD   120,   120;", ""}));
  EXPECT_EQ(reader.JobFileText().rfind("REM  Created ", 0), 0u);
}

// A drawing whose text is many times the writer's block goes to the file block by block: the file
// holds exactly the text, and a failure after blocks were written leaves the old file and no
// temporary one.
TEST_F(JobFile, LargeDrawingsGoToTheFileInBlocksAndAFailureKeepsTheOldFile) {
  std::string plot = "IN;SP1;PU0,0;PD";
  // One PD statement of 29999 points: x runs 0 to 999 and y steps up by 2 every thousand points,
  // with alternate points raised by 1.
  for (int i = 1; i < 30000; ++i) plot += (i > 1 ? "," : "") + std::to_string(i % 1000) + "," + std::to_string(i / 1000 * 2 + i % 2);
  ReadPlot(plot + ";PU;");
  const std::string fileName = TempFile("large.kf");
  reader.SaveDrawing(fileName, nullptr);
  const std::string written = ReadText(fileName);
  // More than 512 KiB must be written, and the file must hold the same lines as the text built in
  // memory.
  EXPECT_GT(written.size(), 2u * 256 * 1024);
  EXPECT_EQ(LinesWithoutCreated(written), LinesWithoutCreated(reader.JobFileText()));

  TGrDrill* far = reader.Document->AddDrill();
  // A drill this far out cannot be written, so the second save throws std::range_error partway
  // through.
  far->X = 1e12;
  EXPECT_THROW(reader.SaveDrawing(fileName, nullptr), std::range_error);
  // The earlier file is unchanged byte for byte, and no temporary file is left beside it.
  EXPECT_EQ(ReadText(fileName), written);
  EXPECT_FALSE(std::filesystem::exists(fileName + ".tmp"));
}

TEST_F(JobFile, PowerAndAuxOptions) {
  settings.cUsePower = true;
  settings.UseAuxNearMoveZ = true;
  ReadPlot(SmallPlot);
  const Lines expected = Concat(Header, {"ChangeTool 1", "PowerXYZ 1,1,0", "MoveXY    20,    20", "PowerXYZ 0, 0, 0", "MoveZ 80", "Aux1 1",
                                         "PowerXYZ 1,0,0", "MoveXY   100,     0", "PowerXYZ 0,1,0", "MoveXY     0,   100",
                                         "PowerXYZ 0, 0, 1", "Aux1 0", "MoveZ -80", "", "HOME"});
  EXPECT_EQ(SaveAndCheck(reader, "power.kf"), expected);
}

TEST_F(JobFile, ZStepPolyline) {
  ReadPlot(SmallPlot);
  reader.Document->Objects(0)->ZStep = 0.5;
  // With ZStep the plunge of 80 is split: 40 for the 1 mm approach, the ZStep line, then 40 for
  // the 1 mm depth, while the lift stays -80.
  const Lines expected = Concat(Header, {"ChangeTool 1", "MoveXY    20,    20", "MoveZ 40", "ZStep 0.5", "MoveZ 40", "MoveXY   100,     0",
                                         "MoveXY     0,   100", "MoveZ -80", "", "HOME"});
  EXPECT_EQ(SaveAndCheck(reader, "zstep.kf"), expected);
}

TEST_F(JobFile, HomeSettingsAndStrings) {
  ReadPlot(SmallPlot);
  // HomeSetting 3 writes no HOME line at all.
  settings.HomeSetting = 3;
  Lines lines = SaveAndCheck(reader, "nohome.kf");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "HOME"), 0);
  settings.HomeSetting = 1;
  TCommandLineList strings;
  // With an empty file name, the lines go into the command list, where HomeSetting 1 ends them
  // with HOMEZ.
  reader.SaveDrawing("", &strings);
  EXPECT_EQ(strings.Lines.back().Text, "HOMEZ");
  EXPECT_EQ(strings.Lines[strings.Count() - 2].Text, "MoveZ -80");  // no empty line after an object
}

struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST_F(JobFile, WritingDoesNotDependOnTheLocale) {
  // The global C++ locale gets a comma as decimal point, and the C locale is set to the first of
  // these comma locales the system has. Both are restored before the checks, so a failed
  // expectation leaves no test running under a changed locale.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string cLocale = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE", "ru_RU.UTF-8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_ALL, name)) break;
  settings.cCommonMaxSpeedZ = 1.5;
  THGPLReader local(settings, tools);
  local.ReadStatements(SmallPlot);
  local.ParseStatements();
  local.BuildDrawing();
  local.Document->Objects(0)->ZStep = 0.25;
  const std::string text = local.JobFileText();
  std::setlocale(LC_ALL, cLocale.c_str());
  std::locale::global(previous);
  // Both 1.5 and 0.25 must be written with a dot whatever the locale.
  EXPECT_NE(text.find("MaxSpeedZ 1.5\r\n"), std::string::npos);
  EXPECT_NE(text.find("ZStep 0.25\r\n"), std::string::npos);
}

// A drawing that touches the margins: a polyline with an offset count and a manual command, a drill
// with a manual command between it and a Z-step polyline of another tool.
void BuildRoundTripDrawing(TPolyLines& doc, const TToolTable& tools) {
  // The page size is set explicitly, so the round trip can check that loading rebuilds it from the
  // moves.
  doc.SetPageWidth(140);
  doc.SetPageHeight(100);
  TGrPolyLine* a = doc.AppendPolyLine();
  a->AppendVertex(20, 20)->PenDown = false;
  a->AppendVertex(60, 20);
  a->AppendVertex(60, 50);
  a->AppendVertex(20, 80);
  const double on[1] = {1};
  // The Aux1 command sits on a middle vertex, so the round trip checks that a manual command comes
  // back on the same vertex.
  a->Vertex(2)->Commands.AddCommand(cmdAux1, on);
  tools.AssignToolByNumber(*a, 1);
  // OffsetCount is set after the tool assignment, which does not touch it.
  a->OffsetCount = 2;
  TGrDrill* d = doc.AddDrill();
  d->X = 70;
  d->Y = 40;
  d->Commands.AddCommand(cmdAux2, on);
  tools.AssignToolByNumber(*d, 1);
  TGrPolyLine* c = doc.AppendPolyLine();
  c->AppendVertex(90, 30)->PenDown = false;
  c->AppendVertex(120, 30);
  c->AppendVertex(120, 70);
  tools.AssignToolByNumber(*c, 2);
  c->ZStep = 0.5;
}

TEST_F(JobFile, RoundTripGivesTheSameLines) {
  BuildRoundTripDrawing(*reader.Document, tools);
  const Lines first = SaveAndCheck(reader, "first.kf");

  // The same settings and tools are used, so tool numbers in the file map back to the same
  // records.
  THGPLReader loaded(settings, tools);
  loaded.LoadJobFile(TempFile("first.kf"));
  TPolyLines& doc = *loaded.Document;
  ASSERT_EQ(doc.Count(), 3);
  EXPECT_NE(dynamic_cast<TGrDrill*>(doc.Objects(1)), nullptr);
  EXPECT_EQ(doc.Objects(0)->OffsetCount, 2);
  EXPECT_EQ(doc.Objects(2)->ZStep, 0.5);
  EXPECT_EQ(doc.Objects(2)->ToolNumber, 2);
  EXPECT_EQ(doc.PageWidth, 140);
  EXPECT_EQ(doc.PageHeight, 100);
  auto* a = dynamic_cast<TGrPolyLine*>(doc.Objects(0));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->Vertex(0)->PenDown);
  EXPECT_EQ(a->Vertex(2)->Commands.Count(), 1);
  EXPECT_EQ(a->Vertex(3)->X, 20);
  EXPECT_EQ(a->Vertex(3)->Y, 80);

  // The reloaded drawing must save to exactly the lines of the first save.
  EXPECT_EQ(SaveAndCheck(loaded, "second.kf"), first);
}

TEST_F(JobFile, ATravelOnlyPolylineKeepsItsToolWhenTheNextObjectChangesTool) {
  TPolyLines& doc = *reader.Document;
  doc.SetPageWidth(140);
  doc.SetPageHeight(100);
  TGrPolyLine* travel = doc.AppendPolyLine();
  // Both vertices are pen up, so this polyline only travels before the next object changes to tool
  // 2.
  travel->AppendVertex(20, 20)->PenDown = false;
  travel->AppendVertex(60, 20)->PenDown = false;
  tools.AssignToolByNumber(*travel, 1);
  TGrPolyLine* cut = doc.AppendPolyLine();
  cut->AppendVertex(70, 40)->PenDown = false;
  cut->AppendVertex(120, 80);
  tools.AssignToolByNumber(*cut, 2);
  const Lines first = SaveAndCheck(reader, "travel.kf");

  THGPLReader loaded(settings, tools);
  loaded.LoadJobFile(TempFile("travel.kf"));
  ASSERT_EQ(loaded.Document->Count(), 2);
  // The travel keeps tool 1 after loading instead of taking the next object's tool 2.
  EXPECT_EQ(loaded.Document->Objects(0)->ToolNumber, 1);
  EXPECT_EQ(loaded.Document->Objects(1)->ToolNumber, 2);
  EXPECT_EQ(SaveAndCheck(loaded, "travel2.kf"), first);
}

TEST_F(JobFile, TravelsAfterALiftKeepTheToolWhenADrillFollows) {
  TPolyLines& doc = *reader.Document;
  doc.SetPageWidth(140);
  doc.SetPageHeight(100);
  TGrPolyLine* line = doc.AppendPolyLine();
  // The pen goes down at vertices 1 and 2 and up for 3 to 5, so the file has a lift followed by
  // three travels and then a drill.
  const bool pens[] = {false, true, true, false, false, false};
  for (int i = 0; i < 6; ++i) line->AppendVertex(20 + 20 * i, 20 + 12 * i)->PenDown = pens[i];
  tools.AssignToolByNumber(*line, 2);
  TGrDrill* drill = doc.AddDrill();
  drill->X = 30;
  drill->Y = 30;
  tools.AssignToolByNumber(*drill, 2);
  const Lines first = SaveAndCheck(reader, "lifted.kf");

  THGPLReader loaded(settings, tools);
  loaded.LoadJobFile(TempFile("lifted.kf"));
  ASSERT_EQ(loaded.Document->Count(), 3);
  // The travels after the lift become a polyline of their own that keeps tool 2.
  EXPECT_EQ(loaded.Document->Objects(1)->ToolNumber, 2);
  std::string message;
  // Loaded objects must still pass the depth check that saving applies.
  EXPECT_TRUE(tools.CheckToolDepths(*loaded.Document, message)) << message;
  // The lift splits the polyline in two: the moves stay the same, only the object count and the empty
  // line between the objects differ.
  auto moves = [](Lines lines) {
    std::erase_if(lines, [](const std::string& l) { return l.empty() || l.rfind("REM  Count", 0) == 0; });
    return lines;
  };
  EXPECT_EQ(moves(SaveAndCheck(loaded, "lifted2.kf")), moves(first));
}

TEST_F(JobFile, TravelAtTheApproachHeightOfAZStepPolylineStaysTravel) {
  TPolyLines& doc = *reader.Document;
  doc.SetPageWidth(140);
  doc.SetPageHeight(100);
  TGrPolyLine* line = doc.AppendPolyLine();
  // Two travels, two cuts, two travels and a cut on a Z-step polyline: the travels must not be
  // read as cuts at the approach height.
  const bool pens[] = {false, false, true, true, false, false, true};
  for (int i = 0; i < 7; ++i) line->AppendVertex(20 + 15 * i, 20 + 10 * i)->PenDown = pens[i];
  tools.AssignToolByNumber(*line, 1);
  line->ZStep = 0.5;
  const Lines first = SaveAndCheck(reader, "approach.kf");

  THGPLReader loaded(settings, tools);
  loaded.LoadJobFile(TempFile("approach.kf"));
  ASSERT_EQ(loaded.Document->Count(), 2);  // the lift after the first run starts a second polyline
  auto* run = dynamic_cast<TGrPolyLine*>(loaded.Document->Objects(0));
  ASSERT_NE(run, nullptr);
  // The first run keeps its five vertices, and the first two stay pen up.
  ASSERT_EQ(run->VertexCount(), 5);
  EXPECT_FALSE(run->Vertex(0)->PenDown);
  EXPECT_FALSE(run->Vertex(1)->PenDown);
  EXPECT_TRUE(run->Vertex(2)->PenDown);
  auto* second = dynamic_cast<TGrPolyLine*>(loaded.Document->Objects(1));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->Vertex(0)->PenDown);
  EXPECT_TRUE(second->Vertex(1)->PenDown);
  auto moves = [](Lines lines) {
    std::erase_if(lines, [](const std::string& l) { return l.empty() || l.rfind("REM  Count", 0) == 0; });
    return lines;
  };
  EXPECT_EQ(moves(SaveAndCheck(loaded, "approach2.kf")), moves(first));
}

TEST_F(JobFile, LoadedManualCommandsKeepTheirOrder) {
  const std::string fileName = WriteTemp("order.kf",
                                         "PointsPerMm 40\nChangeTool 1\nAux3 1\nPowerX 1\nMoveXY 10,10\nMoveZ 10\nPowerXYZ 1,0,0\n"
                                         "Aux1 1\nAux1 0\nMoveXY 5,0\nMoveZ -10\n");
  reader.LoadJobFile(fileName);
  ASSERT_EQ(reader.Document->Count(), 1);
  auto* line = dynamic_cast<TGrPolyLine*>(reader.Document->Objects(0));
  const TAdditionalList& first = line->Vertex(0)->Commands;
  ASSERT_EQ(first.Count(), 2);
  EXPECT_EQ(first.Commands(0).CommandId, cmdAux3);
  EXPECT_EQ(first.Commands(1).CommandId, cmdPowerX);
  const TAdditionalList& second = line->Vertex(1)->Commands;
  ASSERT_EQ(second.Count(), 2);
  EXPECT_EQ(second.Commands(0).CommandId, cmdPowerXYZ);
  // The second vertex holds two commands: PowerXYZ first, and as its second command one whose
  // single parameter is 0.
  EXPECT_EQ(second.Commands(1).Params, std::vector<double>{0});
}

TEST_F(JobFile, MissingPointsPerMmWarnsAndTakes40) {
  std::string warning;
  reader.OnWarning = [&](const std::string& text) { warning = text; };
  reader.LoadJobFile(WriteTemp("noscale.kf", "ChangeTool 1\nMoveXY 10,10\nMoveZ 10\nMoveXY 5,0\nMoveZ -10\n"));
  EXPECT_EQ(reader.Document->PointsPerMm, 40);
  // Without a PointsPerMm line the load takes 40 and reports it through OnWarning instead of
  // raising.
  EXPECT_EQ(warning, "Not found command PointsPerMm! It set = 40.");
  EXPECT_EQ(reader.Document->Count(), 1);
}

TEST_F(JobFile, RepeatedToolChangeStartsOnePolyline) {
  // The repeated ChangeTool 2 starts no second object, and the polyline takes tool 2's depth of
  // 1.5 from the table.
  reader.LoadJobFile(WriteTemp("tools.kf", "PointsPerMm 40\nChangeTool 2\nChangeTool 2\nMoveXY 1,1\nMoveZ 5\nMoveXY 5,0\nMoveZ -5\n"));
  ASSERT_EQ(reader.Document->Count(), 1);
  EXPECT_EQ(reader.Document->Objects(0)->ToolNumber, 2);
  EXPECT_EQ(reader.Document->Objects(0)->ToolDepth, 1.5);
}

TEST_F(JobFile, RefusedJobFiles) {
  const struct {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"drillmove.kf", "PointsPerMm 40\nDrill 5,5\nMoveXY 1,1\n", "moves on from a drill point"},
      {"zeroscale.kf", "PointsPerMm 0.4\nMoveXY 1,1\n", "PointsPerMm must be above 0"},
      {"badline.kf", "PointsPerMm 40\nMoveXY 1\n", "Incorrect count of parameters"},
  };
  for (const auto& c : cases) {
    THGPLReader local(settings, tools);
    try {
      local.LoadJobFile(WriteTemp(c.name, c.text));
      ADD_FAILURE() << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Even after a refused file, the document's update lock is back at 0.
    EXPECT_EQ(local.Document->UpdateLock, 0);
  }
  try {
    reader.LoadJobFile(TempFile("absent.kf"));
    FAIL();
  } catch (const std::runtime_error& e) {
    // A missing file raises with its full path in the message.
    EXPECT_EQ(std::string(e.what()), "File " + TempFile("absent.kf") + " not found!");
  }
}

TEST_F(JobFile, APointsPerMmSettingOfZeroOrLessIsRefused) {
  const std::string fileName = WriteTemp("scale.kf", "PointsPerMm 40\nMoveXY 1,1\n");
  for (int pointsPerMm : {0, -40}) {
    // A PointsPerMm setting of 0 or below is refused even though the file names 40, and a drawing
    // built under it cannot be saved either.
    settings.cPointsPerMm = pointsPerMm;
    THGPLReader local(settings, tools);
    EXPECT_THROW(local.LoadJobFile(fileName), std::runtime_error) << pointsPerMm;
    local.ReadStatements(SmallPlot);
    local.ParseStatements();
    local.BuildDrawing();
    try {
      local.SaveDrawing(TempFile("refused.kf"), nullptr);
      ADD_FAILURE() << pointsPerMm;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("PointsPerMm must be above 0"), std::string::npos) << e.what();
    }
  }
}

TEST_F(JobFile, AJobWithoutMovesHasAnEmptyPage) {
  // A file with no moves loads without error and gives a document with no objects.
  reader.LoadJobFile(WriteTemp("empty.kf", "PointsPerMm 40\nHOME\nHOME\n"));
  EXPECT_EQ(reader.Document->PageWidth, 40);
  EXPECT_EQ(reader.Document->Count(), 0);
}

}  // namespace
}  // namespace strovex
