#include "controller/ui/TfChangeTool.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <vector>

#include "controller/TPortSender.h"
#include "foundation/Format.h"
#include "foundation/JpegImage.h"
#include "foundation/OverrideCursor.h"
#include "foundation/TUiServices.h"
#include "jobs/TManagerConfig.h"

namespace strovex {
namespace {

const QColor PanelColour(52, 73, 94);
const QColor Maroon(128, 0, 0);

// The window is designed at this size for a desktop whose normal text is 12 pixels high (9 points at
// 96 dots per inch). Where the desktop's text is larger, its texts and this size grow in proportion.
const QSize DesignSize(614, 235);
constexpr double DesignDesktopTextPixels = 12.0;
// Between the window and the part of the main window that it leaves in view.
constexpr int PlacementGap = 8;

const char* const PauseCaption = "Pause and moving...";
const char* const PauseMessage = "CUTTING PROCESS IS PAUSED!!!";

const TManagerConfig& Config() {
  if (!ManagerConfig) throw std::logic_error("The machine settings are not loaded");
  return *ManagerConfig;
}

std::optional<TJogKey> JogKeyOf(int key) {
  switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return TJogKey::Enter;
    case Qt::Key_Left: return TJogKey::Left;
    case Qt::Key_Right: return TJogKey::Right;
    case Qt::Key_Up: return TJogKey::Up;
    case Qt::Key_Down: return TJogKey::Down;
    case Qt::Key_Minus: return TJogKey::Minus;
    case Qt::Key_Plus: case Qt::Key_Equal: return TJogKey::Plus;  // the plus/equals key, or the pad's plus
    default: return std::nullopt;
  }
}

// An arrow pointing up, rotated to its direction: two heads for a millimetre, one for a motor step.
QIcon ArrowIcon(int degrees, bool millimetre) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(8, 8);
  painter.rotate(degrees);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 30, 40));
  const QPolygonF head({QPointF(-5, 1), QPointF(5, 1), QPointF(0, -5)});
  if (millimetre) {
    painter.drawPolygon(head.translated(0, -2));
    painter.drawPolygon(head.translated(0, 4));
  } else {
    painter.drawPolygon(head.translated(0, 1));
  }
  return QIcon(pixmap);
}

QToolButton* JogButton(const TJogButtonInfo& info, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(info.objectName);
  button->setToolTip(info.hint);
  button->setFocusPolicy(Qt::NoFocus);
  const std::string name = info.objectName;
  const bool millimetre = name.find("XY") != std::string::npos || name == "sbZUp" || name == "sbZDown";
  int degrees = 0;
  if (name == "sbZDown" || name == "sbPlus" || name == "sbXYDown" || name == "sbYMinus") degrees = 180;
  if (name == "sbXYLeft" || name == "sbXMinus") degrees = 270;
  if (name == "sbXYRight" || name == "sbXPlus") degrees = 90;
  button->setIcon(ArrowIcon(degrees, millimetre));
  button->setIconSize(QSize(16, 16));
  button->setFixedSize(millimetre ? QSize(30, 24) : QSize(24, 20));
  button->setPalette(QApplication::palette());  // light buttons, not the panel's colours
  return button;
}

// A button with a caption that never takes the keyboard focus: every key goes to the window.
QToolButton* CaptionButton(const char* name, const char* caption, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setFocusPolicy(Qt::NoFocus);
  button->setMinimumSize(96, 28);
  button->setPalette(QApplication::palette());
  return button;
}

}  // namespace

