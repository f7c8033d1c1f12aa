/*
 * Runs the modal "Tools" dialog of an import around a TToolAssignment, which holds all the state
 * the dialog changes. BuildGrid fills a two-column grid from the assignment, with one row per key,
 * and the tool cells are edited through a CGridCellCombo picker. The unit radio buttons update the
 * assignment at once and refresh the factor edit. OnContinue copies every row's picked tool back
 * into the assignment and lets it check the factor text. A message from that check keeps the
 * dialog open; no message accepts it, and a close request is ignored.
 */
#include "plugins/common/CToolsDialog.h"

#include <algorithm>
#include <iterator>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "plugins/common/ToolPickerCell.h"

namespace strovex {

namespace {

// Column indexes of the grid, whose column count BuildGrid sets to 2.
constexpr int KeyColumn = 0, ToolColumn = 1;

}  // namespace

CToolsDialog::CToolsDialog(TToolAssignmentMap& map, std::span<const ToolRecord> tools, TToolRowKind rows,
                           TUnitChoice preset, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FAssignment(map, tools, preset) {
  setWindowTitle("Tools");
  setObjectName("ToolsDialog");
  // The default warning is a message box titled with the dialog's title; as a public member it can
  // be replaced before Continue is pressed.
  OnWarning = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

  FGrid = new QTableWidget(this);
  FGrid->setObjectName("grid");
  BuildGrid(rows);

  auto* scaling = new QGroupBox("Scaling", this);
  auto* metric = new QRadioButton("Metric: 1 unit = 1 millimeter", scaling);
  auto* imperial = new QRadioButton("Imperial: 1 unit = 1 inch", scaling);
  auto* custom = new QRadioButton("Custom: 1 unit = ", scaling);
  metric->setObjectName("rbMetric");
  imperial->setObjectName("rbImperial");
  custom->setObjectName("rbCustom");
  FUnits = new QButtonGroup(this);
  FUnits->addButton(metric, UnitMetric);
  FUnits->addButton(imperial, UnitImperial);
  FUnits->addButton(custom, UnitCustom);
  FFactor = new QLineEdit(scaling);
  FFactor->setObjectName("eFactor");
  FFactor->setFixedWidth(105);
  auto* unitsLayout = new QGridLayout(scaling);
  unitsLayout->addWidget(metric, 0, 0, 1, 3);
  unitsLayout->addWidget(imperial, 1, 0, 1, 3);
  unitsLayout->addWidget(custom, 2, 0);
  unitsLayout->addWidget(FFactor, 2, 1);
  unitsLayout->addWidget(new QLabel("millimeter", scaling), 2, 2);
  unitsLayout->setColumnStretch(3, 1);

  FContinue = new QPushButton("Continue", this);
  FContinue->setObjectName("bContinue");
  FContinue->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FContinue);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FGrid, 1);
  layout->addWidget(scaling);
  layout->addLayout(buttons);

  const TUnitChoice& unit = FAssignment.Unit();
  // QButtonGroup::button returns null for an id outside the group; then no radio is checked, and
  // the focus code below falls back to the metric button.
  if (QAbstractButton* checked = FUnits->button(unit.UnitIndex)) checked->setChecked(true);
  FFactor->setText(QString::fromStdString(FAssignment.FactorText()));
  // The factor is only typed for a custom unit; metric and imperial show the assignment's fixed
  // factor text.
  FFactor->setEnabled(unit.UnitIndex == UnitCustom);

  connect(metric, &QRadioButton::clicked, this, &CToolsDialog::OnMetric);
  connect(imperial, &QRadioButton::clicked, this, &CToolsDialog::OnImperial);
  connect(custom, &QRadioButton::clicked, this, &CToolsDialog::OnCustom);
  connect(FContinue, &QPushButton::clicked, this, &CToolsDialog::OnContinue);

  // Tab order: the unit choice, then Continue, then the grid; for program tool numbers Continue comes first.
  QWidget* order[] = {metric, imperial, custom, FFactor, FContinue, FGrid};
  // Rotating the range [0, 5) by 4 moves Continue to the front, so the tab order becomes Continue,
  // metric, imperial, custom, factor, grid.
  if (rows == TToolRowKind::ToolNumbers) std::rotate(std::begin(order), std::begin(order) + 4, std::begin(order) + 5);
  // Chains neighbouring pairs, so six widgets give five setTabOrder calls.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
  QWidget* first = FUnits->checkedButton() ? FUnits->checkedButton() : metric;
  (rows == TToolRowKind::ToolNumbers ? FContinue : first)->setFocus();

  // About 270 x 258 dialog units of the 8-point dialog font, and never narrower than the grid's columns.
  resize(std::max(405, sizeHint().width()), 420);
}

