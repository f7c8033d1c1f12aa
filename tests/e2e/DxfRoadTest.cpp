// The road of a DXF drawing: imported through the editor's plug-in host with the DXF plug-in of the
// program folder, its tools assigned by the operator in the plug-in's "Tools" dialog, laid out on the
// page and saved as a job file by the editor's code, and run by the controller's job sender on the
// simulated machine. The machine's steps must cut exactly what was drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <vector>

#include "controller/tests/SenderFixture.h"
#include "editor/io/HGPLReader.h"
#include "editor/io/PlugInList.h"
#include "editor/io/ToolTable.h"
#include "platform/testing/QtTestSupport.h"
#include "tests/e2e/CutPathCheck.h"
#include "tests/e2e/RoadDrawing.h"

namespace strovex {
namespace {

using namespace e2e;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// The drawing in millimetres, every vertex on a whole number of the editor's points (1/40 mm), so that
// the machine's steps can be told exactly: a closed LWPOLYLINE square and a drill POINT in colour 1, an
// INSERT of a triangle block (scaled 2, turned 90 degrees) and a mirrored LWPOLYLINE (extrusion
// (0, 0, -1)) in colour 2, with the groups a writer of 2000 and later adds.
std::string DxfDrawing() {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
         "0\nSECTION\n2\nBLOCKS\n"
         "0\nBLOCK\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockBegin\n2\nTriangle\n70\n0\n10\n0.5\n20\n0\n30\n0\n"
         "0\nLWPOLYLINE\n5\n21\n100\nAcDbEntity\n8\n0\n62\n2\n100\nAcDbPolyline\n90\n3\n70\n1\n"
         "10\n0.5\n20\n0\n10\n1.5\n20\n0\n10\n0.5\n20\n1\n"
         "0\nENDBLK\n5\n22\n100\nAcDbEntity\n8\n0\n100\nAcDbBlockEnd\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n"
         "0\nLWPOLYLINE\n5\n30\n100\nAcDbEntity\n8\nCut\n62\n1\n100\nAcDbPolyline\n90\n4\n70\n1\n"
         "10\n0\n20\n0\n10\n2\n20\n0\n10\n2\n20\n2\n10\n0\n20\n2\n"
         "0\nINSERT\n5\n31\n100\nAcDbEntity\n8\nCut\n62\n2\n100\nAcDbBlockReference\n2\nTriangle\n"
         "10\n5\n20\n1\n30\n0\n41\n2\n42\n2\n50\n90\n"
         "0\nPOINT\n5\n32\n100\nAcDbEntity\n8\nCut\n62\n1\n100\nAcDbPoint\n10\n4\n20\n3\n30\n0\n"
         "0\nLWPOLYLINE\n5\n33\n100\nAcDbEntity\n8\nCut\n62\n2\n100\nAcDbPolyline\n90\n3\n70\n0\n"
         "10\n-6\n20\n0\n10\n-7\n20\n0\n10\n-7\n20\n1\n210\n0\n220\n0\n230\n-1\n"
         "0\nENDSEC\n0\nEOF\n";
}

// The same drawing as the machine must cut it, in points: the triangle's block points (0.5, 0), (1.5, 0)
// and (0.5, 1) about its base (0.5, 0) are doubled, turned and moved to (5, 1); the mirrored polyline's
// X is negated.
std::vector<TDrawnObject> DrawnObjects() {
  const auto points = [](std::vector<std::array<double, 2>> mm) {
    std::vector<TXY> result;
    for (const auto& [x, y] : mm) result.push_back({static_cast<int64_t>(x * 40), static_cast<int64_t>(y * 40)});
    return result;
  };
  return {{points({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}), 1},
          {points({{5, 1}, {5, 3}, {3, 1}, {5, 1}}), 2},
          {points({{4, 3}}), 1},
          {points({{6, 0}, {7, 0}, {7, 1}}), 2}};
}

class DxfRoad : public SenderFixture {
 protected:
  DxfRoad() {
    Config().HardWarePointsPerMmXY = scale.stepsPerMmXY;
    Config().HardWarePointsPerMmZ = scale.stepsPerMmZ;
    tools.Records = RoadTools();
    plugIns.ScanPlugIns(std::string(std::getenv("STROVEX_BIN_DIR")) + "/PlugIns/");
  }

  // The operator's answers in the "Tools" dialog: colour 1 (first row) gets the first tool, colour 2 the
  // second, millimetres stay the unit.
  static void AnswerToolsDialog() {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->windowTitle(), "Tools");
    auto* grid = dialog->findChild<QTableWidget*>("grid");
    ASSERT_EQ(grid->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(grid->item(row, 0)->text(), QString::number(row + 1));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
      QWidget* picker = dialog->focusWidget();
      ASSERT_NE(picker, nullptr);
      for (int down = 0; down <= row; ++down) QTest::keyClick(picker, Qt::Key_Down);
    }
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("rbMetric")->isChecked());
    QTest::mouseClick(dialog->findChild<QPushButton*>("bContinue"), Qt::LeftButton);
  }

  TRoadScale scale;
  TEditorSettings settings;
  TToolTable tools;
  TPlugInList plugIns;
};

TEST_F(DxfRoad, ADxfDrawingImportedThroughThePlugInIsCutAsDrawn) {
  const std::string drawing = WriteJob("drawing.dxf", DxfDrawing());
  const TPlugIn* plugIn = plugIns.FindPlugInForFile(drawing);
  ASSERT_NE(plugIn, nullptr) << "no DXF plug-in in the program folder";
  EXPECT_EQ(plugIn->FileTypes, "AutoCAD DXF files (*.dxf)|*.dxf");

  THGPLReader reader(settings, tools);
  TPolyLines& document = *reader.Document;
  QTimer::singleShot(0, &AnswerToolsDialog);
  ASSERT_TRUE(ImportWithPlugIn(*plugIn, document, tools, drawing));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_EQ(document.Count(), 4);
  const int wantedTools[] = {1, 2, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(document.Objects(i)->ToolNumber, wantedTools[i]) << "object " << i;

  // The work space laid around the drawing, as the editor does after an import, then saved.
  const TIntRect bounds = document.GetBounds();
  document.FitPage(scale.marginX, scale.marginY, bounds.Bottom - bounds.Top, bounds.Right - bounds.Left, bounds);
  const std::string job = folder + "/drawing.kf";
  reader.SaveDrawing(job, nullptr);

  Mark();
  sender->ProcessFile(job);
  EXPECT_FALSE(sender->Stopped);
  const std::vector<TCutRun> cuts = ExpectedCuts(DrawnObjects(), tools.Records, {}, scale);
  EXPECT_EQ(CheckCuts(MovedPositions(MotorAfterEachWrite()), cuts, 0), "");
}

}  // namespace
}  // namespace strovex
