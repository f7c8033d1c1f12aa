/*
 * Checks TITrayIcon, a notification-area entry with a hint, a still icon, an optional animation
 * over a list of frames, a popup menu, and mouse and error handlers. The tests drive it through
 * TRecordingHost, which logs each add, modify, remove and popup the icon asks of its host. Mouse
 * events are fed in through the host's OnMouse. The icon owns the host, while the fixture keeps a
 * raw pointer to it and the call list it writes into. Animation runs on Qt timers, so those tests
 * spin the event loop with WaitForFrames or RunEventsFor. The last test checks that the Qt host
 * opens a menu without blocking the caller.
 */
#include "foundation/ITrayIcon.h"
#include "foundation/QtTrayIconHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

namespace strovex {
namespace {

// Creates one QApplication on first call and keeps it for the whole process. argc and argv are
// static because QApplication keeps referring to them after construction.
QApplication& App() {
  static int argc = 1;
  static char name[] = "ITrayIconTest";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Each call makes a new pixmap, so every icon has its own cacheKey; that key is how recorded calls
// are matched back to still or to a frame.
QIcon Solid(Qt::GlobalColor color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  return QIcon(pixmap);
}

// Records what the icon asks of the notification area, and plays the mouse.
class TRecordingHost : public ITrayIconHost {
 public:
  struct TCall {
    std::string what;  // "add", "modify", "remove", "popup"
    // The cacheKey of the icon sent; 0 for remove and popup.
    qint64 icon = 0;
    QString tip;
  };

  bool Add(const QIcon& icon, const QString& tip) override {
    calls->push_back({"add", icon.cacheKey(), tip});
    // Setting accepts to false makes the add fail, as on a desktop with no notification area.
    return accepts;
  }
  void Modify(const QIcon& icon, const QString& tip) override { calls->push_back({"modify", icon.cacheKey(), tip}); }
  void Remove() override { calls->push_back({"remove", 0, {}}); }
  // A fixed cursor position, so clicks and popups report 40,700.
  QPoint CursorPos() const override { return {40, 700}; }
  void PopupMenu(QMenu&, const QPoint& pos) override {
    // The popup position is recorded in tip as x,y.
    calls->push_back({"popup", 0, QString::number(pos.x()) + "," + QString::number(pos.y())});
  }

  // Points at the fixture's call list; SetUp sets it before the host is handed to the icon.
  std::vector<TCall>* calls = nullptr;
  bool accepts = true;
};

class ITrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recording = std::make_unique<TRecordingHost>();
    host = recording.get();
    host->calls = &calls;
    // The icon takes ownership of the host. host stays a raw pointer into it, valid only while
    // icon lives.
    icon = std::make_unique<TITrayIcon>(nullptr, std::move(recording));
    // Each callback becomes one line in events, so tests can compare whole sequences.
    icon->OnClick = [this](TITrayIcon&, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
      events.push_back((button == Qt::RightButton ? "click right " : "click left ") + std::to_string(x) + "," +
                       std::to_string(y));
    };
    icon->OnDblClick = [this](TITrayIcon&) { events.push_back("dblclick"); };
  }

  std::vector<std::string> What() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.what);
    return out;
  }

  // The frame (index into frames) each add or modify showed; -1 for any other icon.
  std::vector<int> FramesShown() const {
    std::vector<int> out;
    for (const auto& c : calls) {
      if (c.what != "add" && c.what != "modify") continue;
      int index = -1;
      // Frames are distinct pixmaps, so at most one index matches a key.
      for (int i = 0; i < frames.size(); ++i) {
        if (frames[i].cacheKey() == c.icon) index = i;
      }
      out.push_back(index);
    }
    return out;
  }

  // Delivers an event the way the desktop would, through the host's OnMouse.
  void Mouse(TTrayMouse event) { host->OnMouse(event); }

  // Runs the event loop until `count` frames have been shown (or a generous limit passed); the first `count`.
  std::vector<int> WaitForFrames(size_t count) const {
    QElapsedTimer clock;
    clock.start();
    // Polls in 5 ms waits. The 10 s limit keeps a stalled animation from hanging the test, which
    // then fails on a short list.
    while (FramesShown().size() < count && clock.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::vector<int> shown = FramesShown();
    // More frames may arrive than were asked for, so the list is cut to count before comparing.
    if (shown.size() > count) shown.resize(count);
    return shown;
  }

  static void RunEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  QApplication& app = App();  // first: the icons below need it
  QIcon still = Solid(Qt::blue);
  QList<QIcon> frames{Solid(Qt::red), Solid(Qt::green), Solid(Qt::yellow)};
  std::vector<TRecordingHost::TCall> calls;
  std::vector<std::string> events;
  TRecordingHost* host = nullptr;
  std::unique_ptr<TITrayIcon> icon;
};

