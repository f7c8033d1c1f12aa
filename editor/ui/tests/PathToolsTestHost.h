/*
 * Stands in for the document window behind the path-tool dialogs: it owns a real reader with its
 * document and a two-tool table, answers the host's questions from public fields a test can set,
 * and records dialect actions and information texts instead of acting on them.
 */
#pragma once
// A document window stand-in for the dialog tests: a reader with its document, a tool table, and a
// record of what the dialogs asked of the window.

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include "editor/io/HGPLReader.h"
#include "editor/io/ToolTable.h"
#include "editor/io/tests/IoTestSupport.h"
#include "editor/ui/PathToolsHost.h"
#include "platform/testing/QtTestSupport.h"

namespace strovex::testing_support {

class TTestWindow : public IPathToolsHost {
 public:
  TTestWindow() {
    settings.cUsePower = false;
    tools.Records = {MakeTool(1, 1), MakeTool(2, 2, 1.5)};
    tools.Records[0].ToolDiameter = 1;
    tools.Records[1].ToolDiameter = 2;
    reader.Document->SetPageWidth(2000);
    reader.Document->SetPageHeight(2000);
  }
  QWidget* HostWidget() override { return &widget; }
  THGPLReader& Reader() override { return reader; }
  QString Caption() const override { return caption; }
  bool IsJobDialect() const override { return jobDialect; }
  void RunDialectAction() override { ++dialectActions; }
  // Each index gets a plain 16 x 16 square of hue index * 30 mod 360, so neighbouring commands
  // differ; index 13 gives hue 30.
  QIcon CommandIcon(int index) const override {
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor::fromHsv(index * 30 % 360, 200, 220));
    return QIcon(pixmap);
  }
  QColor CommandNameColor() const override { return {0x93, 0x92, 0x9C}; }
  void ShowInformation(const QString& text) override { information << text; }

  TGrPolyLine* Line(std::initializer_list<TRealPoint> points) {
    TGrPolyLine* line = reader.Document->AppendPolyLine();
    for (const TRealPoint& p : points) line->AddVertex(-1, p.X, p.Y);
    line->ToolNumber = 1;
    return line;
  }

  TEditorSettings settings;
  TToolTable tools;
  // Declared after settings and tools because members are built in declaration order and the
  // reader takes both at construction.
  THGPLReader reader{settings, tools};
  QWidget widget;
  QString caption = "C";
  bool jobDialect = true;
  int dialectActions = 0;
  QStringList information;
};

}  // namespace strovex::testing_support
