// The column dialog on its own, owned by no window.
#include <gtest/gtest.h>

#include "app_support.h"
#include "app/dialog.h"
#include "platform/pmwin.h"
#include "app/resources.h"

namespace {

using namespace apptest;

// Runs the modal dialog with a scripted person in place of a user: each test sets inDialog, which
// clicks and presses while Dialog is up, then checks the return value, the handed-back pointer and
// the global ButtonState. That table outlives a test, so both SetUp and TearDown put it back to
// item 0 on and the rest off.
class ColumnDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installResources();
    seam::install(&person);
    for (auto& s : ButtonState) s = 0;
    ButtonState[0] = 1;
  }
  void TearDown() override {
    // The person is a member and dies with the fixture, so the seam must let go of it first.
    seam::install(nullptr);
    for (auto& s : ButtonState) s = 0;
    ButtonState[0] = 1;
  }
  Person person;
};

TEST_F(ColumnDialogTest, AMissingTemplateGivesFalseAndTouchesNothing) {
  // Starting from a non-null pointer makes any write to it show, even one of null.
  unsigned short marker = 7;
  unsigned short* p = &marker;
  EXPECT_FALSE(Dialog(0, 999, &p));
  EXPECT_EQ(p, &marker);
  EXPECT_EQ(ButtonState[0], 1);
  EXPECT_TRUE(person.dialogTemplates.empty());
}

TEST_F(ColumnDialogTest, OkHandsBackTheTableWithTheShownStates) {
  person.inDialog = [](HWND dlg, unsigned long) {
    seam::click(dlg, ID_FIRSTCHECK + 3);
    seam::press(dlg, DID_OK);
  };
  unsigned short* p = nullptr;
  ASSERT_TRUE(Dialog(0, DLG_COLUMNS, &p));
  // The caller gets the table itself, not a copy.
  EXPECT_EQ(p, ButtonState);
  EXPECT_EQ(ButtonState[0], 1);
  EXPECT_EQ(ButtonState[3], 1);
}

TEST_F(ColumnDialogTest, EveryOtherWayOutGivesFalseAndKeepsTheStates) {
  using End = void (*)(HWND);
  const End ends[] = {[](HWND d) { seam::press(d, DID_CANCEL); }, [](HWND d) { seam::closeDialog(d); }};
  for (End end : ends) {
    person.inDialog = [end](HWND dlg, unsigned long) {
      // Shown states become 0 and 1 for the first two items; the stored 1 and 0 must survive,
      // which also gives the second round the same start.
      seam::click(dlg, ID_FIRSTCHECK);
      seam::click(dlg, ID_FIRSTCHECK + 1);
      end(dlg);
    };
    unsigned short* p = nullptr;
    EXPECT_FALSE(Dialog(0, DLG_COLUMNS, &p));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(ButtonState[0], 1);
    EXPECT_EQ(ButtonState[1], 0);
  }
}

TEST_F(ColumnDialogTest, HelpWithoutAHelpWindowKeepsTheDialogUp) {
  setColumnHelp(nullptr);
  person.inDialog = [](HWND dlg, unsigned long) {
    seam::press(dlg, ID_HELPBUTTON);
    // This click can only reach the table if the help button left the dialog open.
    seam::click(dlg, ID_FIRSTCHECK + 11);
    seam::press(dlg, DID_OK);
  };
  unsigned short* p = nullptr;
  ASSERT_TRUE(Dialog(0, DLG_COLUMNS, &p));
  EXPECT_EQ(ButtonState[11], 1);
  EXPECT_TRUE(person.help.empty());
}

TEST_F(ColumnDialogTest, ABoxClickKeepsTheStateTheBoxShows) {
  // The dialog procedure confirms what the auto check box toggled to.
  person.inDialog = [](HWND dlg, unsigned long) {
    // Item 6 goes 0 to 1, item 0 goes 1, 0, 1; a second toggle by the procedure would leave item 6
    // at 0.
    seam::click(dlg, ID_FIRSTCHECK + 6);
    seam::click(dlg, ID_FIRSTCHECK);
    seam::click(dlg, ID_FIRSTCHECK);
    seam::press(dlg, DID_OK);
  };
  unsigned short* p = nullptr;
  ASSERT_TRUE(Dialog(0, DLG_COLUMNS, &p));
  const unsigned short expected[15] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ButtonState[i], expected[i]) << "item " << i;
}

}  // namespace