TfChangeTool::TfChangeTool(TPortSender& sender, TPortSender& jobSender, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FJobSender(jobSender),
      FJog(sender, Config(), [] { UiServices().Beep(); }),
      FTextScale(std::max(1.0, QFontInfo(QApplication::font()).pixelSize() / DesignDesktopTextPixels)) {
  setObjectName("fChangeTool");
  setWindowTitle("Change Tool");
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, PanelColour);
  palette.setColor(QPalette::WindowText, Qt::white);
  setPalette(palette);
  setFont(TextFont("Arial", QFont::SansSerif, 11));

  pMain = new QWidget(this);
  pMain->setObjectName("pMain");
  pMain->setAutoFillBackground(true);
  pMain->installEventFilter(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pMain);

  auto* columns = new QHBoxLayout(pMain);
  columns->setContentsMargins(0, 0, 8, 6);
  auto* picture = new QLabel(pMain);
  picture->setObjectName("imgTool");
  picture->setFixedWidth(100);
  picture->setScaledContents(true);
  try {
    picture->setPixmap(QPixmap::fromImage(LoadJpeg(":/controller/ToolChange.jpg")));
  } catch (const EJpegImage&) {
    // The picture only decorates; a tool change must never fail for it.
  }
  columns->addWidget(picture);

  auto* right = new QVBoxLayout;
  right->setSpacing(4);
  columns->addLayout(right, 1);
  l1 = new QLabel(pMain);
  l1->setObjectName("l1");
  l1->setAlignment(Qt::AlignCenter);
  l1->setWordWrap(true);
  l1->setFont(TextFont("Arial", QFont::SansSerif, 24, false, true));
  l1->setAutoFillBackground(true);
  l1->setMinimumHeight(qRound(64 * FTextScale));
  l1->installEventFilter(this);
  QPalette message = l1->palette();
  message.setColor(QPalette::Window, QColor(255, 248, 231));  // maroon stays readable on the dark panel
  message.setColor(QPalette::WindowText, Maroon);
  l1->setPalette(message);
  right->addSpacing(4);
  right->addWidget(l1);

  auto* jog = new QHBoxLayout;
  jog->setSpacing(14);
  right->addLayout(jog, 1);
  std::array<QToolButton*, 12> buttons{};
  for (const TJogButtonInfo& info : JogButtonTable) {
    QToolButton* button = JogButton(info, pMain);
    buttons[static_cast<std::size_t>(info.button)] = button;
    const TJogButton which = info.button;
    connect(button, &QToolButton::clicked, this, [this, which] { Press(which); });
  }
  const auto at = [&buttons](TJogButton b) { return buttons[static_cast<std::size_t>(b)]; };

  auto* zColumn = new QVBoxLayout;
  zColumn->setSpacing(2);
  zColumn->addWidget(new QLabel("Z-Axis", pMain), 0, Qt::AlignHCenter);
  for (TJogButton b : {TJogButton::sbZUp, TJogButton::sbMinus, TJogButton::sbPlus, TJogButton::sbZDown})
    zColumn->addWidget(at(b), 0, Qt::AlignHCenter);
  zColumn->addStretch(1);
  jog->addLayout(zColumn);

  // The XY cross: millimetre arrows outside, step arrows inside.
  auto* cross = new QGridLayout;
  cross->setSpacing(2);
  cross->addWidget(new QLabel("Y-Axis", pMain), 0, 3, 1, 2);
  cross->addWidget(at(TJogButton::sbXYUp), 0, 2, Qt::AlignCenter);
  cross->addWidget(at(TJogButton::sbYPlus), 1, 2, Qt::AlignCenter);
  cross->addWidget(at(TJogButton::sbXYLeft), 2, 0, Qt::AlignCenter);
  cross->addWidget(at(TJogButton::sbXMinus), 2, 1, Qt::AlignCenter);
  cross->addWidget(at(TJogButton::sbXPlus), 2, 3, Qt::AlignCenter);
  cross->addWidget(at(TJogButton::sbXYRight), 2, 4, Qt::AlignCenter);
  cross->addWidget(at(TJogButton::sbYMinus), 3, 2, Qt::AlignCenter);
  cross->addWidget(at(TJogButton::sbXYDown), 4, 2, Qt::AlignCenter);
  cross->addWidget(new QLabel("X-Axis", pMain), 4, 3, 1, 2, Qt::AlignBottom);
  jog->addLayout(cross);

  auto* info = new QVBoxLayout;
  info->setSpacing(6);
  lCurValues = new QLabel(pMain);
  lCurValues->setObjectName("lCurValues");
  lCurValues->setFont(TextFont("Courier New", QFont::TypeWriter, 13, true));
  info->addWidget(lCurValues);
  for (const char* text : {"Use The Up/Down/Left/Right To Move The X,Y Axises By MM and use Ctrl for move by Point",
                           "Use The \"+\"/\"-\" To Move The Z Axis By MM and use Ctrl for move by Point"}) {
    auto* line = new QLabel(text, pMain);
    line->setWordWrap(true);
    info->addWidget(line);
  }
  info->addStretch(1);
  jog->addLayout(info, 1);

  // The tool bar: at the bottom, beside the jog buttons so that the message keeps its height.
  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  QToolButton* bContinue = CaptionButton("bContinue", "Continue", pMain);
  bContinue->setToolTip("Ctrl+Enter");
  QToolButton* bStop = CaptionButton("bStop", "STOP", pMain);
  QFont stopFont = bStop->font();
  stopFont.setBold(true);
  bStop->setFont(stopFont);
  bar->addWidget(bContinue);
  bar->addWidget(bStop);
  info->addLayout(bar);
  connect(bContinue, &QToolButton::clicked, this, &TfChangeTool::bContinueClick);
  connect(bStop, &QToolButton::clicked, this, &TfChangeTool::bStopClick);

  pStop = new QFrame(this);
  pStop->setObjectName("pStop");
  pStop->setAutoFillBackground(true);
  static_cast<QFrame*>(pStop)->setFrameShape(QFrame::Box);
  auto* question = new QVBoxLayout(pStop);
  auto* ask = new QLabel("Do you want to stop cutting?", pStop);
  ask->setObjectName("lStopQuestion");
  ask->setFont(TextFont("Arial", QFont::SansSerif, 26, true));
  ask->setAlignment(Qt::AlignCenter);
  // Painted in the panel's own colours over its whole area, so nothing beneath shows through.
  ask->setAutoFillBackground(true);
  question->addWidget(ask, 1);
  auto* answers = new QHBoxLayout;
  answers->addStretch(1);
  for (const auto& [name, caption] : {std::pair{"sbOk", "Yes"}, std::pair{"sbNo", "No"}}) {
    QToolButton* b = CaptionButton(name, caption, pStop);
    answers->addWidget(b);
    connect(b, &QToolButton::clicked, this, std::string_view(name) == "sbOk" ? &TfChangeTool::sbOkClick
                                                                             : &TfChangeTool::sbNoClick);
  }
  answers->addStretch(1);
  question->addLayout(answers);
  pStop->hide();

  ShowTotals();
  FitToTexts();
}

