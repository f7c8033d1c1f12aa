/*
 * Builds the options dialog from shared tables of field names, captions and key filters, and fills
 * and reads it through one TOptionsValues record. Each builder registers its controls in maps
 * keyed by object name: FNumberEdits, FCheckBoxes, FKeyFilters and FPinCombos. ShowValues and
 * TakeValues walk those maps instead of naming controls one by one. The calls must run in order:
 * construct, then LoadControls, then exec, then SaveControls only after acceptance. Pin choices
 * live in a model inside FValues, and ShowPins redraws every pin box from it after each change.
 * Typed characters in number fields pass through eventFilter and FilterKey.
 */
#include "controller/ui/TfOptions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "controller/ui/TRampPicture.h"
#include "foundation/TUiServices.h"
#include "jobs/TManagerConfig.h"

namespace strovex {
namespace {

const QColor NoPinColour(0, 128, 128);  // teal, colour value 8421376
const QColor PinColour(Qt::white);

// The name must be one the table holds: the find_if result is dereferenced as found.
const TNumberFieldInfo& FieldInfo(std::string_view objectName) {
  return *std::find_if(NumberFieldTable.begin(), NumberFieldTable.end(),
                       [objectName](const TNumberFieldInfo& f) { return objectName == f.objectName; });
}

const TCheckBoxInfo& CheckInfo(std::string_view objectName) {
  return *std::find_if(CheckBoxTable.begin(), CheckBoxTable.end(),
                       [objectName](const TCheckBoxInfo& c) { return objectName == c.objectName; });
}

QGroupBox* Group(const char* caption, QWidget* parent) {
  auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
  return box;
}

// A marked box gets the teal face with white text; any other gets a white face with black text.
// Both the Button and Base roles are set.
void Paint(QComboBox* combo, bool marked) {
  QPalette palette = combo->palette();
  const QColor colour = marked ? NoPinColour : PinColour;
  palette.setColor(QPalette::Button, colour);
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::ButtonText, marked ? QColor(Qt::white) : QColor(Qt::black));
  combo->setPalette(palette);
}

}  // namespace

// Each page builder creates its controls and registers them in the maps, so every page exists
// before ShowValues reads them. BuildToolBar creates tbOk, which ShowPins enables, so it must run
// before any ShowValues call.
TfOptions::TfOptions(TManagerConfig& config, TPinSet& invertedPins, QWidget* parent)
    : QDialog(parent), FConfig(config), FInvertedPins(invertedPins) {
  setObjectName("fOptions");
  setWindowTitle("Options");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  pcMain = new QTabWidget(this);
  pcMain->setObjectName("pcMain");
  const struct {
    const char* name;
    const char* caption;
    QWidget* (TfOptions::*build)();
  } pages[] = {
      {"tsGeneral", "General", &TfOptions::BuildGeneralPage},
      {"tsPortSettings", "Port settings", &TfOptions::BuildPortPage},
      {"tsPins", "Parallel port pin settings", &TfOptions::BuildPinsPage},
      {"tsRampMoving", "Ramp move", &TfOptions::BuildRampPage},
      {"tsCompensations", "Backlash compensation", &TfOptions::BuildCompensationsPage},
  };
  for (const auto& page : pages) {
    // Calls the page's builder through its member pointer; the object name is set afterwards on
    // the widget it returns.
    QWidget* widget = (this->*page.build)();
    widget->setObjectName(page.name);
    pcMain->addTab(widget, page.caption);
  }
  pcMain->setUsesScrollButtons(false);  // every page's caption stays readable

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->setSpacing(2);
  layout->addWidget(pcMain, 1);
  layout->addWidget(BuildToolBar());

  // The window is at least 373 by 465 and larger where the layout asks for it: a hint of 400 by
  // 430 gives 400 by 465.
  const QSize hint = sizeHint();
  resize(std::max(373, hint.width()), std::max(465, hint.height()));
}

