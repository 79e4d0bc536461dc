// Private to the Qt window layer: what the windows, dialogs and the help
// window share. Program code never includes this; layer tests may.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/help.h"
#include "platform/pmwin.h"
#include "platform/window.h"

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
struct MenuItemRes;
struct AccelRes;
class QDialog;
class QMainWindow;
class IWindowPicture;

namespace layer {

// Creates the QApplication on first use (first thread only) and the parts
// of the layer that need it: the posted-message mailbox, the message box.
void ensureApplication();

QString qs(std::string_view utf8);
std::string utf8(const QString& text);
// A text of the program as shown: in the language chosen (translation.cpp).
QString shown(std::string_view english);
// A resource text for a menu item or a button, as shown: '~' marks the
// mnemonic.
QString mnemonicText(const char* text);
// Chooses the catalogue from the locale, once; Qt's own goes in once the
// application object is there.
void loadCatalogue();
void installQtCatalogue();
// Uses the catalogue of the first of wanted ("de") there is one for, or
// none (English); true when one was found. Tests choose one this way.
bool useCatalogue(const std::vector<std::string>& wanted);

// Window handles. Every window and every loaded dialog gets one; the
// registry may be asked from any thread.
HWND newHandle();
void registerWindow(HWND hwnd, IWindow* window);
void unregister(HWND hwnd);
bool isRegistered(HWND hwnd);
IWindow* lookup(HWND hwnd);  // null for a dialog or an unknown handle

// Posts a message to a window or a dialog from any thread; it is delivered
// on the first thread in the order posted. False for an unknown handle.
bool post(HWND hwnd, unsigned long msg, MPARAM mp1, MPARAM mp2);
// The key sequences of an accelerator: one, several for a key the desktop
// chooses, or none (a key unknown here, or one this desktop does not bind).
QList<QKeySequence> keysOf(const AccelRes& key);

// Runs task on the first thread, after what is already waiting in the
// mailbox. Callable from any thread; the hand over is one the thread checker
// can see (Qt's own queued calls are not).
void runOnFirstThread(std::function<void()> task);
// Internal message: the frame's picture has changed; copy it to the screen.
constexpr unsigned long WM_PICTURECHANGED = 0x0F01;

// Delivered by the mailbox to a dialog handle (dialog.cpp).
bool postToDialog(HWND dlg, unsigned long msg, MPARAM mp1, MPARAM mp2);
// The dialog window of a loaded dialog, or null.
QDialog* dialogWidget(HWND dlg);

// Starts turning the mouse and key events of a window's widget into
// messages for its handlers (input.cpp); once is enough.
void watchInput(IWindow::Impl* impl);

// Help windows of a frame: hidden when the frame closes.
void hideHelpWindowsOf(HWND frame);

// A window's remembered size and place under group: put back on the widget
// before it is first shown (false when nothing usable is remembered), and
// kept when it goes away.
bool restoreWindowPlace(QWidget* w, const QString& group, bool withPosition);
void keepWindowPlace(const QWidget* w, const QString& group, bool withPosition);
// The folder a file dialog for name starts in, and the folder to remember
// once a name has been chosen.
QString fileDialogFolder(const std::string& name);
void keepFileDialogFolder(const std::string& chosen);

}  // namespace layer

struct IWindow::Impl {
  Impl();
  virtual ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  IWindow* self = nullptr;
  HWND hwnd = 0;
  unsigned long id = 0;
  QPointer<QWidget> widget;

  // The picture this window shows (a frame's client); null for none.
  std::shared_ptr<IWindowPicture> picture;

  std::vector<ICommandHandler*> commandHandlers;
  std::vector<IPaintHandler*> paintHandlers;
  std::vector<IHelpHandler*> helpHandlers;
  std::vector<IDropHandler*> dropHandlers;
  std::vector<IMouseHandler*> mouseHandlers;
  std::vector<IKeyboardHandler*> keyboardHandlers;
  QPointer<QObject> input;       // turns the widget's mouse and key events into messages (input.cpp)
  QPointer<QWidget> trackRect;   // the rubber band, while there is one

  void setSize(int w, int h);
  ISize size() const;

  // Commands, last attached handler first; true when one handled it.
  bool dispatchCommand(unsigned long commandId, unsigned short source);
  // Dropped files, last attached handler first; true when one took them.
  bool dispatchDrop(const std::vector<IString>& files, bool withModifier);
  // Mouse and key messages, last attached handler first; true when one took it.
  bool dispatchMouse(unsigned long msg, MPARAM mp1, MPARAM mp2);
  bool dispatchKey(MPARAM mp1, MPARAM mp2);
  // A real paint event: coalesced, then delivered to the paint handlers.
  void schedulePaint();
  void dispatchPaint();
  void removeHandler(IHandler* handler);

  // What the window says it shows, for assistive technology (accessible.cpp).
  std::function<std::string()> describe;
  std::string description;
  // Takes the description again; says so to assistive technology when it changed.
  void refreshDescription();

  virtual IPresSpaceHandle presSpace() const { return {}; }
  virtual void posted(unsigned long msg, MPARAM mp1, MPARAM mp2);
  virtual void show(bool visible);
  virtual void setFocus();

 private:
  std::atomic<std::uint64_t> size_{0};
  bool paintPending_ = false;
};

namespace layer {

struct FrameImpl : IWindow::Impl {
  FrameImpl(unsigned long resourceId, IWindow::Style style, std::shared_ptr<IWindowPicture> shown);
  ~FrameImpl() override;

  IWindow::Style style;
  QMainWindow* frame = nullptr;  // owned through widget
  std::shared_ptr<IWindowPicture> raster;  // null: the frame shows no picture
  std::shared_ptr<std::atomic<bool>> pictureUpdatePending;
  HWND clientHwnd = 0;
  bool sized = false;
  bool wantsFocus = false;
  bool closed = false;

  struct MenuItem {
    unsigned long id;
    QPointer<QAction> action;
    bool command;  // false for a submenu
  };
  std::vector<MenuItem> menuItems;

  void init();
  void buildMenuBar(unsigned long resourceId);
  void clearMenuBar();
  void setClient(IWindow* client);
  void onClosed();
  void onShown();
  bool remembersPlace() const;
  QString placeGroup() const;

  IPresSpaceHandle presSpace() const override;
  void posted(unsigned long msg, MPARAM mp1, MPARAM mp2) override;
  void show(bool visible) override;
  void setFocus() override;
};

// A menu item of the frame's menu bar, and the menu of one of its submenus.
void addCommand(FrameImpl* f, QMenu* menu, QMenuBar* bar, const MenuItemRes& item);
QMenu* submenuOf(FrameImpl* f, unsigned long submenuId);

FrameImpl* frameImpl(IWindow* window);
FrameImpl* frameImpl(HWND hwnd);

// The frame IApplication::run() waits for: the first frame built while no
// other is the main one.
FrameImpl* mainFrame();
void setMainFrame(FrameImpl* frame);
void mainFrameClosed();

}  // namespace layer
