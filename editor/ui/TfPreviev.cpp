/*
 * Builds the modal preview of a document's generated text. ShowPreview has the host's reader write
 * the drawing into a TCommandLineList. SetLines turns each line into a list item that carries its
 * icon index and two kind flags in user roles. The delegate then paints each item from those
 * roles, using the host's command icons and command-name colour.
 */
#include "editor/ui/TfPreviev.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "editor/io/HGPLReader.h"
#include "editor/ui/PathToolsHost.h"

namespace strovex {

namespace {

// These roles are set in SetLines and read back by the delegate.
constexpr int IconRole = Qt::UserRole;
constexpr int ObjectLineRole = Qt::UserRole + 1;
constexpr int ToolChangeRole = Qt::UserRole + 2;

// The same colour is the list's base colour, so empty space matches the object lines.
const QColor ListColour(0xFD, 0xFF, 0xF4);  // $F4FFFD
const QColor OtherLineColour(240, 240, 240);
const QColor ToolChangeColour(240, 200, 200);

// Draws a line as the command list does: the icon of its kind at the left, its text 17 pixels in;
// lines of vertices and drill points in blue on the list's colour, other lines on grey (a tool
// change on pink); the selected line on the command-name colour in bold.
class TPreviewLineDelegate : public QStyledItemDelegate {
 public:
  TPreviewLineDelegate(const IPathToolsHost& window, QObject* parent) : QStyledItemDelegate(parent), FWindow(window) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool objectLine = index.data(ObjectLineRole).toBool();
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // For example, a tool-change line gets pink and a header line grey. Selection overrides the
    // background of every kind.
    QColor background = objectLine ? ListColour : index.data(ToolChangeRole).toBool() ? ToolChangeColour : OtherLineColour;
    if (selected) background = FWindow.CommandNameColor();
    painter->save();
    painter->fillRect(option.rect, background);
    QFont font = option.font;
    font.setBold(selected);
    painter->setFont(font);
    painter->setPen(objectLine ? QColor(Qt::blue) : option.palette.color(QPalette::Text));
    // The text starts 17 pixels in, leaving room for the 16-pixel icon and a one-pixel gap.
    const QRect text = option.rect.adjusted(17, 1, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    FWindow.CommandIcon(index.data(IconRole).toInt()).paint(painter, QRect(option.rect.topLeft(), QSize(16, 16)));
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Each row is 16 pixels high, the icon's height, and 17 pixels wider than the text alone. The
    // uniform item sizes set on the list let it take one hint for all rows.
    return {QStyledItemDelegate::sizeHint(option, index).width() + 17, 16};
  }

 private:
  const IPathToolsHost& FWindow;
};

}  // namespace

int CommandLineIconIndex(const TCommandLine& line) {
  // Vertex and drill lines show icon 9, and negative tags show icon 0. Any other tag is its own
  // index, so tag 3 shows icon 3.
  if (line.Tag == ltItem) return 9;
  return line.Tag < 0 ? 0 : line.Tag;
}

TfPreviev::TfPreviev(const IPathToolsHost& window, QWidget* parent) : QDialog(parent) {
  setObjectName("fPreviev");
  setWindowTitle("Preview");
  // As a tool window that stays on top, the preview floats above the editor.
  setWindowFlag(Qt::Tool);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  resize(342, 493);

  lbCommands = new QListWidget(this);
  lbCommands->setObjectName("lbCommands");
  lbCommands->setUniformItemSizes(true);
  // The delegate is parented to the list and is destroyed with it.
  lbCommands->setItemDelegate(new TPreviewLineDelegate(window, lbCommands));
  QPalette palette = lbCommands->palette();
  palette.setColor(QPalette::Base, ListColour);
  lbCommands->setPalette(palette);

  auto* close = new QPushButton("Close", this);
  close->setObjectName("bClose");
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbCommands);
  layout->addLayout(bottom);
  // Close accepts the window, and ShowPreview ignores the result.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TfPreviev::SetLines(const TCommandLines& lines) {
  lbCommands->clear();
  for (const TCommandLine& line : lines) {
    auto* item = new QListWidgetItem(QString::fromStdString(line.Text), lbCommands);
    item->setData(IconRole, CommandLineIconIndex(line));
    item->setData(ObjectLineRole, line.Tag == ltItem);
    item->setData(ToolChangeRole, line.Tag == ltToolChange);
  }
}

void ShowPreview(IPathToolsHost& window) {
  TfPreviev preview(window, window.HostWidget());
  preview.setWindowTitle(QString(window.IsJobDialect() ? "KF-" : "PLT-") + "preview of file " + window.Caption());
  TCommandLineList lines;
  // Only the line list passed by pointer is read back here.
  window.Reader().SaveDrawing({}, &lines);
  preview.SetLines(lines.Lines);
  preview.exec();
}

}  // namespace strovex
