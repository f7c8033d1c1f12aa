// The preview window, and the plug-in library PathImport.so driven through its five exports in the
// editor's calling order, the operator answering its windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "platform/testing/QtTestSupport.h"
#include "platform/testing/TestSupport.h"
#include "plugins/common/PlugInInterface.h"
#include "plugins/common/ToolRecord.h"
#include "plugins/gcode/PreviewDialog.h"
#include "plugins/gcode/tests/GCodeTestSupport.h"

namespace strovex {
namespace {

const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

void Click(QWidget* window, const char* button) {
  auto* found = window->findChild<QPushButton*>(button);
  ASSERT_NE(found, nullptr) << button;
  found->click();
}

// Whether anything but white was drawn on the preview area.
bool DrawsSomething(QWidget* window) {
  const QImage image = window->findChild<QWidget*>("Preview")->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != Qt::white) return true;
  return false;
}

TEST(PreviewDialog, ContinueConfirmsAndCancelOrEscapeRefuse) {
  CGCodeReader reader;
  ASSERT_TRUE(gcode_test::LoadProgram(reader, "G0 X0 Y0\nG1 X10 A1\nG1 X10 Y10\nG2 X0 Y0 I-5 J-5"));
  bool drew = false;
  QString caption;
  const auto note = [](QWidget* window) {
    const auto* label = window->findChild<QLabel*>("UnknownStarts");
    return label ? label->text() : QString("no note");
  };
  QString said;
  WhenModal([&](QWidget* window) {
    caption = window->windowTitle();
    said = note(window);
    drew = DrawsSomething(window);
    Click(window, "bContinue");
  });
  EXPECT_TRUE(RunPreview(reader));
  EXPECT_EQ(caption, "Preview - 1 line skipped (line 2)");
  EXPECT_EQ(said, "no note");
  EXPECT_TRUE(drew);

  // Arcs drawn from where the reader stands, and those not drawn as they cannot reach their end from
  // there, are told under the picture.
  ASSERT_TRUE(gcode_test::LoadProgram(reader, "G81 X10 Y10 Z-1 R1\nG80\nG2 X20 I10 J0\nG2 Y30 I0 J10"));
  WhenModal([&](QWidget* window) {
    said = note(window);
    Click(window, "bCancel");
  });
  EXPECT_FALSE(RunPreview(reader));
  EXPECT_EQ(said, "1 arc has an unknown start (line 3): it is drawn from where the path before it ends. 1 arc has "
                  "an unknown start from which it cannot reach its end (line 4): it is not drawn, and the path goes "
                  "on from its end.");
  WhenModal([](QWidget* window) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
  });
  EXPECT_FALSE(RunPreview(reader));
}

TEST(PreviewDialog, AProgramWithoutMovesShowsAnEmptyPage) {
  CGCodeReader reader;
  ASSERT_TRUE(gcode_test::LoadProgram(reader, "G21\nG1 X0 Y0 Z0\nM2"));
  bool drew = true;
  WhenModal([&](QWidget* window) {
    EXPECT_EQ(window->windowTitle(), "Preview");
    drew = DrawsSomething(window);
    Click(window, "bContinue");
  });
  EXPECT_TRUE(RunPreview(reader));
  EXPECT_FALSE(drew);
}

// The picture is drawn once, when the window is made: showing and repainting it do not run the program
// again (the reader's pacer, called as a pass goes, tells when one runs).
TEST(PreviewDialog, ThePictureIsDrawnOnceAndRepaintsOnlyShowIt) {
  CGCodeReader reader;
  std::string program = "G21\n";
  for (int i = 0; i < 50; ++i) program += "G1 X" + std::to_string(i % 7) + " Y" + std::to_string(i % 5) + "\n";
  ASSERT_TRUE(gcode_test::LoadProgram(reader, program));
  int passSteps = 0;
  reader.Pacer = TEventPacer([&passSteps] { ++passSteps; }, std::chrono::nanoseconds(0));
  CPreviewDialog dialog(reader);
  const int drawn = passSteps;
  EXPECT_GT(drawn, 0);
  dialog.show();
  QWidget* area = dialog.findChild<QWidget*>("Preview");
  for (int i = 0; i < 3; ++i) area->repaint();
  EXPECT_TRUE(DrawsSomething(&dialog));
  EXPECT_EQ(passSteps, drawn);
}

class PathImportLibrary : public ::testing::Test {
 protected:
  PathImportLibrary() : library(STROVEX_PATHIMPORT_LIBRARY) {}

  template <class Function>
  Function* Export(const char* name) {
    auto* function = library.Get<Function>(name);
    EXPECT_NE(function, nullptr) << name << ": " << library.Error();
    return function;
  }

  std::string Program(const std::string& text, const std::string& name = "import.tap") {
    const std::string path = test_support::TempPath(name);
    test_support::WriteFile(path, text);
    return path;
  }

  TDynamicLibrary library;
};

