// Windows, events and handlers of the layer. Qt-free declarations; the Qt
// implementation lives in platform/qt. Every window belongs to the first
// thread except where a member says it may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpi.h"
#include "platform/pmtypes.h"
#include "platform/pmwin.h"

class IWindowPicture;

class IWindow {
 public:
  using Style = unsigned long;
  struct Impl;  // layer-private

  virtual ~IWindow();
  IWindow(const IWindow&) = delete;
  IWindow& operator=(const IWindow&) = delete;

  HWND handle() const;
  unsigned long id() const;
  IWindow& show(bool visible = true);
  IWindow& setFocus();
  // Size in pixels. Safe to call from any thread.
  ISize size() const;
  // How many pictures a second the screen the window is on shows (60
  // where it does not say). Call it on the first thread.
  double refreshRate() const;

  // A presentation space covering this window. The caller may draw on it from
  // any thread until it hands it back. What is drawn reaches the screen without
  // the program's paint handler being called.
  IPresSpaceHandle presSpace() const;
  void releasePresSpace(IPresSpaceHandle hps) const;

  // A rubber band over what the window shows, between two corners in
  // window pixels (origin lower left); an empty rectangle takes it away.
  // Draws nothing into the presentation space.
  void showTrackRect(const IRectangle& rect);

  // What assistive technology (a screen reader) calls this window, and what
  // it says the window shows: describe is asked again each time the
  // window's picture has changed (after every drawing pass). First thread.
  IWindow& setAccessibleName(const IString& name);
  IWindow& setDescriptionSource(std::function<std::string()> describe);
  // The description as it was last taken.
  std::string accessibleDescription() const;

  static IWindow* desktopWindow();
  // The window with that handle, or null.
  static IWindow* windowWithHandle(HWND hwnd);

  Impl* impl() const { return impl_.get(); }

 protected:
  explicit IWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

class IEvent {
 public:
  IEvent(IWindow* window, unsigned long eventId, MPARAM p1 = nullptr, MPARAM p2 = nullptr)
      : window_(window), id_(eventId), p1_(p1), p2_(p2) {}
  virtual ~IEvent() = default;
  IWindow* window() const { return window_; }
  unsigned long eventId() const { return id_; }
  MPARAM parameter1() const { return p1_; }
  MPARAM parameter2() const { return p2_; }
  IEvent& setResult(unsigned long result) {
    result_ = result;
    return *this;
  }
  unsigned long result() const { return result_; }

 private:
  IWindow* window_;
  unsigned long id_;
  MPARAM p1_;
  MPARAM p2_;
  unsigned long result_ = 0;
};

// A menu or accelerator command; the command identifier is the low 16 bits of
// the first parameter.
class ICommandEvent : public IEvent {
 public:
  using IEvent::IEvent;
  unsigned short commandId() const {
    return static_cast<unsigned short>(reinterpret_cast<std::uintptr_t>(parameter1()) & 0xFFFF);
  }
};

class IPaintEvent : public IEvent {
 public:
  using IEvent::IEvent;
};

class IHandler {
 public:
  virtual ~IHandler();
  IHandler() = default;
  IHandler(const IHandler&) = delete;
  IHandler& operator=(const IHandler&) = delete;
  // Stops handling events of every window it handles.
  void stopHandlingEvents();

 protected:
  void attach(IWindow* window);
  void detach(IWindow* window);

 private:
  friend struct IWindow::Impl;  // forgets the window when the window goes first
  IWindow* window_ = nullptr;   // one window at a time; attaching again moves it
};

// Receives the menu and accelerator commands of the windows it handles.
class ICommandHandler : public IHandler {
 public:
  ICommandHandler& handleEventsFor(IWindow* window);
  ICommandHandler& stopHandlingEventsFor(IWindow* window);
  // Called on the first thread; true ends the command, false passes it on.
  virtual bool command(ICommandEvent& event) = 0;
};

// Receives the real paint events (first show, resize, exposure) of a window.
class IPaintHandler : public IHandler {
 public:
  IPaintHandler& handleEventsFor(IWindow* window);
  IPaintHandler& stopHandlingEventsFor(IWindow* window);
  virtual bool paintWindow(IPaintEvent& event) = 0;
};

// Files let go over a window, dragged there from the desktop.
class IDropEvent : public IEvent {
 public:
  IDropEvent(IWindow* window, std::vector<IString> files, bool withModifier)
      : IEvent(window, 0x0F02), files_(std::move(files)), modifier_(withModifier) {}
  // Local file names, in the order the desktop gave them.
  const std::vector<IString>& files() const { return files_; }
  // Ctrl or Shift was held as they were let go.
  bool withModifier() const { return modifier_; }

