/*
 * Draws the reader's third pass once into an image and shows it in a modal dialog with Continue
 * and Cancel, plus a wrapped note when PreviewNote returns text. TPainterCanvas turns each
 * polyline the reader hands it into a QPolygon drawn with a one-pixel black pen, dotted for rapid
 * moves. TPreviewArea only copies that image on repaint. RunPreview checks it runs on the
 * application's main thread before showing the dialog, and reports whether Continue was chosen.
 */
#include "plugins/gcode/PreviewDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <stdexcept>

#include "foundation/OverrideCursor.h"
#include "plugins/gcode/GCodeImport.h"

namespace strovex {
namespace {

class TPainterCanvas : public IPreviewCanvas {
 public:
  explicit TPainterCanvas(QPainter& painter) : FPainter(painter) {}

  void Polyline(std::span<const TScreenPoint> points, bool rapid) override {
    // FPolygon is reused from call to call, so resizing keeps its storage and every point drawn is
    // overwritten first.
    FPolygon.resize(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) FPolygon[static_cast<int>(i)] = QPoint(points[i].X, points[i].Y);
    FPainter.setPen(QPen(Qt::black, 1, rapid ? Qt::DotLine : Qt::SolidLine));
    FPainter.drawPolyline(FPolygon);
  }

 private:
  QPainter& FPainter;
  QPolygon FPolygon;
};

}  // namespace

TPreviewArea::TPreviewArea(CGCodeReader& reader, QWidget* parent) : QWidget(parent) {
  setObjectName("Preview");
  // 256 × 223 dialog units of the original layout.
  setFixedSize(384, 362);
  // The image takes the fixed size just set, so Draw gets width() of 384 and the extents' larger
  // side spans 384 pixels.
  FDrawing = QImage(size(), QImage::Format_RGB32);
  FDrawing.fill(Qt::white);
  QPainter painter(&FDrawing);
  TPainterCanvas canvas(painter);
  try {
    reader.Draw(canvas, width());
  } catch (const std::exception&) {
    // The program loaded with the same passes; what is drawn so far stays.
  }
}

// Repaints copy the finished image instead of running the third pass again.
void TPreviewArea::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, FDrawing); }

CPreviewDialog::CPreviewDialog(CGCodeReader& reader, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("PreviewDialog");
  setWindowTitle(QString::fromStdString(PreviewCaption(reader)));
  auto* area = new TPreviewArea(reader, this);
  auto* ok = new QPushButton("Continue", this);
  ok->setObjectName("bContinue");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("bCancel");
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(area);
  if (const std::string note = PreviewNote(reader); !note.empty()) {
    auto* label = new QLabel(QString::fromStdString(note), this);
    label->setObjectName("UnknownStarts");
    label->setWordWrap(true);
    // The note is held to the area's width so that it wraps rather than widening the dialog.
    label->setFixedWidth(area->width());
    layout->addWidget(label);
  }
  layout->addLayout(buttons);
  // The dialog keeps its layout's size, so the operator cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool RunPreview(CGCodeReader& reader) {
  // Both checks raise, and LoadFile catches them and shows the message, since widgets need a
  // QApplication and its thread.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw std::runtime_error("The preview needs the editor's application object.");
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    throw std::runtime_error("The preview must run on the editor's main thread.");
  // The editor shows its busy cursor while it imports; the operator gets the arrow for the preview.
  TOverrideCursor arrow(Qt::ArrowCursor);
  CPreviewDialog dialog(reader, QApplication::activeWindow());
  // Closing the window rejects, so only Continue returns true.
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace strovex
