// The main window: the frame with its menu, help and message box, the plot
// window as its client, the drawing thread, and the menu commands.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "plot/rolling.h"
#include "plot/datafiles.h"
#include "plot/plotcommand.h"
#include "app/graph.h"
#include "platform/help.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "app/recent.h"

class AHelpHandler : public IHelpHandler {
 public:
  // Keys help is panel 1000.
  bool keysHelpId(IEvent& evt) override;
};

class MyWindow;
class APrintout;
class APlotExplorer;
class AFollower;
class ABackgroundRead;
class ABackgroundSave;
class IProgressDialog;
class IInfoWindow;

// Files dropped on the main window from the desktop: opened as Open would,
// or with Ctrl or Shift held imported as Import would.
class AFileDropHandler : public IDropHandler {
 public:
  explicit AFileDropHandler(MyWindow& window) : window_(window) {}
  bool filesDropped(IDropEvent& evt) override;

 private:
  MyWindow& window_;
};

class MyWindow : public IFrameWindow, public ICommandHandler, public ADataFiles {
 public:
  static constexpr Style frameStyle = titleBar | systemMenu | sizingBorder | minimizeButton |
                                      maximizeButton | accelerator | windowIcon | shellPosition;

  explicit MyWindow(unsigned long windowId);
  ~MyWindow() override;

  bool setupHelp();
  // Lets the user confirm or change name in a file dialog titled by string t;
  // true when a name was confirmed with OK (it is then in name). Given a
  // separator, the dialog offers the separators beside the name, that one
  // selected, and hands back the one taken; given a time format, likewise
  // (a word that is none is said, and the dialog returns false).
  bool openFile(IWindow* parent, IWindow* desktop, unsigned long t, IString& name,
                datafile::Separator* separator = nullptr, timefield::Choice* timeFormat = nullptr);
  bool command(ICommandEvent& cmdevt) override;
  bool runCommand(unsigned long id);
  // Dropped files (and those named at start): the first replaces the data
  // as Open does (unless import is asked for), every further one is
  // imported after it, each once the one before has been read.
  void openDropped(const std::vector<IString>& files, bool import);
  // Whether a file is being read while the window goes on.
  bool isReading() const { return read_ != nullptr; }
  // Whether the data are being saved while the window goes on.
  bool isSaving() const { return save_ != nullptr; }
  // Saves of more values than this run in the background with a progress
  // window; smaller ones at once.
  static inline std::int64_t backgroundSaveValues = std::int64_t{1} << 20;
  // Cancel in the progress window: the file ends where the reading has got
  // to, and no file waiting after it is read.
  void cancelRead();
  // Cancel in the save's progress window: the save is given up, the old
  // file as it was.
  void cancelSave();
  // The columns drawn, as the column dialog would set them (1 to kColumnBoxes).
  void showColumns(const std::vector<int>& columns);
  // How often the commands have asked the drawing thread for a new pass.
  unsigned long redrawsAsked() const { return redrawsAsked_; }
  // Whether the page of the last Print is still on its way.
  bool isPrinting() const;
  const ARecentFiles& recentFiles() const { return recent; }
  // Set > Follow: the current file is read on as it grows.
  const AFollower& follower() const { return *follower_; }
  // Turns following the current file on, as Set > Follow does when it is off.
  void startFollowing();
  // The last of the files openDropped is given next is followed once it is
  // opened (with none of them opened, the current file): corvala --follow.
  void followLastOpened() { followLast_ = true; }
  // What following holds, from now on and for what is being followed
  // (--last, --span: for this run only, the remembered choice unchanged).
  void setRolling(const ARollingChoice& choice);
  // The separator Open and Import offer first and dropped and recent files
  // are read with, for the rest of the run (a command line's choice).
  void setSeparatorChoice(datafile::Separator choice) { separatorChoice_ = choice; }
  // The style every series is drawn in from now on, as Set > Style sets it
  // (a command line's choice).
  void setStyle(ASeriesStyle style) { chooseStyle(style); }
  // The data's own range of every column or of the columns drawn, as Set > Axis chooses it.
  void setFit(ARangeFit fit);
  datafile::Separator separatorChoice() const { return separatorChoice_; }
  // The time format offered first and used for dropped and recent files, likewise.
  void setTimeFormatChoice(const timefield::Choice& choice) { timeFormatChoice_ = choice; }
  const timefield::Choice& timeFormatChoice() const { return timeFormatChoice_; }
  // The abscissa files are read with (--x), unless Set > Columns chose one
  // for a file during this run.
  void setAbscissaChoice(int abscissa) { abscissaChoice_ = abscissa; }