// The entry is added only once an icon is set while active. SetActive(false) removes it. Changes
// made while inactive send nothing until SetActive(true) adds the entry again with the latest
// hint.
TEST_F(ITrayIconTest, ShowsOnlyOnceIconIsSetAndFollowsActive) {
  EXPECT_TRUE(icon->Active());
  // The defaults are an interval of 150 and no frame selected.
  EXPECT_EQ(icon->Interval(), 150);
  EXPECT_EQ(icon->FrameIndex(), -1);
  EXPECT_TRUE(calls.empty());
  icon->SetHint("Strovex CNC Manager");
  EXPECT_FALSE(icon->Shown());  // no icon yet: nothing to show
  icon->SetIcon(still);
  EXPECT_TRUE(icon->Shown());
  ASSERT_EQ(calls.back().what, "add");
  EXPECT_EQ(calls.back().icon, still.cacheKey());
  EXPECT_EQ(calls.back().tip, "Strovex CNC Manager");
  icon->SetActive(false);
  EXPECT_FALSE(icon->Shown());
  EXPECT_EQ(calls.back().what, "remove");
  calls.clear();
  icon->SetHint("hidden");
  EXPECT_FALSE(icon->Shown()) << "an update shows the entry only while active";
  EXPECT_TRUE(calls.empty());
  icon->SetActive(true);
  EXPECT_TRUE(icon->Shown());
  EXPECT_EQ(calls.back().tip, "hidden");
}

