/*
 * Builds a dialog that splits into a tree of logs and a read-only monospace text pane. Each log
 * becomes a top entry that keeps its index in FLogs, with its file names as children tagged by
 * image. Choosing a child joins the log's folder with the entry's text. It reads the file as
 * packed or plain by that tag and shows the result. Choosing a top entry only restyles it.
 */
#include "controller/ui/TLogArchiveViewForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>

#include "controller/LogArchive.h"
#include "controller/TArchiveLog.h"
#include "foundation/TUiServices.h"

namespace strovex {
namespace {

const QColor ViewBackground(253, 255, 244);   // colour value 16056317
const QColor SelectedBackground(252, 255, 244);  // that value minus one
// LogRole is set only on top entries and holds the log's index. ImageRole is on every entry and
// picks the reader used for a child.
constexpr int LogRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// Stored as an int under ImageRole, so tvLogsChange can compare it with PackedImage.
enum TTreeImage { LogImage = 0, PackedImage = 1, PlainImage = 2 };

// The tree's three images; a selected entry keeps its image.
QIcon TreeIcon(TTreeImage image) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1));
  switch (image) {
    case LogImage:  // a bound book
      p.setBrush(QColor(40, 90, 170));
      p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
      p.fillRect(QRectF(4, 3, 1.5, 10), QColor(230, 230, 240));
      break;
    case PackedImage:  // a tied parcel
      p.setBrush(QColor(196, 150, 90));
      p.drawRect(QRectF(1.5, 3.5, 13, 10));
      p.setPen(QPen(QColor(120, 70, 30), 1.5));
      p.drawLine(QPointF(8, 3.5), QPointF(8, 13.5));
      p.drawLine(QPointF(1.5, 8.5), QPointF(14.5, 8.5));
      break;
    case PlainImage:  // a written sheet
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3.5, 1.5, 9, 13));
      for (int y = 4; y <= 12; y += 2) p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
      break;
  }
  p.end();
  QIcon icon;
  icon.addPixmap(pixmap, QIcon::Normal);
  // Registering the same pixmap for Selected mode keeps the selection highlight from tinting the
  // image.
  icon.addPixmap(pixmap, QIcon::Selected);
  return icon;
}

// The entry's text is the file name. tvLogsChange appends it straight to LogDir, with no separator
// added.
QTreeWidgetItem* AddFile(QTreeWidgetItem* parent, const std::string& name, TTreeImage image) {
  auto* item = new QTreeWidgetItem(parent, {QString::fromStdString(name)});
  item->setIcon(0, TreeIcon(image));
  item->setData(0, ImageRole, image);
  return item;
}

}  // namespace

TLogArchiveViewForm::TLogArchiveViewForm(QWidget* owner, const std::vector<TArchiveLog*>& logs)
    : QDialog(owner), FLogs(logs) {
  if (logs.empty())
    throw EArchiveLog("Неверное кол-во входных параметров (TLogArchiveViewForm.Create)");
  setObjectName("LogArchiveViewForm");
  setWindowTitle("View reports");
  resize(610, 343);

  auto* splitter = new QSplitter(this);
  splitter->setObjectName("Splitter1");
  splitter->setHandleWidth(2);
  splitter->setChildrenCollapsible(false);

  tvLogs = new QTreeWidget(splitter);
  tvLogs->setObjectName("tvLogs");
  tvLogs->setHeaderHidden(true);
  tvLogs->setIndentation(19);
  tvLogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvLogs->setSelectionBehavior(QAbstractItemView::SelectRows);
  tvLogs->setAllColumnsShowFocus(true);
  // The chosen entry is shown bold and underlined on a background one step off the tree's, and stays
  // so when the tree loses the focus.
  tvLogs->setStyleSheet(QString("QTreeWidget { background: %1; }"
                                "QTreeWidget::item:selected, QTreeWidget::item:selected:!active"
                                " { background: %2; color: black; }")
                            .arg(ViewBackground.name(), SelectedBackground.name()));

  mLog = new QPlainTextEdit(splitter);
  mLog->setObjectName("mLog");
  mLog->setReadOnly(true);
  mLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  mLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette palette = mLog->palette();
  palette.setColor(QPalette::Base, ViewBackground);
  mLog->setPalette(palette);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPointSize(8);
  mLog->setFont(courier);

  splitter->addWidget(tvLogs);
  splitter->addWidget(mLog);
  // Only the text pane grows when the window widens; the tree keeps its width.
  splitter->setStretchFactor(1, 1);
  // The tree gets 185 and the text pane 610 - 185 - 2 = 423, the 2 being the handle width, so both
  // fill the initial width of 610.
  splitter->setSizes({185, 610 - 185 - 2});

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitter);

  for (std::size_t i = 0; i < logs.size(); ++i) {
    const TArchiveLog& log = *logs[i];
    auto* top = new QTreeWidgetItem(tvLogs, {QString::fromStdString(log.Title())});
    top->setIcon(0, TreeIcon(LogImage));
    top->setData(0, ImageRole, LogImage);
    // This index is read back with toULongLong in tvLogsChange to find the log in FLogs, which
    // keeps the given order.
    top->setData(0, LogRole, static_cast<qulonglong>(i));
    top->setToolTip(0, QString::fromStdString(log.LogDir()));
    // Walked from the end, so the last name in each list shows first. Plain files come before
    // archives.
    for (auto it = log.PlainList().rbegin(); it != log.PlainList().rend(); ++it) AddFile(top, *it, PlainImage);
    for (auto it = log.PackedList().rbegin(); it != log.PackedList().rend(); ++it) AddFile(top, *it, PackedImage);
    top->setExpanded(true);
  }
  // Connected only after the tree is filled, so building it reads no file.
  connect(tvLogs, &QTreeWidget::currentItemChanged, this, &TLogArchiveViewForm::tvLogsChange);
}

void TLogArchiveViewForm::tvLogsChange(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  // The previous entry loses bold and underline and the current one gains them. Either can be
  // null, for example on the first choice.
  for (QTreeWidgetItem* item : {previous, current}) {
    if (!item) continue;
    QFont font = item->font(0);
    font.setBold(item == current);
    font.setUnderline(item == current);
    item->setFont(0, font);
  }
  // Top entries have no parent; choosing one leaves the text pane unchanged.
  if (!current || !current->parent()) return;
  const TArchiveLog& log = *FLogs[current->parent()->data(0, LogRole).toULongLong()];
  const std::string path = log.LogDir() + current->text(0).toStdString();
  try {
    const std::string text =
        current->data(0, ImageRole).toInt() == PackedImage ? log.ReadPacked(path) : log.ReadPlain(path);
    // The explicit size keeps the whole text, including any zero bytes inside it.
    mLog->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  } catch (const std::exception& e) {
    // The pane keeps the text it had.
    UiServices().ShowError(this, QString::fromUtf8(e.what()));
  }
}

void ShowArchive(const std::vector<TArchiveLog*>& logs, QWidget* owner) {
  // An empty list throws here, out of ShowArchive, before any window shows.
  TLogArchiveViewForm form(owner, logs);
  form.exec();
}

}  // namespace strovex
