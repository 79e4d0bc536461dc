// The message box service: one box, made when first needed, owned by the
// main window, showing information with the title and text given.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot/datafiles.h"
#include "datafiles_support.h"

namespace {

using namespace testing_support;

// Stands for the main window; the box only passes its owner on.
class OwnedFiles : public Files {
 public:
  // The address of ownerTag serves as a distinct non-null value and is no real window. It may be
  // compared but must never be dereferenced as an IWindow.
  IWindow* owner = reinterpret_cast<IWindow*>(&ownerTag);

 protected:
  IWindow* messageOwner() override { return owner; }

 private:
  int ownerTag = 0;
};

// Both messages go through one box, so the test keeps the pointer from before the first and
// compares it after the last. The backend records each call in place of a window on the screen.
TEST(Diagnostic, ShowsAnInformationBoxOwnedByTheWindow) {
  std::vector<IWindow*> owners;
  std::vector<IMessageBox::Severity> severities;
  std::vector<Message> shown;
  IMessageBox::setBackend([&](IWindow* owner, const std::string& title, const std::string& text,
                              IMessageBox::Severity severity) {
    owners.push_back(owner);
    severities.push_back(severity);
    shown.push_back({title, text});
    return IMessageBox::enter;
  });
  OwnedFiles files;
  EXPECT_TRUE(files.setupMbox());
  IMessageBox* box = files.box();
  ASSERT_NE(box, nullptr);
  const char title[] = "Corvala";
  const char text[] = "An OS/2 PM Corvala  program.";
  files.diagnostic(title, text);
  files.diagnostic("File Save", "New file open failed");
  // The backend holds references to the vectors of this test, so it has to be removed before they
  // go out of scope; a later message would otherwise write to dead objects.
  IMessageBox::setBackend(nullptr);

  EXPECT_EQ(files.box(), box) << "the one box is reused";
  EXPECT_EQ(shown, (std::vector<Message>{{"Corvala", "An OS/2 PM Corvala  program."},
                                         {"File Save", "New file open failed"}}));
  EXPECT_EQ(owners, (std::vector<IWindow*>{files.owner, files.owner}));
  EXPECT_EQ(severities, (std::vector<IMessageBox::Severity>{IMessageBox::information, IMessageBox::information}));
  EXPECT_EQ(box->title(), "File Save") << "the last title stays set";
}

// Here setupMbox is not called first: box() is null until diagnostic makes the box itself, and
// that first message must already be shown, not lost in the setup.
TEST(Diagnostic, MakesTheBoxWhenFirstNeeded) {
  MessageLog log;
  Files files;
  EXPECT_EQ(files.box(), nullptr);
  files.diagnostic("Reading Data", "Out of Buffer Space");
  EXPECT_NE(files.box(), nullptr);
  EXPECT_EQ(log.shown, (std::vector<Message>{{"Reading Data", "Out of Buffer Space"}}));
}

}  // namespace