// Takes the caption and key filter from NumberFieldTable. The edit is stored by name for
// ShowValues and TakeValues, and its filter is keyed by the edit itself, which is the object
// eventFilter receives.
QLineEdit* TfOptions::AddNumberField(QFormLayout* form, const char* objectName) {
  const TNumberFieldInfo& info = FieldInfo(objectName);
  auto* edit = new QLineEdit(form->parentWidget());
  edit->setObjectName(objectName);
  edit->setMaximumWidth(110);
  edit->installEventFilter(this);
  FNumberEdits[objectName] = edit;
  FKeyFilters[edit] = info.filter;
  auto* label = new QLabel(QString::fromUtf8(info.caption), form->parentWidget());
  // The buddy links the label's mnemonic to this edit.
  label->setBuddy(edit);
  form->addRow(label, edit);
  return edit;
}

QCheckBox* TfOptions::AddCheckBox(const char* objectName, QWidget* parent) {
  auto* box = new QCheckBox(QString::fromUtf8(CheckInfo(objectName).caption), parent);
  box->setObjectName(objectName);
  FCheckBoxes[objectName] = box;
  return box;
}

// Adds a caption row and then a row with a read-only edit and a "..." button. The new edit is
// returned through `edit`, so the caller's member is set here.
QWidget* TfOptions::AddFolderRow(QFormLayout* form, const char* caption, const char* editName, const char* buttonName,
                                 QLineEdit*& edit) {
  auto* row = new QWidget(form->parentWidget());
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  edit = new QLineEdit(row);
  edit->setObjectName(editName);
  edit->setReadOnly(true);  // chosen through the button only
  auto* button = new QToolButton(row);
  button->setObjectName(buttonName);
  button->setText("...");
  button->setToolTip("Select Directory");
  QLineEdit* target = edit;
  // Each button fills only its own row's edit, whose pointer the lambda holds.
  connect(button, &QToolButton::clicked, this, [this, target] { ChooseFolder(target); });
  h->addWidget(edit, 1);
  h->addWidget(button);
  form->addRow(new QLabel(caption, form->parentWidget()));
  form->addRow(row);
  return row;
}

QWidget* TfOptions::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  seSearchInterval = new QSpinBox(page);
  seSearchInterval->setObjectName("seSearchInterval");
  seSearchInterval->setRange(SearchIntervalMin, SearchIntervalMax);
  // Keys go to the spin box's inner line edit, so the filter and its Digits rule are registered on
  // that edit rather than on the spin box.
  seSearchInterval->findChild<QLineEdit*>()->installEventFilter(this);
  FKeyFilters[seSearchInterval->findChild<QLineEdit*>()] = TKeyFilter::Digits;
  form->addRow("Search interval (seconds)", seSearchInterval);
  AddFolderRow(form, "Main spool path", "eSpoolPath", "sbSpoolDir", eSpoolPath);
  // The main spool path is shown and saved but cannot be chosen here.
  eSpoolPath->setEnabled(false);
  AddFolderRow(form, "Jobs processing ", "eTempSpoolPath", "sbTSpoolDir", eTempSpoolPath);
  AddFolderRow(form, "Completed Jobs", "eArchiveSpoolPath", "sbASpoolDir", eArchiveSpoolPath);

  QGroupBox* limits = Group("Limit switches", page);
  auto* v = new QVBoxLayout(limits);
  v->addWidget(AddCheckBox("cbCheckLimitThenDrawing", limits));
  v->addWidget(AddCheckBox("cbCreateExceptionIfLimitsOn", limits));
  form->addRow(limits);
  for (const char* name : {"cbCreateDetailSendReport", "cbuseRealTimePriority", "cb100", "cbprepareDataBeforeSend",
                           "cbBeginSearchAfterLoad", "cbMinimazeInTheTray", "cbUseTestMode"})
    form->addRow(AddCheckBox(name, page));
  // The box is still created and registered, so its value loads and saves while hidden.
  FCheckBoxes["cbUseTestMode"]->setVisible(false);
  // Limit exceptions can be switched only while the limit check itself is on.
  connect(FCheckBoxes["cbCheckLimitThenDrawing"], &QCheckBox::toggled, this, &TfOptions::cbCheckLimitThenDrawingClick);
  return page;
}

