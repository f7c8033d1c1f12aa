/*
 * Drives the tool-change window through its three looks (tool change, pause, jog screen) and
 * checks its answers, jogs, placement, picture, dragging and layout. Each fixture test queues a
 * script with WhenShown and then calls ToolChangeDialog, PauseDialog or JogScreen. The script runs
 * inside the dialog's message loop, presses keys or clicks buttons, and must end with Continue or
 * an answered stop so that the call returns. TTestHost hands the dialog a plain main widget and
 * the fixture's sender. TTestUiServices records beeps instead of making sound. The results are
 * then read from the sender's Stopped flag and from machine positions measured against
 * startPositions.
 */
#include "controller/ui/TfChangeTool.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTextLayout>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controller/tests/SenderFixture.h"
#include "foundation/JpegImage.h"
#include "foundation/tests/TestUiServices.h"

namespace strovex {
namespace {

// Registered at static initialisation, so the Qt environment is set up before any test runs; gtest
// owns the environment object after this call.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Gives the dialog a real but initially hidden main widget. opened counts how often the dialog
// asks for the main window. jobPanel is the screen area that the placement must keep clear.
class TTestHost : public TChangeToolHost {
 public:
  TTestHost(TPortSender& job, TSenderServices services) : FJob(job), FServices(services) {}
  QWidget* MainWindow() override { return &main; }
  void OpenMainWindow() override {
    ++opened;
    main.show();
  }
  TPortSender& JobSender() override { return FJob; }
  QRect JobPanelArea() override { return jobPanel; }
  TSenderServices SenderServices() override { return FServices; }

  QWidget main;
  int opened = 0;
  QRect jobPanel;

 private:
  TPortSender& FJob;
  TSenderServices FServices;
};

class TfChangeToolTest : public SenderFixture {
 protected:
  // The sender comes from SenderFixture. The services member is declared before host, so the test
  // services are already installed when the host and any dialog are built.
  TfChangeToolTest() : host(*sender, Services()) {
    EnableDrives();
    Mark();
  }