  // Members go in the reverse of this order: the thread before the plot
  // window it draws, the handlers and the explorer before what they refer to.
  std::unique_ptr<APlotWindow> pPlotWindow;
  std::unique_ptr<IMenuBar> menuBar;
  IThread thread;
  std::unique_ptr<IHelpWindow> help;

 protected:
  APlotStore* dataStore() override { return pPlotWindow.get(); }
  IWindow* messageOwner() override { return this; }

 private:
  void redraw();
  void showFileName();
  void quit();
  void instructions();
  void columns();
  // Open or Import: a file chosen in the file dialog.
  void openChosen(bool import);
  void saveAs();
  void savedAs(const IString& name);
  void empty();  // New
  void forgetRecent();
  void headings();
  void axis();
  void print();
  // Files > Export picture and Copy picture, Set > Legend (in pictures.cpp).
  void exportPicture();
  void copyPicture();
  void toggleLegend();
  // Set > Style, Set > Light theme, Files > Copy command (in looks.cpp);
  // the style, the range fit and the window's theme are remembered.
  void chooseStyle(ASeriesStyle style);
  void toggleLightTheme();
  void copyCommand();
  // Files > File information: how each data set was read, in a window that
  // stays beside the plot and follows what is read (in fileinfo.cpp).
  void showFileInformation();
  void refreshFileInformation();
  void restoreLooks();
  void keepLooks(const APlotSettings& s) const;
  void showLooks(const APlotSettings& s);
  // Reads name as Open (or Import) does; false when it could not be opened,
  // and then nothing has changed.
  // The file keeps the separator and time format it was opened with, for Read.
  bool openNamed(const IString& name, bool import, datafile::Separator separator,
                 const timefield::Choice& timeFormat);
  // A large file is read in the background, the rest at once.
  void read(datafile::InputFile file);
  void readSlice();  // the read has ended (IDM_READSLICE)
  void endRead(datafile::ReadOutcome outcome);
  void openQueued();
  // Files may not be opened, saved or emptied while one is being read or
  // the data saved.
  bool refusedWhileBusy();
  void endSave();
  double readProgress();
  void openRecent(std::size_t index);
  void remember();
  // Reads file (the current file) into a new set, or the emptied last one,
  // and follows it; false when it could not be followed (said why).
  bool followFile(datafile::InputFile file, bool newSet);
  int becomeCurrent(const IString& name, datafile::Separator separator, const timefield::Choice& timeFormat,
                    bool import);
  // Reads standard input that is a file (redirected) as Open reads a file.
  bool readStandardInput(const IString& name, bool import, datafile::Separator separator,
                         const timefield::Choice& timeFormat);
  // Follows standard input or the named pipe filename names, likewise.
  bool followStream(bool newSet);
  void toggleFollowing();  // Set > Follow
  void togglePause();      // Set > Pause, Space
  // Set > Rolling window: what following holds, remembered for the next run.
  void chooseRolling();
  void restoreRolling();
  // Following ends: the check mark goes, and text (when given) says why.
  void stopFollowing(const char* title = nullptr, const char* text = nullptr);