QWidget* TfOptions::BuildPortPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  auto* heading = new QLabel("Please, enter the correct value!", page);
  heading->setObjectName("lHeading");
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  form->addRow(heading);
  AddNumberField(form, "eHardWarePointsPerMmXY");
  AddNumberField(form, "eHardWarePointsPerMmZ");
  AddNumberField(form, "ecMaxHomePulses")->setToolTip("Maximum quantity of pulses at HOME command");
  AddNumberField(form, "eBasePort");
  AddNumberField(form, "ePulseWidth");

  // Each box holds exactly two number fields in its own form.
  const struct {
    const char* caption;
    const char* fields[2];
  } groups[] = {{"Delays", {"eEnablesDelay", "eAuxDelay"}},
                {"Speeds for Jog screen", {"eJogXYDelay", "eJogZDelay"}}};
  for (const auto& group : groups) {
    QGroupBox* box = Group(group.caption, page);
    auto* inner = new QFormLayout(box);
    for (const char* name : group.fields) AddNumberField(inner, name);
    form->addRow(box);
  }

  QGroupBox* drivers = Group("Port access driver", page);
  drivers->setObjectName("rgPortAccess");
  auto* v = new QVBoxLayout(drivers);
  // Button ids 0 and 1 match the item order. ShowValues checks the button whose id is
  // values.portDriver, and rgPortAccessClick tests for id 1.
  rgPortAccess = new QButtonGroup(drivers);
  // The two back ends of this system, named for what they are.
  const char* items[] = {"Simulated machine (dll/io.so)",
                         "Parallel port through the Linux parallel-port driver (/dev/parportN)"};
  for (int i = 0; i < 2; ++i) {
    auto* radio = new QRadioButton(items[i], drivers);
    radio->setObjectName(QString("rgPortAccessItem%1").arg(i));
    rgPortAccess->addButton(radio, i);
    v->addWidget(radio);
  }
  v->addWidget(AddCheckBox("cbSoftMode", drivers));
  // The arguments are ignored; the handler reads checkedId itself.
  connect(rgPortAccess, &QButtonGroup::idToggled, this, [this](int, bool) { rgPortAccessClick(); });
  form->addRow(drivers);
  return page;
}

QWidget* TfOptions::BuildPinsPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  const struct {
    TPinGroup group;
    const char* name;
    const char* caption;
    int columns;
  } groups[] = {
      {TPinGroup::XYMove, "gbXY", "X and Y Move pins", 2},
      {TPinGroup::ZMove, "gbZ", "Z Move pins", 2},
      {TPinGroup::LimitEnable, "gbLimitEnable", "Enable and limit switch pins", 3},
  };
  // Boxes in their places on the page: X and Y side by side, Enable/Limit/Aux rows by axis.
  const TPinBox order[] = {TPinBox::StepX,  TPinBox::StepY,   TPinBox::DirectionX, TPinBox::DirectionY,
                           TPinBox::RegXY,  TPinBox::StepZ,   TPinBox::DirectionZ, TPinBox::RegZ,
                           TPinBox::EnableX, TPinBox::EnableY, TPinBox::EnableZ,    TPinBox::LimitX,
                           TPinBox::LimitY, TPinBox::LimitZ,  TPinBox::Aux1,       TPinBox::Aux2,
                           TPinBox::Aux3};
  // The order array is walked once per group, and only that group's boxes are kept. cell counts
  // the shown boxes, each taking two grid rows with the label above the combo. With 3 columns,
  // cell 3 goes to grid rows 2 and 3 in column 0.
  for (const auto& g : groups) {
    QGroupBox* box = Group(g.caption, page);
    box->setObjectName(g.name);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    int cell = 0;
    for (TPinBox pinBox : order) {
      // PinBoxTable and FPinCombos are both indexed by the enum value.
      const TPinBoxInfo& info = PinBoxTable[static_cast<std::size_t>(pinBox)];
      if (info.group != g.group) continue;
      auto* combo = new QComboBox(box);
      combo->setObjectName(info.objectName);
      combo->setMinimumContentsLength(3);
      auto* label = new QLabel(info.caption, box);
      label->setBuddy(combo);
      FPinCombos[static_cast<std::size_t>(pinBox)] = combo;
      // Every pin box, not only the register ones, reports its choice to cbRegXYChange.
      connect(combo, &QComboBox::currentIndexChanged, this, [this, pinBox](int index) { cbRegXYChange(pinBox, index); });
      // Hidden boxes are still registered and connected, so ShowPins fills them like the others.
      if (pinBox == TPinBox::RegXY || pinBox == TPinBox::RegZ) {
        // Kept for the stored settings; never shown.
        combo->setVisible(false);
        label->setVisible(false);
        continue;
      }
      const int row = cell / g.columns, column = cell % g.columns;
      grid->addWidget(label, row * 2, column);
      grid->addWidget(combo, row * 2 + 1, column);
      ++cell;
    }
    v->addWidget(box);
  }
  v->addWidget(new QLabel("Inverted pins", page));
  clbInvertedPins = new QListWidget(page);
  clbInvertedPins->setObjectName("clbInvertedPins");
  clbInvertedPins->setFlow(QListView::TopToBottom);
  clbInvertedPins->setWrapping(true);
  clbInvertedPins->setResizeMode(QListView::Adjust);
  clbInvertedPins->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  clbInvertedPins->installEventFilter(this);
  // The list is sized for six rows of one line plus 6 pixels each, with its frame and 4 pixels
  // spare.
  const int rowHeight = clbInvertedPins->fontMetrics().height() + 6;
  clbInvertedPins->setFixedHeight(rowHeight * 6 + 2 * clbInvertedPins->frameWidth() + 4);
  v->addWidget(clbInvertedPins);
  v->addStretch(1);
  return page;
}