 private:
  std::vector<IString> files_;
  bool modifier_;
};

// Receives files dropped on the windows it handles; a window takes drops of
// local files only while it has such a handler.
class IDropHandler : public IHandler {
 public:
  IDropHandler& handleEventsFor(IWindow* window);
  IDropHandler& stopHandlingEventsFor(IWindow* window);
  // Called on the first thread soon after the drop has ended; true takes the
  // files, false passes them on.
  virtual bool filesDropped(IDropEvent& event) = 0;
};

// A mouse message (WM_MOUSEMOVE, WM_BUTTON1DOWN ..., WM_MOUSEWHEEL,
// WM_MOUSELEAVE) with its parameters read out.
class IMouseEvent : public IEvent {
 public:
  using IEvent::IEvent;
  // Window pixels, origin lower left, y up; outside the window while a
  // button is held and the pointer has left it.
  POINTL position() const {
    return {static_cast<std::int16_t>(SHORT1FROMMP(parameter1())), static_cast<std::int16_t>(SHORT2FROMMP(parameter1()))};
  }
  bool isShiftKeyDown() const { return (SHORT2FROMMP(parameter2()) & KC_SHIFT) != 0; }
  bool isCtrlKeyDown() const { return (SHORT2FROMMP(parameter2()) & KC_CTRL) != 0; }
  // WM_MOUSEWHEEL: 120 a notch, positive away from the user.
  int wheelDelta() const { return static_cast<std::int16_t>(SHORT1FROMMP(parameter2())); }
};

// Receives the mouse messages of the windows it handles; a window reports
// pointer moves without a button held only while it has such a handler.
class IMouseHandler : public IHandler {
 public:
  IMouseHandler& handleEventsFor(IWindow* window);
  IMouseHandler& stopHandlingEventsFor(IWindow* window);
  // Called on the first thread; true ends the message, false passes it on.
  virtual bool mouse(IMouseEvent& event) = 0;
};

// A WM_CHAR message with its parameters read out.
class IKeyboardEvent : public IEvent {
 public:
  using IEvent::IEvent;
  unsigned short flags() const { return SHORT1FROMMP(parameter1()); }
  bool isVirtual() const { return (flags() & KC_VIRTUALKEY) != 0; }
  bool isCharacter() const { return (flags() & KC_CHAR) != 0; }
  bool isShiftDown() const { return (flags() & KC_SHIFT) != 0; }
  bool isCtrlDown() const { return (flags() & KC_CTRL) != 0; }
  bool isAltDown() const { return (flags() & KC_ALT) != 0; }
  unsigned short virtualKey() const { return SHORT2FROMMP(parameter2()); }
  unsigned short character() const { return SHORT1FROMMP(parameter2()); }
};

// Receives the keys pressed while a window it handles has the focus; such a
// window takes the focus when clicked.
class IKeyboardHandler : public IHandler {
 public:
  IKeyboardHandler& handleEventsFor(IWindow* window);
  IKeyboardHandler& stopHandlingEventsFor(IWindow* window);
  // Called on the first thread; true ends the message, false passes it on.
  virtual bool key(IKeyboardEvent& event) = 0;
};

class IFrameWindow : public IWindow {
 public:
  // Frame style flags; a style is their bitwise or.
  static constexpr Style titleBar = 0x0001;
  static constexpr Style systemMenu = 0x0002;
  static constexpr Style sizingBorder = 0x0004;
  static constexpr Style minimizeButton = 0x0008;
  static constexpr Style maximizeButton = 0x0010;
  static constexpr Style accelerator = 0x0020;   // takes up accelerator table <id>
  static constexpr Style windowIcon = 0x0040;     // takes up icon <id>
  static constexpr Style shellPosition = 0x0080;  // first size and place chosen by the layer
  static constexpr Style dialogBorder = 0x0100;
  static constexpr Style defaultStyle =
      titleBar | systemMenu | sizingBorder | minimizeButton | maximizeButton | shellPosition;

  // With a picture, the frame shows it in its client, sized to the client,
  // and hands it out as its presentation space (presSpace()).
  IFrameWindow(unsigned long resourceId, Style style = defaultStyle,
               std::shared_ptr<IWindowPicture> picture = nullptr);
  ~IFrameWindow() override;

  IFrameWindow& setClient(IWindow* client);
  IWindow* client() const;
  IFrameWindow& setTitle(const IString& title);
  IString title() const;
};

// A plain child window; in our program the client of the main frame.
class ICanvas : public IWindow {
 public:
  static constexpr Style defaultStyle = 0;
  ICanvas(unsigned long windowId, IWindow* parent, IWindow* owner,
          const IRectangle& initial = IRectangle(), Style style = defaultStyle);
  ~ICanvas() override;
};

class IMenu {
 public:
  virtual ~IMenu() = default;
  IMenu& checkItem(unsigned long itemId, bool check = true);
  IMenu& uncheckItem(unsigned long itemId) { return checkItem(itemId, false); }
  bool isItemChecked(unsigned long itemId) const;
  IMenu& enableItem(unsigned long itemId, bool enable = true);
  bool isItemEnabled(unsigned long itemId) const;
  // Items made while the program runs: appended to the submenu intoSubmenuId
  // ('~' marks the mnemonic, "~~" is a tilde of the text), and taken out again
  // by their identifier.
  IMenu& addText(unsigned long newItemId, const IString& text, unsigned long intoSubmenuId);
  IMenu& addSeparator(unsigned long newItemId, unsigned long intoSubmenuId);
  IMenu& deleteItem(unsigned long itemId);
  // The item's text as shown, '~' before the mnemonic; empty for none.
  IString itemText(unsigned long itemId) const;

 protected:
  IWindow* menuOwner_ = nullptr;
  HWND menuOwnerHandle_ = 0;  // a menu outliving its frame does nothing
};

// The menu bar of a frame, built from a menu template resource (no template:
// an empty bar). Destroying it takes the menu off the frame.
class IMenuBar : public IMenu {
 public:
  IMenuBar(unsigned long resourceId, IFrameWindow* owner);
  ~IMenuBar() override;
  IMenuBar(const IMenuBar&) = delete;
  IMenuBar& operator=(const IMenuBar&) = delete;
};

class IApplication {
 public:
  static IApplication& current();
  // The program's command line, for the window system's own options
  // (-display, -style, ...); call before anything else of the layer. Both
  // must live as long as the program.
  static void setArguments(int& argc, char** argv);
  // Shows the texts in the language the locale asks for (LANGUAGE, LC_ALL,
  // LC_MESSAGES, LANG), when there is a catalogue for it; once, also done
  // by the first window. Call before any thread is started.
  static void useLocaleLanguage();
  // Runs the message loop of the first thread until the main frame is closed.
  void run();
};