  // Runs `script` once the dialog is up, from inside its message loop.
  static void WhenShown(std::function<void(TfChangeTool&)> script) { strovex::WhenShown<TfChangeTool>(std::move(script)); }
  // ASSERT_NE returns only from this helper, so a missing button logs the failing name and the
  // caller's script carries on.
  static void Click(TfChangeTool& dialog, const char* name) {
    auto* button = dialog.findChild<QToolButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  static QString Text(TfChangeTool& dialog, const char* name) { return dialog.findChild<QLabel*>(name)->text(); }

  TTestUiServices services;
  TTestHost host;
};

TEST_F(TfChangeToolTest, ToolChangeJogsTheMachineAndContinuesOnCtrlEnter) {
  // Captured inside the script: the main widget is only disabled while the dialog is up, so it
  // cannot be checked after the call returns.
  bool mainDisabledMeanwhile = false;
  WhenShown([&](TfChangeTool& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Change Tool");
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Text(dialog, "l1"),
              "Please Change The Tool And Click Continue To Resume Cutting! Insert Tool 3");
    // Fresh fixture: the sender's position readout starts at zero on all three axes.
    EXPECT_EQ(Text(dialog, "lCurValues"), "Z0       X0     Y0    ");
    mainDisabledMeanwhile = !host.main.isEnabled();
    QTest::keyClick(&dialog, Qt::Key_Return);  // Enter alone does nothing
    EXPECT_TRUE(dialog.isVisible());
    for (int i = 0; i < 3; ++i) QTest::keyClick(&dialog, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(&dialog, Qt::Key_Left);
    QTest::keyClick(&dialog, Qt::Key_Up, Qt::ShiftModifier);  // Shift: nothing
    QTest::keyClick(&dialog, Qt::Key_Equal);                  // plus: Z down 1 mm
    QTest::keyClick(&dialog, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Text(dialog, "lCurValues"), "Z1599    X-1597 Y0    ");
    SaveScreenshot(&dialog, "change-tool");
    // Ctrl+Enter is the continue gesture; it closes the dialog and makes ToolChangeDialog return
    // true.
    QTest::keyClick(&dialog, Qt::Key_Return, Qt::ControlModifier);
  });
  EXPECT_TRUE(ToolChangeDialog(3, *sender, host));
  EXPECT_TRUE(mainDisabledMeanwhile);
  EXPECT_TRUE(host.main.isEnabled());
  EXPECT_FALSE(host.main.isVisible());  // hidden before, hidden again
  EXPECT_EQ(Positions()[0] - startPositions[0], -1597);
  EXPECT_EQ(Positions()[2] - startPositions[2], 1599);
  // Continuing never marks the job stopped.
  EXPECT_FALSE(sender->Stopped);
}

TEST_F(TfChangeToolTest, ToolChangeStopAskedAndConfirmed) {
  // Shown first so the final check proves that a stopped tool change leaves a visible main window
  // visible.
  host.main.show();
  WhenShown([&](TfChangeTool& dialog) {
    Click(dialog, "bStop");
    auto* question = dialog.findChild<QWidget*>("pStop");
    EXPECT_TRUE(question->isVisible());
    // The stop question is a panel inside the dialog that fills its whole client rectangle, not a
    // separate window.
    EXPECT_EQ(question->geometry(), dialog.rect());
    SaveScreenshot(&dialog, "change-tool-stop");
    Click(dialog, "sbNo");
    EXPECT_FALSE(question->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    dialog.windowHandle()->close();  // the window manager's close: refused, the job waits for an answer
    EXPECT_TRUE(dialog.isVisible());
    Click(dialog, "bStop");
    Click(dialog, "sbOk");
  });
  // Confirming the stop returns false and sets the sender's Stopped flag.
  EXPECT_FALSE(ToolChangeDialog(1, *sender, host));
  EXPECT_TRUE(sender->Stopped);
  EXPECT_TRUE(host.main.isVisible());
}

TEST_F(TfChangeToolTest, StoppedJogBeepsAndKeepsTheTotals) {
  WhenShown([&](TfChangeTool& dialog) {
    // Stopping mid-dialog makes the next jog refuse: one beep and an unchanged readout. Stopped is
    // cleared again so that Continue can return true.
    sender->Stopped = true;
    Click(dialog, "sbXPlus");
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(Text(dialog, "lCurValues"), "Z0       X0     Y0    ");
    sender->Stopped = false;
    Click(dialog, "bContinue");
  });
  EXPECT_TRUE(ToolChangeDialog(2, *sender, host));
}

// The red question covers the window to its edges, and its text stands on red: nothing of the window
// under it shows, and no box of another colour is painted beside the text.
void ExpectTheStopQuestionPaintedWhole(TfChangeTool& dialog) {
  // Samples three lines of the grab, all inset from the edges: the row through the centre of the
  // question text, a row 4 pixels above the bottom, and a column 4 pixels left of the right edge.
  // Any pixel that is neither pure red nor an allowed letter pixel is collected.
  const QImage image = dialog.grab().toImage();
  const QWidget* text = dialog.findChild<QWidget*>("lStopQuestion");
  ASSERT_NE(text, nullptr);
  const int w = image.width(), h = image.height();
  const int textRow = text->mapTo(&dialog, text->rect().center()).y();
  std::vector<QPoint> foreign;
  const auto check = [&](int x, int y, bool letters) {
    const QColor c = image.pixelColor(x, y);
    // The letters are white, blended into the red at their edges.
    if (c != QColor(Qt::red) && !(letters && c.red() == 255 && c.green() == c.blue())) foreign.emplace_back(x, y);
  };
  for (int x = 2; x < w - 2; ++x) {
    check(x, textRow, true);
    check(x, h - 4, false);
  }
  for (int y = 2; y < h - 2; ++y) check(w - 4, y, false);
  // gtest streams the message only when the assertion fails, so foreign[0] is read only when the
  // list is non-empty.
  ASSERT_TRUE(foreign.empty()) << foreign.size() << " pixels of another colour, the first at " << foreign[0].x()
                               << "," << foreign[0].y();
}

TEST_F(TfChangeToolTest, PauseAnswers) {
  const struct {
    const char* name;
    std::vector<const char*> clicks;
    bool stops;
  } cases[] = {
      {"STOP then No goes on", {"bStop", "sbNo"}, false},
      {"Continue goes on", {"bContinue"}, false},
      {"STOP then Yes stops", {"bStop", "sbOk"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset each round, because the third case leaves the flag set.
    sender->Stopped = false;
    WhenShown([&](TfChangeTool& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Pause and moving...");
      EXPECT_FALSE(dialog.windowFlags() & Qt::FramelessWindowHint);
      EXPECT_EQ(Text(dialog, "l1"), "CUTTING PROCESS IS PAUSED!!!");
      if (std::string(c.name) == "Continue goes on") SaveScreenshot(&dialog, "pause");
      // The window manager's close (the close box, Alt+F4) would set the machine going without Continue.
      dialog.windowHandle()->close();
      dialog.close();
      EXPECT_TRUE(dialog.isVisible());
      for (const char* name : c.clicks) {
        Click(dialog, name);
        if (std::string(c.name) == "STOP then No goes on" && std::string(name) == "bStop") {
          // The paint check runs only once, in the first case, right after STOP opens the
          // question.
          ExpectTheStopQuestionPaintedWhole(dialog);
          SaveScreenshot(&dialog, "pause-stop");
        }
      }
    });
    // PauseDialog returns true only when the stop was confirmed, matching the flag the sender ends
    // with.
    EXPECT_EQ(PauseDialog(host), c.stops);
    EXPECT_EQ(sender->Stopped, c.stops);
  }
}

// Jogs in a pause change the directions the job's backlash compensation starts from.
TEST_F(TfChangeToolTest, PauseJogsHandTheirDirectionsBackToTheJob) {
  // With backlash compensation on, the sender's last X and Y directions start opposite to the jogs
  // below, so the flip of both flags proves the jogs wrote them back.
  Config().UseBacklashCompensation = true;
  sender->LastDirX = true;
  sender->LastDirY = false;
  WhenShown([&](TfChangeTool& dialog) {
    Click(dialog, "sbXMinus");
    Click(dialog, "sbYPlus");
    Click(dialog, "bContinue");
  });
  EXPECT_FALSE(PauseDialog(host));
  EXPECT_FALSE(sender->LastDirX);
  EXPECT_TRUE(sender->LastDirY);
}

// The jog screen has nothing to wait for: Continue or the window manager closes it. A stop that the last
// job left does not keep its jogs from moving.
TEST_F(TfChangeToolTest, JogScreenHasNoStopAndClosesOnContinueOrByTheWindowManager) {
  for (const bool windowManager : {false, true}) {
    SCOPED_TRACE(windowManager ? "closed by the window manager" : "Continue");
    // SetStopped leaves the sender stopped before each round; the zero beeps at the end show the
    // jog screen ignores that.
    sender->SetStopped(true);
    WhenShown([&](TfChangeTool& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Jog screen");
      EXPECT_EQ(Text(dialog, "l1"), "Please press <Continue> when finished");
      // The jog screen hides STOP, so the only exits are Continue and the window-system close;
      // both rounds must return from JogScreen.
      EXPECT_TRUE(dialog.findChild<QToolButton*>("bStop")->isHidden());
      if (!windowManager) SaveScreenshot(&dialog, "jog-screen");
      Click(dialog, "sbXPlus");
      EXPECT_EQ(Text(dialog, "lCurValues"), "Z0       X1     Y0    ");
      if (windowManager)
        dialog.windowHandle()->close();
      else
        Click(dialog, "bContinue");
    });
    JogScreen(host);
  }
  // One open per round: each JogScreen call asks the host for the main window once.
  EXPECT_EQ(host.opened, 2);
  EXPECT_EQ(services.beeps, 0);
}

// A jog's move runs while the window handles its events: a key or click then must not start a second
// move inside the running one.
TEST_F(TfChangeToolTest, NoJogStartsWhileAnotherRuns) {
  // Four points per mm, so the single XY jog below moves X by 4 machine points.
  Config().HardWarePointsPerMmXY = 4;
  std::atomic<bool> keysHandled{false};
  // The move stands at its first step until the window has handled the keys pressed during it.
  machine.OnWrite([&](const TSimWrite& write) {
    writes.push_back(write);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!keysHandled && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  WhenShown([&](TfChangeTool& dialog) {
    // The window's messages are handled while the jog's move runs.
    pump.onWait = [&] {
      if (keysHandled) return;
      QTest::keyClick(&dialog, Qt::Key_Right);
      Click(dialog, "sbYPlus");
      keysHandled = true;
    };
    Click(dialog, "sbXYRight");
    // Cleared so later clicks do not fire the hook again.
    pump.onWait = nullptr;
    EXPECT_TRUE(keysHandled);
    EXPECT_EQ(Text(dialog, "lCurValues"), "Z0       X4     Y0    ");
    Click(dialog, "bContinue");
  });
  EXPECT_TRUE(ToolChangeDialog(1, *sender, host));
  // Only the first jog reached the machine: X moved 4 and Y 0. The key and click made during the
  // move were dropped without a beep.
  EXPECT_EQ(Positions()[0] - startPositions[0], 4);
  EXPECT_EQ(Positions()[1] - startPositions[1], 0);
  EXPECT_EQ(services.beeps, 0);
}

// The picture is decoded from the window's own JPEG; a failed decode would leave the space empty unseen.
TEST_F(TfChangeToolTest, ShowsItsOwnPicture) {
  // Decodes the embedded resource directly, so a broken JPEG fails here by throwing and not as an
  // empty label.
  EXPECT_NO_THROW(LoadJpeg(":/controller/ToolChange.jpg"));
  // The sender is passed for both constructor parameters.
  TfChangeTool dialog(*sender, *sender);
  auto* picture = dialog.findChild<QLabel*>("imgTool");
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->pixmap().isNull());
  EXPECT_EQ(picture->width(), 100);
}

TEST_F(TfChangeToolTest, DraggedByItsSurface) {
  TfChangeTool dialog(*sender, *sender);
  dialog.move(100, 100);
  dialog.show();
  QWidget* surface = dialog.findChild<QWidget*>("pMain");
  const QPoint start = dialog.pos();
  // Points are in the surface's own coordinates. Pressing at (300,120) and releasing at (330,140)
  // is a drag of (30,20), which the window must move by exactly.
  QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 120));
  QTest::mouseMove(surface, QPoint(330, 140));
  QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(330, 140));
  EXPECT_EQ(dialog.pos() - start, QPoint(30, 20));
}

// The window's place: centred on the screen unless it would hide the part of the main window that
// shows the job (where the operator reads the tool change); then below that part, or above it.
TEST(PlaceClearOf, CentresUnlessThatCoversTheAreaToKeepInView) {
  // The centred place is ((1280-614)/2, (900-235)/2) = (333, 332). When centred, the window spans
  // y 332 to 567.
  const QRect screen(0, 0, 1280, 900);
  const QSize size(614, 235);
  const struct {
    const char* name;
    QRect keep;
    QPoint expected;
  } cases[] = {
      {"nothing to keep in view", QRect(), QPoint(333, 332)},
      {"the area lies above the centred window", QRect(320, 100, 640, 200), QPoint(333, 332)},
      {"covered: below it", QRect(320, 290, 640, 160), QPoint(333, 458)},
      {"no room below: above it", QRect(320, 500, 640, 300), QPoint(333, 257)},
      {"no room either way: centred", QRect(0, 200, 1280, 500), QPoint(333, 332)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint place = PlaceClearOf(size, c.keep, screen);
    EXPECT_EQ(place, c.expected);
    EXPECT_TRUE(screen.contains(QRect(place, size)));
  }
}

TEST_F(TfChangeToolTest, TheToolChangeLeavesTheMainWindowsJobPanelInView) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // A 400 by 80 panel straddling the screen centre, exactly where a centred dialog would sit, so
  // the dialog is forced to move.
  host.jobPanel = QRect(screen.center() - QPoint(200, 60), QSize(400, 80));
  WhenShown([&](TfChangeTool& dialog) {
    EXPECT_FALSE(dialog.frameGeometry().intersects(host.jobPanel))
        << dialog.frameGeometry().y() << " " << dialog.frameGeometry().height();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    Click(dialog, "bContinue");
  });
  EXPECT_TRUE(ToolChangeDialog(3, *sender, host));
}

// The lines the label shows its text in: wrapped at its width where it wraps, as it paints them.
QStringList ShownLines(const QLabel& label) {
  // Lays out the label's text with its font and wrap mode, one line at a time, at the label's
  // contents width. Each line is cut from the text by its start and length and trimmed, so the
  // break spaces are dropped.
  QTextLayout layout(label.text(), label.font());
  QTextOption option;
  option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(label.contentsRect().width());
    lines << label.text().mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

// Falls back to the label's quoted text, then to a generic phrase, so a failure message still
// points at the widget.
std::string NameOf(const QWidget* widget) {
  if (!widget->objectName().isEmpty()) return widget->objectName().toStdString();
  const auto* label = qobject_cast<const QLabel*>(widget);
  return label ? "\"" + label->text().toStdString() + "\"" : "a widget";
}

// Every label and captioned button inside the window shows its text whole and overlaps none of the
// others; the message's last line, where there is a message, holds more than one word.
void ExpectLaidOutWhole(QWidget& window, const std::string& look) {
  SCOPED_TRACE(look);
  std::vector<QWidget*> shown;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&window)) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      shown.push_back(widget);
      if (label->text().isEmpty()) continue;
      const std::string name = NameOf(label);
      if (label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
        for (const QString& word : label->text().split(' '))
          EXPECT_LE(label->fontMetrics().horizontalAdvance(word), label->contentsRect().width()) << name;
      } else {
        EXPECT_LE(label->sizeHint().width(), label->width()) << name;
        EXPECT_LE(label->sizeHint().height(), label->height()) << name;
      }
    } else if (auto* button = qobject_cast<QToolButton*>(widget)) {
      shown.push_back(widget);
      if (button->text().isEmpty()) continue;
      EXPECT_LE(button->sizeHint().width(), button->width()) << NameOf(button);
      EXPECT_LE(button->sizeHint().height(), button->height()) << NameOf(button);
    }
  }
  // Rectangles are mapped to the window because siblings in different panels have unrelated local
  // coordinates.
  const auto area = [&window](QWidget* widget) { return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()); };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(window.rect().contains(area(shown[i]))) << NameOf(shown[i]);
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(area(shown[i]).intersects(area(shown[j]))) << NameOf(shown[i]) << " and " << NameOf(shown[j]);
  }
  if (const auto* message = window.findChild<QLabel*>("l1")) {
    const QStringList lines = ShownLines(*message);
    ASSERT_FALSE(lines.isEmpty());
    // A last line without a space holds one word alone, which the layout must avoid.
    EXPECT_TRUE(lines.back().contains(' ')) << "alone on the last line: " << lines.back().toStdString();
  }
}