TEST_F(ITrayIconTest, TheTipIsTheShortHintCutTo63Characters) {
  struct TCase {
    QString hint;
    QString tip;
  };
  const QString long70 = QString(70, QLatin1Char('x'));
  // The tip is the part of the hint before the first '|', cut to at most 63 characters. With no
  // '|', the whole hint is used.
  const TCase cases[] = {
      {"Strovex CNC Manager (Error!)", "Strovex CNC Manager (Error!)"},
      {"short|long part of the hint", "short"},
      {"|only long", ""},
      {long70, long70.left(63)},
      {long70 + "|tail", long70.left(63)},
      {QString(62, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x98\x80"), QString(62, QLatin1Char('y'))},
  };
  icon->SetIcon(still);
  for (const TCase& c : cases) {
    icon->SetHint(c.hint);
    EXPECT_EQ(icon->TipText(), c.tip);
    // Each hint change while shown sends a modify carrying the new tip.
    EXPECT_EQ(calls.back().tip, c.tip);
  }
}

TEST_F(ITrayIconTest, AnAnimationWithoutFramesStaysOff) {
  icon->SetIcon(still);
  calls.clear();
  // With no frames, SetAnimated(true) is refused and sends nothing.
  icon->SetAnimated(true);
  EXPECT_FALSE(icon->Animated());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(icon->Shown());
}

TEST_F(ITrayIconTest, FramesFollowEachOtherOnTheTimerAndStopAtOnce) {
  icon->SetIcon(still);
  icon->SetIcons(frames);
  // A 1 ms interval makes frames arrive quickly while the event loop runs.
  icon->SetInterval(1);
  calls.clear();
  icon->SetAnimated(true);
  EXPECT_TRUE(icon->Animated());
  // Frames start at index 0 and wrap after the last.
  EXPECT_EQ(WaitForFrames(7), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));

  icon->SetAnimated(false);
  EXPECT_FALSE(icon->Animated());
  // Stopping shows the still icon at once rather than leaving the last frame up.
  EXPECT_EQ(calls.back().icon, still.cacheKey()) << "the still icon comes back at once";
  const size_t count = calls.size();
  RunEventsFor(30);
  // 30 ms of events with no new calls shows the timer is no longer firing.
  EXPECT_EQ(calls.size(), count) << "no frame after the animation stopped";
}

TEST_F(ITrayIconTest, SwitchingOffAndOnAgainLeavesOneAnimation) {
  icon->SetIcon(still);
  icon->SetIcons(frames);
  icon->SetInterval(1);
  icon->SetAnimated(true);
  icon->SetAnimated(false);
  icon->SetAnimated(true);
  calls.clear();
  // Frame 0 was shown before calls were cleared, so the recorded frames start at 1. A second live
  // timer would show extra frames between these.
  EXPECT_EQ(WaitForFrames(4), (std::vector<int>{1, 2, 0, 1})) << "one frame per tick, never two animations";
  icon->SetAnimated(false);
  const size_t count = calls.size();
  RunEventsFor(30);
  EXPECT_EQ(calls.size(), count);
}

TEST_F(ITrayIconTest, HidingPausesTheAnimationAndShowingResumesIt) {
  icon->SetIcon(still);
  icon->SetIcons(frames);
  icon->SetInterval(1);
  icon->SetAnimated(true);
  icon->SetActive(false);
  // While hidden, the animation stays on but sends nothing. Showing again adds the entry with
  // frame 0.
  EXPECT_TRUE(icon->Animated());
  calls.clear();
  RunEventsFor(20);
  EXPECT_TRUE(calls.empty());
  icon->SetActive(true);
  EXPECT_EQ(FramesShown(), (std::vector<int>{0}));
}

TEST_F(ITrayIconTest, ADesktopWithoutNotificationAreaKeepsTheState) {
  // With the add refused, Shown stays false, while active, animated and the hint keep their
  // values.
  host->accepts = false;
  icon->SetHint("Strovex CNC Manager");
  icon->SetIcon(still);
  icon->SetIcons(frames);
  icon->SetAnimated(true);
  EXPECT_FALSE(icon->Shown());
  EXPECT_TRUE(icon->Active());
  EXPECT_TRUE(icon->Animated());
  EXPECT_EQ(icon->Hint(), "Strovex CNC Manager");

  TITrayIcon desktop;  // the offscreen platform has no notification area
  desktop.SetIcon(still);
  desktop.SetIcons(frames);
  desktop.SetAnimated(true);
  EXPECT_FALSE(desktop.Shown());
  EXPECT_TRUE(desktop.Animated());
}

TEST_F(ITrayIconTest, MouseEventsGoToClicksTheMenuAndTheDefaultItem) {
  QMenu menu;
  QAction* open = menu.addAction("Open");
  menu.addAction("Exit");
  int opened = 0;
  QObject::connect(open, &QAction::triggered, [&opened] { ++opened; });
  icon->SetIcon(still);
  calls.clear();

  // Without a menu: a double click is a click, the double click and one more click.
  Mouse(TTrayMouse::LeftUp);
  Mouse(TTrayMouse::LeftDoubleClick);
  Mouse(TTrayMouse::LeftUp);
  Mouse(TTrayMouse::RightUp);
  // Other sends nothing to either handler.
  Mouse(TTrayMouse::Other);
  EXPECT_EQ(events, (std::vector<std::string>{"click left 40,700", "dblclick", "click left 40,700",
                                              "click right 40,700"}));

  events.clear();
  // With a menu and auto popup on, a right click opens the menu at the cursor instead of calling
  // OnClick.
  icon->SetPopupMenu(&menu);
  Mouse(TTrayMouse::RightUp);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(What(), (std::vector<std::string>{"popup"}));
  EXPECT_EQ(calls.back().tip, "40,700");
  Mouse(TTrayMouse::LeftDoubleClick);
  EXPECT_EQ(events, (std::vector<std::string>{"dblclick"})) << "no default item: OnDblClick";

  events.clear();
  menu.setDefaultAction(open);
  // A default item on the menu makes a double click trigger that item instead of OnDblClick.
  Mouse(TTrayMouse::LeftDoubleClick);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(events.empty()) << "the default item runs instead of OnDblClick";

  // With auto popup off, the right click goes to OnClick and no menu opens.
  icon->SetAutoPopup(false);
  calls.clear();
  Mouse(TTrayMouse::RightUp);
  EXPECT_EQ(events, (std::vector<std::string>{"click right 40,700"}));
  EXPECT_TRUE(calls.empty());

  events.clear();
  icon->SetAutoPopup(true);
  icon->SetActive(false);
  Mouse(TTrayMouse::RightUp);
  Mouse(TTrayMouse::LeftDoubleClick);
  EXPECT_EQ(events, (std::vector<std::string>{"click right 40,700", "dblclick"})) << "an inactive icon has no menu";
  EXPECT_EQ(opened, 1);
}

TEST_F(ITrayIconTest, ADestroyedMenuIsForgotten) {
  auto menu = std::make_unique<QMenu>();
  icon->SetPopupMenu(menu.get());
  // Once the menu is destroyed, PopupMenu returns null and a right click falls back to OnClick.
  menu.reset();
  EXPECT_EQ(icon->PopupMenu(), nullptr);
  Mouse(TTrayMouse::RightUp);
  EXPECT_EQ(events, (std::vector<std::string>{"click right 40,700"}));
}

TEST_F(ITrayIconTest, AnErrorInAHandlerGoesToTheErrorHandler) {
  icon->OnDblClick = [](TITrayIcon&) { throw std::runtime_error("handler failed"); };
  std::string reported;
  // The handler's exception reaches OnError as an exception_ptr. If it escaped Mouse instead, the
  // test would fail.
  icon->OnError = [&reported](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      reported = e.what();
    }
  };
  Mouse(TTrayMouse::LeftDoubleClick);
  EXPECT_EQ(reported, "handler failed");
}

TEST_F(ITrayIconTest, DestroyingRemovesTheEntryAndStopsTheFrames) {
  icon->SetIcon(still);
  icon->SetIcons(frames);
  icon->SetInterval(1);
  icon->SetAnimated(true);
  // Destroying the icon removes the entry, and no further calls follow even though the animation
  // was running.
  icon.reset();
  EXPECT_EQ(calls.back().what, "remove");
  const size_t count = calls.size();
  RunEventsFor(20);
  EXPECT_EQ(calls.size(), count);
}

// The desktop's tray menu has no message loop of its own: the caller goes on at once with the menu open,
// as a job that runs while the operator looks at the menu must.
TEST(QtTrayIconHost, TheMenuOpensWithoutHoldingTheCaller) {
  // The Qt host needs the application object to exist.
  App();
  TQtTrayIconHost host;
  QMenu menu;
  menu.addAction("Open");
  // A menu that held the caller would be closed here, and the test would go on to fail.
  QTimer::singleShot(2000, &menu, [&menu] { menu.close(); });
  host.PopupMenu(menu, QPoint(10, 10));
  EXPECT_TRUE(menu.isVisible());
  menu.close();
}

}  // namespace
}  // namespace strovex