// The key cells are only enabled, never editable. A tool cell carries the chosen tool's index into
// Tools() under ToolRowRole, with its name as text. A row without a choice (a negative ChosenTool)
// gets no ToolRowRole data at all, which OnContinue reads back as -1.
void CToolsDialog::BuildGrid(TToolRowKind rows) {
  FGrid->setColumnCount(2);
  FGrid->setHorizontalHeaderLabels({rows == TToolRowKind::ToolNumbers ? "Slot number" : "Color number", "Assigned tool"});
  FGrid->verticalHeader()->hide();
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows just high enough for the tool picker that edits them.
  FGrid->verticalHeader()->setDefaultSectionSize(QLineEdit().sizeHint().height() + 2);
  FGrid->horizontalHeader()->setHighlightSections(false);
  // 80 and 300 pixels, the key column at least as wide as its heading; the tool column takes what the
  // dialog has beyond that.
  FGrid->setColumnWidth(KeyColumn, std::max(80, FGrid->horizontalHeader()->sectionSizeHint(KeyColumn)));
  FGrid->setColumnWidth(ToolColumn, 300);
  FGrid->horizontalHeader()->setStretchLastSection(true);
  FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The tool column can never be squeezed below 300 pixels, because horizontal scrolling is off
  // and the last section stretches. With an 80-pixel key column, a 1-pixel frame and a 15-pixel
  // scroll bar the minimum is 80 + 300 + 2 + 15 = 397.
  FGrid->setMinimumWidth(FGrid->columnWidth(KeyColumn) + 300 + 2 * FGrid->frameWidth() +
                         FGrid->verticalScrollBar()->sizeHint().width());
  FGrid->setSelectionMode(QAbstractItemView::NoSelection);
  FGrid->setDragDropMode(QAbstractItemView::NoDragDrop);
  // CurrentChanged opens the picker when the keyboard moves the current cell; mouse clicks are
  // handled by the clicked connection below.
  FGrid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::EditKeyPressed);
  QPalette palette = FGrid->palette();
  palette.setColor(QPalette::Base, Qt::white);
  FGrid->setPalette(palette);
  FGrid->setItemDelegateForColumn(ToolColumn, new CGridCellCombo(FAssignment.Tools(), FGrid));

  FGrid->setRowCount(FAssignment.RowCount());
  for (int row = 0; row < FAssignment.RowCount(); ++row) {
    auto* key = new QTableWidgetItem(QString::number(FAssignment.Key(row)));
    // The key is also kept as a number, apart from its display text.
    key->setData(Qt::UserRole, FAssignment.Key(row));
    key->setFlags(Qt::ItemIsEnabled);
    key->setTextAlignment(Qt::AlignCenter);
    FGrid->setItem(row, KeyColumn, key);
    auto* tool = new QTableWidgetItem;
    tool->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
    tool->setTextAlignment(Qt::AlignCenter);
    if (const int chosen = FAssignment.ChosenTool(row); chosen >= 0) {
      tool->setData(ToolRowRole, chosen);
      tool->setText(ToolNameText(FAssignment.Tools()[static_cast<std::size_t>(chosen)]));
    }
    FGrid->setItem(row, ToolColumn, tool);
  }
  // A single click on a tool cell edits it, also when the cell is already the current one.
  connect(FGrid, &QTableWidget::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == ToolColumn) FGrid->edit(index);
  });
}

// Metric and imperial fix the factor, so the edit is disabled and shows the assignment's own text
// for it.
void CToolsDialog::OnMetric() {
  FAssignment.SetMetric();
  FFactor->setEnabled(false);
  FFactor->setText(QString::fromStdString(FAssignment.FactorText()));
}

void CToolsDialog::OnImperial() {
  FAssignment.SetImperial();
  FFactor->setEnabled(false);
  FFactor->setText(QString::fromStdString(FAssignment.FactorText()));
}

// The factor text is left as it was, so the operator edits the last value shown.
void CToolsDialog::OnCustom() {
  FAssignment.SetCustom();
  FFactor->setEnabled(true);
  FFactor->setFocus();
}

// Row order matches the assignment's, since BuildGrid made row i from key i. A cell with no
// ToolRowRole data becomes -1.
void CToolsDialog::OnContinue() {
  for (int row = 0; row < FGrid->rowCount(); ++row) {
    const QVariant tool = FGrid->item(row, ToolColumn)->data(ToolRowRole);
    FAssignment.Choose(row, tool.isValid() ? tool.toInt() : -1);
  }
  // A returned message means the assignment refused to go on. The dialog stays open, with the
  // factor text selected for retyping.
  if (const std::optional<std::string> message = FAssignment.Continue(FFactor->text().toStdString())) {
    OnWarning(QString::fromStdString(*message));
    FFactor->setFocus();
    FFactor->selectAll();
    return;
  }
  accept();
}

// Ignoring the close request, together with the empty reject override, leaves Continue as the only
// way out.
void CToolsDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace strovex