TEST_F(TfChangeToolTest, EveryTextIsWholeAndNothingOverlapsAtTheDefaultFontAndAtOneAndAHalfTimesIt) {
  const QFont standard = QApplication::font();
  // Each scale changes the application font for every dialog built in this loop. The standard font
  // is restored after the loop.
  for (const double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    QFont font = standard;
    font.setPointSizeF(standard.pointSizeF() * scale);
    QApplication::setFont(font);
    const QString toolChange = "Please Change The Tool And Click Continue To Resume Cutting! Insert Tool 3";
    for (const char* look : {"tool change", "pause", "jog screen", "a message longer than the window"}) {
      TfChangeTool dialog(*sender, *sender);
      const std::string name = look;
      if (name == "tool change") dialog.SetMessage(toolChange);
      if (name == "a message longer than the window") dialog.SetMessage(toolChange + " " + toolChange);
      if (name == "pause") dialog.UsePausedLook("Pause and moving...", "CUTTING PROCESS IS PAUSED!!!");
      if (name == "jog screen") {
        dialog.UsePausedLook("Jog screen", "Please press <Continue> when finished");
        // Mirrors the jog screen, which hides STOP; for that reason the stop-question check below
        // skips this look.
        dialog.findChild<QToolButton*>("bStop")->hide();
      }
      dialog.show();
      // The window may grow with the font but never shrinks below its designed 614 by 235, scaled.
      EXPECT_GE(dialog.width(), qRound(614 * scale));
      EXPECT_GE(dialog.height(), qRound(235 * scale));
      ExpectLaidOutWhole(dialog, name);
      if (name == "tool change") {
        if (scale == 1.0) {
          EXPECT_EQ(dialog.size(), QSize(614, 235)) << "the designed size at the default font";
        }
        SaveScreenshot(&dialog, scale == 1.0 ? "change-tool-default-font" : "change-tool-large-font");
      }
      if (name != "jog screen") {
        // Opens the stop panel so its own labels and buttons are checked at the same font.
        Click(dialog, "bStop");
        ExpectLaidOutWhole(*dialog.findChild<QWidget*>("pStop"), name + ", the stop question");
      }
    }
  }
  // Restored so that later tests see the default font.
  QApplication::setFont(standard);
}

}  // namespace
}  // namespace strovex
