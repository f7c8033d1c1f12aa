// The road of a G-code program: imported through the editor's plug-in host and the G-code plug-in in the
// program folder (its preview and "Tools" dialog answered as an operator would), saved as a job file by
// the editor's code, and run by the controller's job sender on the simulated machine with the virtual
// clock. The machine must cut the program's path, each run with the tool assigned to its program tool.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "controller/tests/SenderFixture.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/PlugInList.h"
#include "editor/io/ToolTable.h"
#include "editor/model/EditorFunctions.h"
#include "editor/model/GrPolyLine.h"
#include "platform/testing/QtTestSupport.h"
#include "plugins/gcode/tests/GCodePathCheck.h"
#include "tests/e2e/CutPathCheck.h"
#include "tests/e2e/RoadDrawing.h"

namespace strovex {
namespace {

using namespace e2e;
using namespace gcode_test;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// A frame with a rounded corner cut with program tool 1, then a full circle with program tool 2, in the
// way a CAM post-processor writes them.
constexpr char Program[] = R"(%
(FRAME AND HOLE)
N10 G21 G90 G17
N20 T1 M6
N30 G0 X5 Y5 Z5
N40 G1 Z-1 F300
N50 G1 X35
N60 G3 X45 Y15 R10
N70 G1 Y35
N80 X5
N90 Y5
N100 G0 Z5
N110 T2 M6
N120 G0 X60 Y20
N130 G1 Z-1
N140 G2 X60 Y20 I5 J0
N150 G0 Z5
N160 M30
%
)";

const std::vector<TExpectedPath> ProgramPaths = {
    {5, 5, {LineTo(35, 5), ArcTo(TPiece::CounterClockwise, 45, 15, 35, 15), LineTo(45, 35), LineTo(5, 35), LineTo(5, 5)}},
    {60, 20, {ArcTo(TPiece::Clockwise, 60, 20, 65, 20)}},
};

class GCodeRoad : public SenderFixture {
 protected:
  GCodeRoad() {
    scale.stepsPerMmXY = 400;
    scale.stepsPerMmZ = 800;
    Config().HardWarePointsPerMmXY = scale.stepsPerMmXY;
    Config().HardWarePointsPerMmZ = scale.stepsPerMmZ;
    tools.Records = RoadTools();
  }

  // The editor's side: the import, answered by the operator, and the job file. Returns the cuts the
  // drawing asks for, in job order, with the tool of each.
  std::vector<std::pair<TCutRun, int>> ImportAndSave(const std::string& jobFile) {
    const std::string programFile = WriteJob("frame.tap", Program);
    TPlugInList plugIns;
    plugIns.ScanPlugIns(std::string(std::getenv("STROVEX_BIN_DIR")) + "/PlugIns/");
    const TPlugIn* plugIn = plugIns.FindPlugInForFile(programFile);
    if (!plugIn) throw std::runtime_error("no plug-in reads G-code programs");

    // The preview is confirmed; in the "Tools" dialog program tool 1 gets the editor's first tool and
    // program tool 2 its second.
    WhenModal([](QWidget* preview) {
      EXPECT_EQ(preview->windowTitle(), "Preview");
      preview->findChild<QPushButton*>("bContinue")->click();
      WhenModal([](QWidget* dialog) {
        auto* grid = dialog->findChild<QTableWidget*>("grid");
        ASSERT_EQ(grid->rowCount(), 3);  // program tools 0, 1 and 2
        for (int row : {1, 2}) {
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
          for (int down = 0; down < row; ++down) QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
        }
        dialog->findChild<QPushButton*>("bContinue")->click();
      });
    });
    THGPLReader editor(settings, tools);
    TPolyLines& document = *editor.Document;
    EXPECT_TRUE(ImportWithPlugIn(*plugIn, document, tools, programFile));
    editor.SaveDrawing(jobFile, nullptr);

    std::vector<std::pair<TCutRun, int>> cuts;
    const int64_t stepsPerPoint = scale.stepsPerMmXY / scale.pointsPerMm;
    for (int i = 0; i < document.Count(); ++i) {
      const auto* line = dynamic_cast<const TGrPolyLine*>(document.Objects(i));
      if (!line) throw std::runtime_error("the import made something other than polylines");
      TCutRun run;
      for (int v = 0; v < line->VertexCount(); ++v)
        run.vertices.push_back({RoundToInt(line->Vertex(v)->X) * stepsPerPoint,
                                RoundToInt(document.PageHeight - line->Vertex(v)->Y) * stepsPerPoint});
      const auto tool = std::find_if(tools.Records.begin(), tools.Records.end(),
                                     [&](const ToolRecord& record) { return record.ToolNumber == line->ToolNumber; });
      if (tool == tools.Records.end()) throw std::runtime_error("a polyline without one of the editor's tools");
      run.passDepths = PassDepths(*tool, 0, scale);
      cuts.emplace_back(run, line->ToolNumber);
    }
    pageHeight = document.PageHeight;
    return cuts;
  }

  TRoadScale scale;
  TEditorSettings settings;
  TToolTable tools;
  int pageHeight = 0;
};

TEST_F(GCodeRoad, MachineCutsTheProgramsPath) {
  const std::vector<std::pair<TCutRun, int>> cuts = ImportAndSave(folder + "/frame.kf");
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[0].second, 1);
  EXPECT_EQ(cuts[1].second, 2);

  // What the editor will have cut is the program's path, to the whole points its job file rounds to (half
  // a point in X and in Y).
  const double pointsPerStep = 1.0 / static_cast<double>(scale.stepsPerMmXY / scale.pointsPerMm);
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    std::vector<TXYPoint> millimetres;
    for (const TXY& vertex : cuts[i].first.vertices)
      millimetres.emplace_back(static_cast<double>(vertex[0]) * pointsPerStep / scale.pointsPerMm,
                               (static_cast<double>(vertex[1]) * pointsPerStep - pageHeight) / scale.pointsPerMm);
    EXPECT_EQ(PathFollows(millimetres, ProgramPaths[i], std::sqrt(0.5) / scale.pointsPerMm + 1e-9), "") << "run " << i;
  }

  Mark();
  sender->ProcessFile(folder + "/frame.kf");
  EXPECT_FALSE(sender->Stopped);
  EXPECT_EQ(prompts.tools, (std::vector<int>{1, 2}));
  std::vector<TAxes> motor{startPositions};
  for (const TSimWrite& write : writes) motor.push_back(write.positions);
  std::vector<TCutRun> runs;
  for (const auto& cut : cuts) runs.push_back(cut.first);
  EXPECT_EQ(CheckCuts(MovedPositions(motor), runs, 0), "");
}

}  // namespace
}  // namespace strovex
