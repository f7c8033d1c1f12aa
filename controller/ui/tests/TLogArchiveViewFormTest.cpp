/*
 * Tests for the report-archive viewer on one log whose folder holds two readable old files and one
 * damaged one. Each test gets a fresh folder, named after the test, under the directory given by
 * STROVEX_TEST_TMP. It builds a log object rooted there and a viewer form on that single log. The
 * tests then select tree items and check the text pane, the item fonts and the errors recorded by
 * the test UI services. The old files are written as .LOG but are expected under .pak names.
 */
#include "controller/ui/TLogArchiveViewForm.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controller/LogArchive.h"
#include "controller/TArchiveLog.h"
#include "foundation/tests/TestUiServices.h"

namespace strovex {
namespace {

namespace fs = std::filesystem;

// This is registered during static initialisation, so gtest sets it up before any test builds a
// widget.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

class TLogArchiveViewFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test keeps the tests from seeing each other's files.
    folder = fs::path(std::getenv("STROVEX_TEST_TMP")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder / "LOG");
    WriteOld("log000101.LOG", "first day\r\n");
    WriteOld("log000102.LOG", "second day\r\n");
    WriteOld("log000103.pak", "not an archive");  // damaged: listed, but cannot be read
    log = std::make_unique<TArchiveLog>("log", 1, "Manager reports", folder.string() + "/");
    form = std::make_unique<TLogArchiveViewForm>(nullptr, std::vector<TArchiveLog*>{log.get()});
  }
  void WriteOld(const std::string& name, const std::string& text) {
    const fs::path path = folder / "LOG" / name;
    std::ofstream(path, std::ios::binary) << text;
    // Backdated by 50 hours so these files are older than the log's current file, which the tree
    // lists first.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(50));
  }
  // Children follow the order checked below: 0 is today's file, 1 is log000103.pak, 2 is
  // log000102.pak, 3 is log000101.pak.
  QTreeWidgetItem* Child(int i) { return form->Tree()->topLevelItem(0)->child(i); }

  TTestUiServices services;
  fs::path folder;
  std::unique_ptr<TArchiveLog> log;
  std::unique_ptr<TLogArchiveViewForm> form;
};

TEST_F(TLogArchiveViewFormTest, TreeListsPlainFilesThenArchivesNewestFirst) {
  EXPECT_EQ(form->windowTitle(), "View reports");
  ASSERT_EQ(form->Tree()->topLevelItemCount(), 1);
  QTreeWidgetItem* top = form->Tree()->topLevelItem(0);
  EXPECT_EQ(top->text(0), "Manager reports");
  // Today's entry is named after whatever file the log currently writes to.
  const QString today = QString::fromStdString(fs::path(log->FileName()).filename().string());
  QStringList names;
  for (int i = 0; i < top->childCount(); ++i) names << top->child(i)->text(0);
  EXPECT_EQ(names, QStringList({today, "log000103.pak", "log000102.pak", "log000101.pak"}));
}

TEST_F(TLogArchiveViewFormTest, OpensPackedAndPlainFiles) {
  // The CRLF written into log000102 comes back as a plain newline in the pane.
  form->Tree()->setCurrentItem(Child(2));
  EXPECT_EQ(form->Text()->toPlainText(), "second day\n");
  EXPECT_TRUE(Child(2)->font(0).bold());
  EXPECT_TRUE(Child(2)->font(0).underline());

  form->Tree()->setCurrentItem(Child(0));
  // Opening another entry takes the bold mark from the previous one.
  EXPECT_FALSE(Child(2)->font(0).bold());
  const QString text = form->Text()->toPlainText();
  EXPECT_TRUE(text.contains("Start Log Service"));
  EXPECT_TRUE(text.contains("*** \"Manager reports\" ***"));

  form->Tree()->setCurrentItem(form->Tree()->topLevelItem(0));  // the log itself: pane unchanged
  EXPECT_EQ(form->Text()->toPlainText(), text);
  EXPECT_TRUE(services.errors.isEmpty());
}

TEST_F(TLogArchiveViewFormTest, DamagedArchiveShowsAnErrorAndKeepsTheText) {
  // A readable file is opened first so the pane holds text that the failure must leave alone.
  form->Tree()->setCurrentItem(Child(3));
  ASSERT_EQ(form->Text()->toPlainText(), "first day\n");
  form->Tree()->setCurrentItem(Child(1));
  ASSERT_EQ(services.errors.size(), 1);
  EXPECT_EQ(form->Text()->toPlainText(), "first day\n");
  SaveScreenshot(form.get(), "view-reports");
}

TEST_F(TLogArchiveViewFormTest, EscapeCloses) {
  form->show();
  form->Tree()->setFocus();
  // Escape rejects the dialog rather than accepting it.
  QTest::keyClick(form->Tree(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST(TLogArchiveViewFormEmpty, NoLogIsRefused) {
  try {
    // A viewer with no log at all is refused by its constructor with EArchiveLog.
    TLogArchiveViewForm form(nullptr, {});
    FAIL() << "created";
  } catch (const EArchiveLog& e) {
    EXPECT_STREQ(e.what(), "Неверное кол-во входных параметров (TLogArchiveViewForm.Create)");
  }
}

}  // namespace
}  // namespace strovex
