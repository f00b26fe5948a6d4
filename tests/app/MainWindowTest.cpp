/*
 * Builds the main window headless and checks its name, caption and key preview, then its eleven
 * pages in order with their captions. A second test checks that command-line arguments preset the
 * open dialog's file name, which is empty when there are none.
 */
#include "app/MainWindow.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(MainWindowTest, TheMainWindowHasItsNameCaptionAndPagesInOrder) {
  HeadlessEnvironment env;
  auto tf = vornapp::BuildMainWindow({});
  EXPECT_EQ(tf->Name(), "F");
  EXPECT_EQ(tf->Caption(), "Vorn.exe");
  EXPECT_TRUE(tf->KeyPreview());
  const auto& pp = tf->Get<PageControl>("pp");
  // Row i pairs page i's name with its caption, so the order of rows must be the order of the
  // pages.
  const char* const expected[][2] = {
      {"UploadSheet", "Read SD"}, {"FilesAndDisplay", "Files"}, {"FileDetails", "Filters +files"},
      {"Display2", "Display"},    {"Trains", "Trains"},         {"Settings", "Settings"},
      {"dev", "Navigation"},      {"About", "About"},           {"ExportPage", "Export"},
      {"Results", "Results"},     {"Analysis", "Analysis"}};
  ASSERT_EQ(pp.PageCount(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(pp.Page(i)->Name(), expected[i][0]);
    EXPECT_EQ(pp.Page(i)->Caption(), expected[i][1]);
  }
  EXPECT_EQ(tf->Get<OpenDialog>("OpenDialog").FileName, "");
}

TEST(MainWindowTest, CommandLineArgumentsPresetTheOpenDialogJoinedByBlanks) {
  HeadlessEnvironment env;
  // Three arguments give three words with one blank between each, with no path separator added
  // between the folder and the name.
  auto tf = vornapp::BuildMainWindow({"/data/site", "one.VN1", "x"});
  EXPECT_EQ(tf->Get<OpenDialog>("OpenDialog").FileName, "/data/site one.VN1 x");
}

}  // namespace