QFont TfChangeTool::TextFont(const QString& family, QFont::StyleHint hint, int designPixels, bool bold,
                             bool italic) const {
  QFont font(family);
  font.setStyleHint(hint);
  font.setPixelSize(qRound(designPixels * FTextScale));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

void TfChangeTool::FitToTexts() {
  // A hidden window handles no layout requests, and its layouts would answer with the sizes that they
  // had before its texts changed: they are made to measure anew.
  pMain->layout()->invalidate();
  pMain->layout()->activate();
  pMain->updateGeometry();
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QSize design = DesignSize * FTextScale;
  const int width = std::max(design.width(), layout()->minimumSize().width());
  setFixedSize(width, std::max(design.height(), layout()->totalHeightForWidth(width)));
  BalanceMessage();
}

void TfChangeTool::BalanceMessage() {
  // Word wrapping fills each line before it starts the next, which can leave the last word alone. The
  // message is wrapped instead in the narrowest width that still needs no more lines (found by halving,
  // as the wrapped height only grows as the width shrinks) and centred in the label's full width.
  const QString text = l1->text();
  const int available = l1->width();
  int narrowest = available;
  if (!text.isEmpty() && available > 0) {
    const QFontMetrics metrics(l1->font());
    const auto heightAt = [&](int w) {
      return metrics.boundingRect(QRect(0, 0, w, INT_MAX / 2), Qt::AlignCenter | Qt::TextWordWrap, text).height();
    };
    const int fullWidthHeight = heightAt(available);
    int narrow = 1;  // heightAt(narrowest) == fullWidthHeight throughout
    while (narrow < narrowest) {
      const int middle = narrow + (narrowest - narrow) / 2;
      if (heightAt(middle) <= fullWidthHeight)
        narrowest = middle;
      else
        narrow = middle + 1;
    }
  }
  const int spare = std::max(available - narrowest, 0);
  l1->setContentsMargins(spare / 2, 0, spare - spare / 2, 0);
}

void TfChangeTool::ShowTotals() { lCurValues->setText(QString::fromStdString(FJog.TotalsText())); }

void TfChangeTool::SetMessage(const QString& text) {
  l1->setText(text);
  FitToTexts();
}

void TfChangeTool::UsePausedLook(const QString& caption, const QString& message) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(caption);
  QPalette red = l1->palette();
  red.setColor(QPalette::Window, Qt::red);
  red.setColor(QPalette::WindowText, Qt::white);
  l1->setPalette(red);
  QFont bold = l1->font();
  bold.setBold(true);
  l1->setFont(bold);
  l1->setText(message);
  QPalette stop = pStop->palette();
  stop.setColor(QPalette::Window, Qt::red);
  stop.setColor(QPalette::WindowText, Qt::white);
  pStop->setPalette(stop);
  FitToTexts();
}