QWidget* TfOptions::BuildRampPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  // This box enables the ramp panel and the Z ramp box through cbUseRumpClick.
  QCheckBox* useRump = AddCheckBox("cbUseRump", page);
  v->addWidget(useRump);
  pRump = new QFrame(page);
  pRump->setObjectName("pRump");
  static_cast<QFrame*>(pRump)->setFrameShape(QFrame::StyledPanel);
  auto* form = new QFormLayout(pRump);
  form->addRow(AddCheckBox("cbBeforeMoveZRampMode", pRump));
  AddNumberField(form, "eCountRampSteps");
  AddNumberField(form, "eRumpSegment");
  AddNumberField(form, "eRumpFactor");
  v->addWidget(pRump);
  v->addWidget(AddCheckBox("cbUseZRamp", page));
  auto* picture = new TRampPicture(page);
  picture->setObjectName("imgRamp");
  picture->setMaximumHeight(170);
  v->addWidget(picture);
  v->addStretch(1);
  connect(useRump, &QCheckBox::toggled, this, &TfOptions::cbUseRumpClick);
  return page;
}

QWidget* TfOptions::BuildCompensationsPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  form->addRow(AddCheckBox("cbUseBacklashCompensation", page));
  for (const char* name : {"ebc_X", "ebc_Y", "ebc_Z"}) AddNumberField(form, name);
  return page;
}

QWidget* TfOptions::BuildToolBar() {
  auto* bar = new QFrame(this);
  bar->setObjectName("tbMain");
  bar->setFixedHeight(36);
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(2, 2, 2, 2);
  // Makes an auto-raised tool button with the style's standard icon and its text beside it.
  const auto button = [bar](const char* name, const char* caption, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
  };
  tbOk = button("tbOk", "Ok", QStyle::SP_DialogOkButton);
  QToolButton* tbCancel = button("tbCancel", "Cancel", QStyle::SP_DialogCancelButton);
  QToolButton* tbReset = button("tbReset", "Reset settings", QStyle::SP_BrowserReload);
  tbReset->setToolTip("Reset all settings by default");
  auto* separator = new QFrame(bar);
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  h->addWidget(tbOk);
  h->addWidget(tbCancel);
  h->addWidget(separator);
  h->addWidget(tbReset);
  h->addStretch(1);
  connect(tbOk, &QToolButton::clicked, this, &TfOptions::tbOkClick);
  // Cancel closes without any check, and ShowOptions then saves nothing.
  connect(tbCancel, &QToolButton::clicked, this, &QDialog::reject);
  connect(tbReset, &QToolButton::clicked, this, &TfOptions::tbResetClick);
  return bar;
}

void TfOptions::LoadControls() { ShowValues(LoadOptionsValues(FConfig, FInvertedPins)); }

