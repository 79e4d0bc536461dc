// What the layer tests share: a resource bundle of their own, a recording
// responder, and waiting for the event loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pmwin.h"
#include "platform/qt/layer.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "platform/window.h"

namespace layertest {

// The bundle files its menu, accelerator table and icon under this one number. FRAME_ID + 1 has a
// help entry there but none of the other three.
constexpr unsigned long FRAME_ID = 300;
constexpr unsigned long DLG_ID = 400;
constexpr unsigned long HELP_TABLE = 7000;

// Commands of the test menu.
enum : unsigned long {
  // SUB_SHARED is the id of two submenus, View and Help, so it does not pick out one of them; the
  // CMD_ values are each used by one menu item.
  CMD_OPEN = 501, CMD_SAVE = 502, CMD_QUIT = 503, CMD_ZOOM = 504, CMD_ABOUT = 505,
  CMD_GREYED = 506, SUB_SHARED = 550, SUB_FILE = 551, SUB_DEEP = 552, CMD_DEEP = 507
};

// Items of the test dialog.
enum : unsigned long {
  ID_OK = 1, ID_CANCEL = 2, ID_HELPBTN = 620, ID_LABEL = 610, ID_BOX1 = 601, ID_BOX2 = 602,
  ID_BOX3 = 603
};

// Built on the first call and kept until the program ends, so the pointer that LayerTest installs
// stays good through every test. It is const because all tests share it: a change for one would
// show in the others.
inline const ResourceBundle& testBundle() {
  static const ResourceBundle b = [] {
    ResourceBundle r;
    MenuRes m;
    m.id = FRAME_ID;
    // A tilde stands before the mnemonic letter, as in PM resources. "Save & ~Close" also holds a
    // plain ampersand, which Qt would read as its own mnemonic mark if it were handed over
    // unchanged.
    m.items = {
        {"~File", SUB_FILE,
         {{"~Open...", CMD_OPEN, {}},
          {"Save & ~Close", CMD_SAVE, {}},
          {nullptr, 65535, {}, true, true},
          {"~Quit", CMD_QUIT, {}}}},
        {"~View", SUB_SHARED,
         {{"~Zoom", CMD_ZOOM, {}},
          {"~Greyed", CMD_GREYED, {}, false, true},
          {"~More", SUB_DEEP, {{"~Deep item", CMD_DEEP, {}}}}}},
        {"~Help", SUB_SHARED, {{"~About", CMD_ABOUT, {}}}},
    };
    r.menus.push_back(m);

    AccelTableRes a;
    a.id = FRAME_ID;
    // Both keys send commands that also stand in the menu, so a handler can't tell from the
    // command alone which way it came.
    a.keys = {{VK_F1, true, CMD_ABOUT}, {VK_F3, true, CMD_QUIT}};
    r.accelerators.push_back(a);

    DialogRes d;
    d.id = DLG_ID;
    // The first item is the dialog's own frame and carries the dialog's id; the controls follow.
    // The numbers are x, y, width and height with y counted upwards, so the label at 70 stands
    // above the boxes at 56 and 46, and the buttons at 5 are at the bottom.
    d.items = {
        {DlgItemRes::frame, "Test Dialog", DLG_ID, 20, 10, 120, 80,
         DS_VISIBLE | DS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU},
        {DlgItemRes::pushButton, "OK", ID_OK, 5, 5, 32, 14, DS_VISIBLE | DS_TABSTOP | DS_DEFAULT, 0},
        {DlgItemRes::pushButton, "Cancel", ID_CANCEL, 45, 5, 32, 14, DS_VISIBLE | DS_TABSTOP, 0},
        {DlgItemRes::pushButton, "~Help", ID_HELPBTN, 85, 5, 30, 14, DS_VISIBLE | DS_TABSTOP, 0},
        {DlgItemRes::staticText, "Pick some", ID_LABEL, 6, 70, 100, 8, DS_VISIBLE | DS_TEXT, 0},
        {DlgItemRes::autoCheckBox, " 1", ID_BOX1, 6, 56, 40, 10, DS_VISIBLE | DS_GROUP, 0},
        {DlgItemRes::autoCheckBox, " 2", ID_BOX2, 6, 46, 40, 10, DS_VISIBLE | DS_GROUP, 0},
        {DlgItemRes::autoCheckBox, "3", ID_BOX3, 60, 46, 40, 10, DS_VISIBLE | DS_GROUP, 0},
    };
    r.dialogs.push_back(d);

    r.strings = {{11, "Test Open File"}, {12, "Test Help Title"}};

    HelpTableRes h;
    h.id = HELP_TABLE;
    // The higher window id comes first, so a search that relied on ascending ids would go wrong
    // here.
    h.entries = {{FRAME_ID + 1, 0xFFFF0000u | 7002u, 31}, {FRAME_ID, 0xFFFF0000u | 7001u, 30}};
    r.helpTables.push_back(h);

    IconRes icon;
    icon.id = FRAME_ID;
    icon.width = icon.height = 4;
    // The count must be width times height: 4 by 4 gives 16 pixels, all opaque green.
    icon.argb.assign(16, 0xFF00FF00u);
    r.icons.push_back(icon);
    return r;
  }();
  return b;
}

// Runs the event loop until pred holds or the time is up.
inline bool waitUntil(const std::function<bool()>& pred, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the clock, so one that holds already returns true without
  // running any events.
  while (!pred()) {
    if (clock.elapsed() > ms) return false;
    // Each round runs a short loop of 5 ms, in which paints, timers and calls queued by other
    // threads get their turn. A plain sleep would hold them up, and the condition might never come
    // true.
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

// Lets queued work run for a while.
inline void settle(int ms = 50) {
  // Runs for the full time, as there is no condition to end it. It suits checks that something did
  // not happen, where waitUntil has nothing to wait for.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Reaches behind the public interface to the Qt widget, so that tests can send it events and
// measure it in Qt's own coordinates.
inline QWidget* widgetOf(const IWindow& w) { return w.impl()->widget.data(); }

// Records what the layer asks of a person, answering from set replies.
class Recorder : public seam::Responder {
 public:
  struct Box { std::string title, text; };
  struct FileAsk { std::string title, initial; bool save; };
  struct Help { unsigned long panel; std::string title, heading, text; };

  std::vector<Box> boxes;
  std::vector<FileAsk> fileAsks;
  // Left empty, it answers as a person who cancels.
  std::optional<std::string> fileReply;
  std::vector<std::string> replaceAsks;
  bool replaceReply = true;
  std::vector<std::pair<HWND, unsigned long>> shown;
  std::function<void(HWND)> onDialog;
  std::vector<Help> help;

  void messageBox(const std::string& title, const std::string& text) override {
    boxes.push_back({title, text});
  }
  std::optional<std::string> fileDialog(const std::string& title, const std::string& initial,
                                        bool save) override {
    fileAsks.push_back({title, initial, save});
    return fileReply;
  }
  bool confirmReplace(const std::string& name) override {
    replaceAsks.push_back(name);
    return replaceReply;
  }
  void dialogShown(HWND dlg, unsigned long templateId) override {
    shown.emplace_back(dlg, templateId);
    // Called after the entry is made, so the callback can already find its dialog in shown.
    if (onDialog) onDialog(dlg);
  }
  void helpShown(unsigned long panel, const std::string& title) override {
    help.push_back({panel, title, "", ""});
  }
  void helpPage(unsigned long panel, const std::string& heading, const std::string& text) override {
    // A page fills in the latest help entry and only if the panel is the same; a page for another
    // panel is dropped, not stored under the wrong title.
    if (!help.empty() && help.back().panel == panel) {
      help.back().heading = heading;
      help.back().text = text;
    }
  }
};

// Installs the test bundle and, when asked, a recorder; takes both away after.
class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The result is dropped; the call is made for its effect, before a test makes its first
    // window.
    IApplication::current();
    ResourceBundle::install(&testBundle());
  }
  void TearDown() override {
    // The recorder is a member of this fixture and dies with it, so the seam must let go of its
    // address first. This does no harm when answer was not called.
    seam::install(nullptr);
    ResourceBundle::install(nullptr);
  }
  // Tests opt in by calling this before they open anything. Without it no responder is installed,
  // and the dialogs come up as real Qt widgets.
  Recorder& answer() {
    seam::install(&recorder);
    return recorder;
  }
  Recorder recorder;
};

}  // namespace layertest