void TfChangeTool::Press(TJogButton button) {
  // A long step wait lets the window handle its events in the middle of a move; a jog asked for then
  // would run inside the running one and move the machine by steps the totals never see.
  if (FJogging) return;
  FJogging = true;
  try {
    FJog.Press(button);
    FJogging = false;
  } catch (...) {
    FJogging = false;
    // A failing move ends the dialog; its caller raises the error.
    Error = std::current_exception();
    SetModalResult(QDialog::Rejected);
    Answered();
  }
  ShowTotals();
}

void TfChangeTool::bContinueClick() {
  Answer = 1;
  SetModalResult(ResultOk);
  Answered();
}

void TfChangeTool::bStopClick() {
  // The whole client area: no edge of the buttons under the question may show beside it.
  pStop->setGeometry(rect());
  pStop->show();
  pStop->raise();
}

void TfChangeTool::sbOkClick() {
  FJobSender.SetStopped(true);
  Answer = 2;
  SetModalResult(ResultYes);
  Answered();
}

void TfChangeTool::sbNoClick() {
  pStop->hide();
  SetModalResult(ResultNo);
}

// A modal result ends only a modal run; the tool-change variant runs without one and ends by Answer.
void TfChangeTool::SetModalResult(int result) {
  if (isModal()) done(result);
}

void TfChangeTool::Answered() {
  if (OnAnswer) OnAnswer();
}

void TfChangeTool::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const std::optional<TJogKey> key = JogKeyOf(event->key());
  const std::optional<TJogKeyAction> action =
      key ? JogKeyAction(*key, mods & Qt::ControlModifier, mods & Qt::ShiftModifier, mods & Qt::AltModifier)
          : std::nullopt;
  // Every other key does nothing; Esc in particular never closes the window unanswered.
  event->accept();
  if (!action) return;
  if (action->continueJob)
    bContinueClick();
  else
    Press(action->button);
}

void TfChangeTool::closeEvent(QCloseEvent* event) {
  // The tool-change and pause windows wait for an answer: closed by the window manager, the tool change
  // would leave the job waiting for ever behind disabled windows, and the pause would set the machine
  // going again without Continue.
  if (FAnswerRequired && Answer == NoAnswer && !Error) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// The window is dragged by any point of its surface that no control covers.
bool TfChangeTool::eventFilter(QObject* watched, QEvent* event) {
  // The message's lines are balanced for the width that the layout gives it.
  if (watched == l1 && event->type() == QEvent::Resize) BalanceMessage();
  if (watched != pMain) return QDialog::eventFilter(watched, event);
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QDialog::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    if (windowHandle() && windowHandle()->startSystemMove()) return true;
    FDragging = true;
    FDragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
    return true;
  }
  if (type == QEvent::MouseMove && FDragging) {
    move(mouse->globalPosition().toPoint() - FDragOffset);
    return true;
  }
  if (type == QEvent::MouseButtonRelease) FDragging = false;
  return QDialog::eventFilter(watched, event);
}