void TfOptions::ShowValues(const TOptionsValues& values) {
  // FValues is stored first: ShowPins draws from FValues.pins, and TakeValues starts from FValues.
  // at() throws if the values lack a name that has a control.
  FValues = values;
  for (const auto& [name, edit] : FNumberEdits) edit->setText(QString::fromStdString(values.numbers.at(name)));
  for (const auto& [name, box] : FCheckBoxes) box->setChecked(values.checks.at(name));
  seSearchInterval->setValue(SearchIntervalOf(values.searchInterval));
  eSpoolPath->setText(QString::fromStdString(values.spoolDir));
  eTempSpoolPath->setText(QString::fromStdString(values.tempSpoolDir));
  eArchiveSpoolPath->setText(QString::fromStdString(values.archiveSpoolDir));
  rgPortAccess->button(values.portDriver)->setChecked(true);
  ShowPins();
  // The list is rebuilt for pins 1 to InvertablePinCount; pin n takes its check state from
  // inverted[n-1].
  clbInvertedPins->clear();
  for (int pin = 1; pin <= InvertablePinCount; ++pin) {
    auto* item = new QListWidgetItem(QString::number(pin), clbInvertedPins);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(values.inverted[static_cast<std::size_t>(pin - 1)] ? Qt::Checked : Qt::Unchecked);
  }
  // The handlers are called directly because setChecked emits toggled only when the state changes.
  // Without these calls the enabled states could lag behind the loaded values.
  cbCheckLimitThenDrawingClick();
  cbUseRumpClick();
  rgPortAccessClick();
}

TOptionsValues TfOptions::TakeValues() const {
  // The copy of FValues carries over the pin choices, which cbRegXYChange already wrote into
  // FValues.pins.
  TOptionsValues values = FValues;
  for (const auto& [name, edit] : FNumberEdits) values.numbers[name] = edit->text().toStdString();
  for (const auto& [name, box] : FCheckBoxes) values.checks[name] = box->isChecked();
  // cleanText gives the number without any prefix or suffix.
  values.searchInterval = seSearchInterval->cleanText().toStdString();
  values.spoolDir = eSpoolPath->text().toStdString();
  values.tempSpoolDir = eTempSpoolPath->text().toStdString();
  values.archiveSpoolDir = eArchiveSpoolPath->text().toStdString();
  // checkedId is -1 when no button is checked; that case is stored as driver 0.
  values.portDriver = std::max(0, rgPortAccess->checkedId());
  for (int i = 0; i < clbInvertedPins->count() && i < InvertablePinCount; ++i)
    values.inverted[static_cast<std::size_t>(i)] = clbInvertedPins->item(i)->checkState() == Qt::Checked;
  return values;
}

void TfOptions::SaveControls() {
  // The spin box shows back the interval that SaveOptionsValues returns, before FConfig writes the
  // settings.
  const int interval = SaveOptionsValues(TakeValues(), FConfig, FInvertedPins);
  seSearchInterval->setValue(interval);
  FConfig.Save();
}

// Shows the pin choices as the model holds them: items, selection and colour of every box.
void TfOptions::ShowPins() {
  // clear, addItems and setCurrentIndex emit currentIndexChanged. The flag makes cbRegXYChange
  // ignore these signals, which would otherwise select again and call back into ShowPins.
  FShowingPins = true;
  for (const TPinBoxInfo& info : PinBoxTable) {
    QComboBox* combo = PinCombo(info.box);
    QStringList items;
    for (const std::string& item : FValues.pins.Items(info.box)) items << QString::fromStdString(item);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    // Items are replaced only when the model's list differs, so an unchanged box is not cleared.
    if (shown != items) {
      combo->clear();
      combo->addItems(items);
    }
    combo->setCurrentIndex(FValues.pins.Selected(info.box));
    Paint(combo, FValues.pins.Marked(info.box));
  }
  FShowingPins = false;
  // Ok stays disabled while the pin model rejects the current choices, so such choices cannot be
  // accepted.
  tbOk->setEnabled(FValues.pins.OkEnabled());
}

void TfOptions::cbRegXYChange(TPinBox box, int index) {
  if (FShowingPins) return;
  // One choice can change other boxes' items, selection or marking, so every box is redrawn.
  FValues.pins.Select(box, index);
  ShowPins();
}

void TfOptions::cbCheckLimitThenDrawingClick() {
  FCheckBoxes["cbCreateExceptionIfLimitsOn"]->setEnabled(FCheckBoxes["cbCheckLimitThenDrawing"]->isChecked());
}

void TfOptions::cbUseRumpClick() {
  const bool ramp = FCheckBoxes["cbUseRump"]->isChecked();
  pRump->setEnabled(ramp);
  FCheckBoxes["cbUseZRamp"]->setEnabled(ramp);
}