TEST_F(PathImportLibrary, AnswersTheEditorsCallsInOrder) {
  ASSERT_TRUE(library.Loaded()) << library.Error();
  auto* getFileTypes = Export<PlugInGetFileTypesFn>("GetFileTypes");
  auto* loadFile = Export<PlugInLoadFileFn>("LoadFile");
  auto* setTools = Export<PlugInSetToolsFn>("SetTools");
  auto* getPolylines = Export<PlugInGetPolylinesFn>("GetPolylines");
  auto* freeMemory = Export<PlugInFreeMemoryFn>("FreeMemory");
  ASSERT_TRUE(getFileTypes && loadFile && setTools && getPolylines && freeMemory);

  EXPECT_STREQ(getFileTypes(), "G-Code files (*.dnc;*.tap;*.ngc;*.nc;*.gcode)|*.dnc;*.tap;*.ngc;*.nc;*.gcode");
  EXPECT_EQ(getFileTypes(), getFileTypes());

  // A file that cannot be opened, a binary file and a program the reader cannot follow: the plug-in's
  // message instead of the preview, and no import.
  const struct {
    std::string file;
    const char* message;
  } refusals[] = {
      {test_support::TempPath("missing.tap"), "File could not be opened."},
      {Program(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\n", 21), "picture.nc"),
       "The file is a binary file, not a program written as text."},
      {Program("G0 X0\nG2 X10 Y0 R1", "radius.tap"),
       "Error in line 2: the arc's radius is shorter than half the distance between its end points."},
  };
  for (const auto& refusal : refusals) {
    QString message;
    WhenModal([&](QWidget* window) {
      auto* box = qobject_cast<QMessageBox*>(window);
      ASSERT_NE(box, nullptr) << refusal.file << ": " << window->windowTitle().toStdString();
      message = box->text();
      box->accept();
    });
    EXPECT_EQ(loadFile(refusal.file.c_str(), 100), 0) << refusal.file;
    EXPECT_EQ(message, refusal.message);
  }

  // A cancelled preview ends the import.
  const std::string inches = Program("G20\nG0 X1 Y1\nG1 X2\nY2\nG0 Z1\nT3 M6\nG0 X0 Y0\nG1 X-1");
  WhenModal([](QWidget* window) { Click(window, "bCancel"); });
  EXPECT_EQ(loadFile(inches.c_str(), 100), 0);

  // Confirmed: the runs in millimetres, Y negated.
  WhenModal([](QWidget* window) { Click(window, "bContinue"); });
  ASSERT_EQ(loadFile(inches.c_str(), 100), 1);
  std::vector<uint8_t> block(2 * PlugInToolRecordSize);
  for (uint16_t number : {1, 2}) {
    ToolRecord tool;
    tool.ToolNumber = number;
    tool.SetName("Tool " + std::to_string(number));
    EncodeToolRecord(tool, std::span<uint8_t, ToolRecordSize>(block.data() + (number - 1) * ToolRecordSize,
                                                              ToolRecordSize));
  }
  setTools(block.data(), 2);
  block.assign(block.size(), 0xEE);  // the editor frees its block after the call

  // The "Tools" dialog opens on inches and lists the program's tools 0 and 3; the operator gives them the
  // editor's tools 1 and 2.
  WhenModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Tools");
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("rbImperial")->isChecked());
    auto* grid = dialog->findChild<QTableWidget*>("grid");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Slot number");
    EXPECT_EQ(grid->item(1, 0)->text(), "3");
    for (int row : {0, 1}) {
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
      for (int down = 0; down <= row; ++down) QTest::keyClick(dialog->focusWidget(), Qt::Key_Down);
    }
    Click(dialog, "bContinue");
  });
  PlugInItem* items = nullptr;
  uint32_t count = 0;
  getPolylines(&items, &count);
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(items[0].ToolNumber, 1);
  EXPECT_EQ(items[1].ToolNumber, 2);  // the first run, the tool change and the run after it
  const std::vector<std::vector<std::pair<double, double>>> expected = {
      {{25.4, -25.4}, {50.8, -25.4}, {50.8, -50.8}}, {{0, 0}, {-25.4, 0}}, {}};
  for (uint32_t i = 0; i < count; ++i) {
    ASSERT_EQ(items[i].PointCount, expected[i].size()) << i;
    for (uint32_t k = 0; k < items[i].PointCount; ++k) {
      EXPECT_NEAR(items[i].Points[k].X, expected[i][k].first, 1e-9) << i << "/" << k;
      EXPECT_NEAR(items[i].Points[k].Y, expected[i][k].second, 1e-9) << i << "/" << k;
    }
  }
  EXPECT_EQ(items[1].Points[0].Z, 1) << "Z stays in program units";
  freeMemory(&items, count);

  // A program without runs shows the "Tools" dialog and hands out nothing.
  WhenModal([](QWidget* window) { Click(window, "bContinue"); });
  ASSERT_EQ(loadFile(Program("G21\nM2").c_str(), 100), 1);
  items = nullptr;
  bool asked = false;
  WhenModal([&](QWidget* dialog) {
    asked = dialog->windowTitle() == "Tools";
    Click(dialog, "bContinue");
  });
  getPolylines(&items, &count);
  EXPECT_TRUE(asked);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(items, nullptr) << "the editor tells that nothing was drawn";
  freeMemory(&items, 0);

  // GetPolylines failing (here: called off the editor's main thread, where its dialog cannot run) gives
  // the reason itself and marks the import as ended, so that the editor adds nothing.
  std::thread([&] { getPolylines(&items, &count); }).join();
  EXPECT_TRUE(PlugInImportEnded(items, count));
  freeMemory(&items, count);
}

}  // namespace
}  // namespace strovex