bool ToolChangeDialog(int toolNumber, TPortSender& sender, TChangeToolHost& host) {
  const QString text =
      QString::fromStdString(Format("Please Change The Tool And Click Continue To Resume Cutting! Insert Tool %d",
                                    toolNumber));
  QWidget* mainWindow = host.MainWindow();
  const bool wasHidden = mainWindow && !mainWindow->isVisible();
  host.OpenMainWindow();
  std::vector<QPointer<QWidget>> disabled;
  const auto restore = [&] {
    for (const QPointer<QWidget>& window : disabled)
      if (window) window->setEnabled(true);
    disabled.clear();
    if (wasHidden && mainWindow) mainWindow->hide();
  };
  try {
    TfChangeTool dialog(sender, host.JobSender());
    dialog.RequireAnswer();
    dialog.SetMessage(text);
    // The operator still reads the job's current command (the tool change) in the main window.
    const QScreen* screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
    if (screen) dialog.move(PlaceClearOf(dialog.size(), host.JobPanelArea(), screen->availableGeometry()));
    TOverrideCursor arrow(Qt::ArrowCursor);  // over the dialog while a job shows its busy cursor
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window == &dialog || !window->isEnabled()) continue;
      window->setEnabled(false);
      disabled.emplace_back(window);
    }
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();

    QEventLoop loop;
    dialog.OnAnswer = [&loop] { loop.quit(); };
    if (dialog.Answer <= 0 && !dialog.Error) loop.exec();
    dialog.OnAnswer = nullptr;
    restore();
    dialog.hide();
    if (dialog.Error) std::rethrow_exception(dialog.Error);
    return dialog.Answer == 1;
  } catch (...) {
    restore();
    throw;
  }
}

QPoint PlaceClearOf(const QSize& size, const QRect& keepInView, const QRect& screen) {
  const QPoint centred(screen.left() + (screen.width() - size.width()) / 2,
                       screen.top() + (screen.height() - size.height()) / 2);
  if (keepInView.isEmpty() || !QRect(centred, size).intersects(keepInView)) return centred;
  for (const int top : {keepInView.bottom() + 1 + PlacementGap, keepInView.top() - PlacementGap - size.height()}) {
    const QRect moved(QPoint(centred.x(), top), size);
    if (screen.contains(moved)) return moved.topLeft();
  }
  return centred;
}

namespace {

// The pause and jog windows: a new sender of their own, modal, owned by the main window.
int RunPausedVariant(TChangeToolHost& host, const QString& caption, const QString& message, bool canStop,
                     bool jogSpeeds) {
  host.OpenMainWindow();
  TPortSender& job = host.JobSender();
  TPortSender sender(host.SenderServices());
  sender.WatchStopOf(job);
  // Which way each axis last moved belongs to the machine, not to a sender: the jog sender starts from the
  // job's directions and hands its own back, so the job's next move compensates backlash from where the
  // jogs left the axes.
  sender.LastDirX = job.LastDirX;
  sender.LastDirY = job.LastDirY;
  sender.LastDirZ = job.LastDirZ;
  const auto handBack = [&] {
    job.LastDirX = sender.LastDirX;
    job.LastDirY = sender.LastDirY;
    job.LastDirZ = sender.LastDirZ;
  };
  if (jogSpeeds) SetJogSpeeds(sender, Config());
  TfChangeTool dialog(sender, job, host.MainWindow());
  dialog.UsePausedLook(caption, message);
  if (canStop)
    dialog.RequireAnswer();
  else
    dialog.findChild<QToolButton*>("bStop")->hide();
  TOverrideCursor arrow(Qt::ArrowCursor);  // over the dialog while a job shows its busy cursor
  const int result = dialog.exec();
  handBack();
  if (dialog.Error) std::rethrow_exception(dialog.Error);
  return result;
}

}  // namespace

bool PauseDialog(TChangeToolHost& host) {
  return RunPausedVariant(host, PauseCaption, PauseMessage, true, false) == TfChangeTool::ResultYes;
}

// Painting the window once loads what its first showing would otherwise wait for: its fonts and their
// glyphs, its picture, the style's pieces. The window is painted into a picture only, never shown.
void PrepareJogWindows(TPortSender& jobSender) {
  TfChangeTool window(jobSender, jobSender);
  window.UsePausedLook(PauseCaption, PauseMessage);
  window.grab();
}

void JogScreen(TChangeToolHost& host) {
  // Its jogs watch the job sender's stop, which the last job may have left set.
  host.JobSender().SetStopped(false);
  RunPausedVariant(host, "Jog screen", "Please press <Continue> when finished", false, true);
}

}  // namespace strovex