  std::unique_ptr<AHelpHandler> helpHandler;
  std::unique_ptr<AFileDropHandler> dropHandler;
  std::unique_ptr<APlotExplorer> explorer;  // the mouse and keys over the plot
  std::unique_ptr<APrintout> printout;  // the last print job, until the next
  unsigned long redrawsAsked_ = 0;
  ARecentFiles recent;
  std::unique_ptr<AFollower> follower_;
  int currentSet_ = -1;  // the data set the current file was read into, or none
  bool followLast_ = false;
  bool standardInputTaken_ = false;  // it is read once only
  datafile::Separator separatorChoice_ = datafile::Separator::automatic;
  timefield::Choice timeFormatChoice_;
  int abscissaChoice_ = datafile::RowShape::kFirst;
  std::map<std::string, int> abscissae_;  // by absolute path: chosen in Set > Columns
  std::optional<int> pendingAbscissa_;    // chosen while the column dialog is up
  int abscissaOf(const IString& name) const;
  void chooseAbscissa();
  void rereadWithAbscissa(int abscissa);
  // The file each data set was read from, and how, for Copy command.
  APlotCommand::File setSources_[APlotStore::kMaxSets];
  std::unique_ptr<ABackgroundRead> read_;
  std::unique_ptr<ABackgroundSave> save_;
  bool followAfterSave_ = false;  // following was on when the save began
  std::unique_ptr<IProgressDialog> progress_;
  std::unique_ptr<IInfoWindow> fileInfo_;
  std::string fileInfoShown_;  // what its lines were made from, so that an unchanged store costs nothing
  bool readCancelled_ = false;
  std::chrono::steady_clock::time_point lastPartialRedraw_;
  std::deque<IString> queued_;  // dropped files still to read
  bool replaceNext_ = false;    // the next of them replaces the data
};

// Files larger than this are read in the background with a progress window.
inline constexpr long long kBackgroundReadBytes = 1024 * 1024;
inline constexpr const char* kNoMemory = "There is not enough memory for this command.";
inline constexpr const char* kStillReading = "A file is still being read. Wait until it is done, or cancel it.";
inline constexpr const char* kStillSaving = "The data are still being saved. Wait until it is done, or cancel it.";
inline constexpr const char* kReadCancelled = " (read cancelled)";
inline constexpr const char* kInputEnded = " (end of input)";
inline constexpr const char* kStandardInputOnce =
    "Standard input is read once, as it comes: it cannot be read again. Save it with Save As to read it later.";

inline constexpr const char* kTimeFormatUnknown =
    "'%1' is no time format: choose one offered, or type a layout such as %d.%m.%Y %H:%M.";
// The time format a text of the Open dialog's choice names: an offered text,
// its first word (unix, day-first, as --time-format takes them), a layout
// holding a '%', or auto when empty; nullopt for anything else.
std::optional<timefield::Choice> timeFormatOf(std::string_view text);

// Where the installed help library lies for a program at exe (its bin folder's
// sibling share/corvala/examples); empty when that cannot be worked out.
std::filesystem::path installedHelpLibrary(const std::filesystem::path& exe);

// Titles and sentences of Export picture and Copy picture.
inline constexpr const char* kExportTitle = "Export Picture";
inline constexpr const char* kUnknownPictureType =
    "Pictures are written as PNG, SVG or PDF: the name must end in .png, .svg or .pdf, or have no extension for PNG.";
inline constexpr const char* kCopyTitle = "Copy Picture";
inline constexpr const char* kCopyFailed = "The picture could not be put on the clipboard.";
inline constexpr const char* kCopyCommandTitle = "Copy Command";
inline constexpr const char* kCopyCommandFailed = "The command could not be put on the clipboard.";

// The product information box.
inline constexpr const char* kProductTitle = "Corvala";
inline constexpr const char* kProductText =
    "An OS/2 PM Corvala  program. For questions and bug reports, see \"Reporting "
    "problems\" in the README that comes with Corvala.";
