// The road of one job through both programs' code: the plotter drawing opened in the running editor
// through its Open window, saved as a job file into the spool folder through its save window, picked up
// by the controller's spool search and run by its job sender on the simulated machine. The machine's
// steps must cut exactly what was drawn.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <string>
#include <vector>

#include "controller/JobPickup.h"
#include "controller/PortSenderRunner.h"
#include "controller/tests/SenderFixture.h"
#include "editor/io/ToolTable.h"
#include "editor/model/EditorConfig.h"
#include "editor/model/ObjectClipboard.h"
#include "editor/model/PolyLines.h"
#include "editor/ui/TMainForm.h"
#include "editor/ui/TfToolsOptions.h"
#include "editor/ui/tests/WidgetTestSupport.h"
#include "tests/e2e/CutPathCheck.h"
#include "tests/e2e/RoadDrawing.h"
#include "tests/e2e/SpoolRun.h"

namespace strovex {
namespace {

namespace fs = std::filesystem;
using namespace e2e;
using forms_test::ChooseFile;
using forms_test::WhenModal;

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class ViewerRoad : public SenderFixture {
 protected:
  ViewerRoad() {
    // Different step resolutions for XY and Z, so that a mixed-up axis scale shows.
    scale.stepsPerMmXY = 400;
    scale.stepsPerMmZ = 800;
    Config().HardWarePointsPerMmXY = scale.stepsPerMmXY;
    Config().HardWarePointsPerMmZ = scale.stepsPerMmZ;
  }

  TRoadScale scale;
};

TEST_F(ViewerRoad, APlotterFileOpenedAndSavedInTheEditorIsCutByTheController) {
  const fs::path root = fs::path(folder) / "viewer-road";
  fs::remove_all(root);
  const std::string program = (root / "program").string() + "/";
  const TSpoolFolderSet folders{(root / "spool").string(), (root / "TempSpool").string(), (root / "ArchiveSool").string()};
  for (const std::string& dir : {program, folders.SpoolDir, folders.TempSpoolDir, folders.ArchiveSpoolDir}) fs::create_directories(dir);
  TToolTable table;
  table.Records = RoadTools();
  table.SetToolFile(program + ToolTableFileName);
  table.SaveToolTable();
  const std::string drawing = (root / "road.plt").string();
  WriteJob("viewer-road/road.plt", RoadPlotText());

  // The editor as the operator starts it, with its default settings.
  TTestUiServices ui;
  TPLTEditorConfig config;
  TGrObjClipoard clipboard;
  viewer::TMainForm editor({config, clipboard, program});
  editor.FormCreate();
  editor.Tools().LoadFromProgramFolder(program);
  editor.show();

  WhenModal<QFileDialog>([&](QFileDialog& open) { ChooseFile(open, QString::fromStdString(drawing)); });
  editor.FileOpen1->trigger();
  TmdiVectorWnd* window = editor.ActiveDocument();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), drawing);
  EXPECT_EQ(window->Document().Count(), static_cast<int>(RoadObjects().size()));

  WhenModal<QFileDialog>([&](QFileDialog& save) { ChooseFile(save, QString::fromStdString(folders.SpoolDir + "/road")); });
  window->acSaveCommands->trigger();
  EXPECT_EQ(ui.errors, QStringList{});
  ASSERT_TRUE(fs::exists(folders.SpoolDir + "/road.kf"));
  EXPECT_FALSE(fs::exists(folders.SpoolDir + "/road.kf.tmp"));
  EXPECT_FALSE(window->Changed());

  // The controller: the first tick sees the file, the second takes it, runs it and files it.
  TPortSenderRunner runner(*sender);
  Mark();
  const TSpoolRun run = RunSpoolTicks(folders, (root / "program").string() + "/", runner, 2);
  EXPECT_EQ(run.errors, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(folders.SpoolDir + "/road.kf"));
  EXPECT_TRUE(fs::exists(folders.ArchiveSpoolDir + "/road.kf"));
  EXPECT_EQ(prompts.tools, (std::vector<int>{1, 2, 1}));
  const std::vector<TCutRun> cuts = ExpectedCuts(RoadObjects(), RoadTools(), {}, scale);
  EXPECT_EQ(CheckCuts(MovedPositions(MotorAfterEachWrite()), cuts, 0), "");
}

}  // namespace
}  // namespace strovex