// Soft mode applies only to the parallel-port driver, id 1.
void TfOptions::rgPortAccessClick() { FCheckBoxes["cbSoftMode"]->setEnabled(rgPortAccess->checkedId() == 1); }

void TfOptions::tbOkClick() {
  const TOptionsValues values = TakeValues();
  // Folders are checked only once the numbers pass, so at most one problem is shown. The dialog
  // stays open after a warning.
  std::string problem = CheckNumberFields(values);
  if (problem.empty()) problem = CheckSpoolFolders(values);
  if (!problem.empty()) {
    UiServices().Warn(this, "Options", QString::fromStdString(problem));
    return;
  }
  accept();
}

void TfOptions::tbResetClick() {
  // Only Yes resets; No and Cancel return.
  if (UiServices().Ask(this, "Confirm", "Do you want reset all settings by default?",
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
    return;
  // The defaults go into the controls only: the settings object changes when the window is confirmed,
  // so Cancel keeps the machine on the settings it runs with.
  TManagerConfig defaults(FConfig.RootKey(), FConfig.KeyPath());
  ShowValues(LoadOptionsValues(defaults, FInvertedPins));
}

void TfOptions::ChooseFolder(QLineEdit* edit) {
  const QString folder = UiServices().ChooseFolder(this, "Select Directory", edit->text());
  // An empty result means the choice was cancelled, and the edit keeps its text.
  if (folder.isEmpty()) return;
  if (!QDir(folder).exists()) {
    if (UiServices().Ask(this, "Confirm", "The specified directory does not exist. Create it?",
                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return;
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing. The folder is then
    // tested again before it is accepted.
    std::filesystem::create_directories(folder.toStdString(), ec);
    if (ec || !QDir(folder).exists()) {
      UiServices().Warn(this, "Error", "Unable to create directory");
      return;
    }
  }
  // cleanPath normalises the text: "/data/jobs/" is stored as "/data/jobs".
  edit->setText(QDir::cleanPath(folder));
}

bool TfOptions::eventFilter(QObject* watched, QEvent* event) {
  // A 300-pixel-wide list gets cells 99 pixels wide, never less than 20. Returning false lets the
  // list handle the resize as well.
  if (watched == clbInvertedPins && event->type() == QEvent::Resize) {
    // Three columns of six rows.
    const int width = clbInvertedPins->contentsRect().width();
    clbInvertedPins->setGridSize(QSize(std::max(20, width / 3 - 1), clbInvertedPins->fontMetrics().height() + 6));
    return false;
  }
  // Only key presses on edits registered in FKeyFilters are filtered; all other events go to
  // QDialog.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto filter = FKeyFilters.find(watched);
  if (filter == FKeyFilters.end()) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const QString text = key->text();
  // Only typed characters are filtered; navigation keys, Enter, Esc and shortcuts pass.
  if (text.size() != 1 || (text[0].unicode() < 0x20 && text[0] != QChar('\b')) || text[0].unicode() == 0x7f)
    return false;
  auto* edit = static_cast<QLineEdit*>(watched);
  // An empty base port edit first gets the default address text, with the cursor at its start, so
  // FilterKey judges the key against that text.
  if (edit == FNumberEdits["eBasePort"] && edit->text().isEmpty()) {
    edit->setText(DefaultAddressText);
    edit->setCursorPosition(0);
  }
  // A character outside ASCII reaches FilterKey as '\x01' instead of a truncated byte.
  const char typed = text[0].unicode() < 0x80 ? static_cast<char>(text[0].unicode()) : '\x01';
  const TKeyVerdict verdict = FilterKey(filter->second, edit->text().toStdString(), typed);
  // A '\0' verdict swallows the key, beeping if asked. The same key passes to the edit unchanged.
  // Any other key is inserted in place of the typed one.
  if (verdict.key == '\0') {
    if (verdict.beep) UiServices().Beep();
    return true;
  }
  if (verdict.key == typed) return false;
  edit->insert(QString(QChar(verdict.key)));
  return true;
}

// Returns true only when the dialog was accepted and its values saved. After Cancel the settings
// object is left as it was.
bool ShowOptions(QWidget* mainWindow) {
  TfOptions dialog(*ManagerConfig, InvertedPinSet, mainWindow);
  dialog.LoadControls();
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.SaveControls();
  return true;
}

}  // namespace strovex
