// The help window: panels of a help library shown in a text browser, with
// a way to ask for keys help and a table of contents.
#include <QBoxLayout>
#include <QDir>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <sstream>

#include "platform/help.h"
#include "platform/language.h"
#include "platform/qt/helpfile.h"
#include "platform/qt/layer.h"
#include "platform/resource.h"
#include "platform/seam.h"

namespace {

// Shows the panels of one or more help libraries as HTML in a browser window. Libraries are read
// and merged as they are added, but the window is made only when there is something to display. A
// request finds its panel through the help table, the frame's help handlers or a number, and each
// page or explanation ends in display(), which fills the browser and reports to the seam's
// responder. Links carry panel numbers and lead back to showPanel(). Live help windows are kept in
// one list, so that a closing frame can hide its own.
constexpr unsigned long WM_HELP_KEYS = WM_HELP;
// The first size of the help window, unless the panels need more width or
// a size is remembered.
constexpr int kFirstWidth = 560;
constexpr int kFirstHeight = 440;
const QString kPlaceGroup = QStringLiteral("help");

}  // namespace

struct IHelpWindow::Impl {
  unsigned long tableId = 0;
  // A handle, not a pointer, so the frame can go before the help window does; showKeys() looks it
  // up each time.
  HWND frame = 0;
  unsigned long frameId = 0;
  // Every name asked for, readable or not; missing holds those that could not be read. showPanel()
  // uses the two to explain why a panel is not there.
  std::vector<std::string> libraries;
  std::vector<std::string> missing;
  layer::HelpLibrary library;
  QString title = layer::shown(QT_TRANSLATE_NOOP("Corvala", "Help"));
  // Null until the first display, and null again if Qt deletes the widget. The browser pointer
  // below belongs to this widget and is good only while window is set.
  QPointer<QWidget> window;
  QTextBrowser* browser = nullptr;

  void showPanel(unsigned long panel);
  void showGeneral();
  void showKeys();
  void showContents();
  void showUsing();
  void showSentence(unsigned long panel, const std::string& sentence);
  void display(unsigned long panel, const std::string& heading, const QString& html,
               const std::string& plain);
  void ensureWindow();
  int fittingWidth(QWidget* w) const;
};

namespace {

// The list does not own its entries: the IHelpWindow constructor adds one and the destructor takes
// it out.
std::vector<IHelpWindow::Impl*>& helpWindows() {
  static std::vector<IHelpWindow::Impl*> all;
  return all;
}

QString esc(const std::string& s) { return layer::qs(s).toHtmlEscaped(); }

// The help window's own texts, in the language chosen.
std::string tr(const char* english) { return language::shown(english); }
std::string tr(const char* pattern, const std::vector<std::string>& parts) { return language::shown(pattern, parts); }

// Three names give "a", "b" and "c"; two give "a" and "b", without a comma.
std::string quotedList(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += i + 1 == names.size() ? tr(QT_TRANSLATE_NOOP("Corvala", " and ")) : ", ";
    out += "\"" + names[i] + "\"";
  }
  return out;
}

// Target 12 becomes the address panel:12, which the click handler in ensureWindow() reads back.
// The text is escaped here, so callers pass it plain.
QString linkHtml(unsigned long target, const std::string& text) {
  return QStringLiteral("<p><a href=\"panel:%1\">%2</a></p>").arg(target).arg(esc(text));
}

}  // namespace

// No fonts or colours of its own: the window and its text follow the
// desktop's, and change with them.
void IHelpWindow::Impl::ensureWindow() {
  if (window) return;
  auto* w = new QWidget(nullptr, Qt::Window);
  // An open help window does not keep the program running once its other windows are closed.
  w->setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(w);
  browser = new QTextBrowser(w);
  browser->setAccessibleName(layer::shown(QT_TRANSLATE_NOOP("Corvala", "Help text")));
  // The browser would otherwise try to load panel:12 as a document. With this off it still reports
  // the click, and the handler below picks the panel.
  browser->setOpenLinks(false);
  layout->addWidget(browser);
  auto* row = new QHBoxLayout;
  auto* keys = new QPushButton(layer::mnemonicText(QT_TRANSLATE_NOOP("Corvala", "~Keys help")), w);
  auto* contents = new QPushButton(layer::mnemonicText(QT_TRANSLATE_NOOP("Corvala", "C~ontents")), w);
  auto* close = new QPushButton(layer::mnemonicText(QT_TRANSLATE_NOOP("Corvala", "~Close")), w);
  row->addWidget(keys);
  row->addWidget(contents);
  row->addStretch(1);
  row->addWidget(close);
  layout->addLayout(row);
  QObject::connect(keys, &QPushButton::clicked, w, [this] { showKeys(); });
  QObject::connect(contents, &QPushButton::clicked, w, [this] { showContents(); });
  QObject::connect(close, &QPushButton::clicked, w, &QWidget::hide);
  QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), w), &QShortcut::activated, w, &QWidget::hide);
  QObject::connect(browser, &QTextBrowser::anchorClicked, w, [this](const QUrl& url) {
    // Only addresses made by linkHtml() count. Another scheme, or a path that is not a number, is
    // ignored.
    if (url.scheme() != QStringLiteral("panel")) return;
    bool ok = false;
    const unsigned long panel = url.path().toULong(&ok);
    if (ok) showPanel(panel);
  });
  // Comes after the layout and browser are in place, because fittingWidth() measures both. It
  // happens once for each window made, so a library added later does not change the width.
  if (!layer::restoreWindowPlace(w, kPlaceGroup, false)) w->resize(fittingWidth(w), kFirstHeight);
  // Set last; until here the new widget is known only as w, which is why fittingWidth() takes it
  // as an argument.
  window = w;
}

// Wide enough for the longest line that cannot wrap (the menu tables, the
// sample rows), so no panel needs a sideways scroll bar; never narrower than
// it used to be, never wider than the screen.
int IHelpWindow::Impl::fittingWidth(QWidget* w) const {
  QString pre;
  // Paragraphs wrap to any width, so only verbatim blocks are gathered for measuring.
  for (const auto& [id, p] : library.panels)
    for (const layer::HelpBlock& b : p.blocks)
      if (b.kind == layer::HelpBlock::verbatim) pre += QStringLiteral("<pre>%1</pre>").arg(esc(b.text));
  QTextDocument doc;
  // Same font and margin as the real browser, or the measured width would not match what is shown.
  doc.setDefaultFont(browser->font());
  doc.setDocumentMargin(browser->document()->documentMargin());
  doc.setHtml(pre);
  const QMargins m = w->layout()->contentsMargins();
  const int scrollBar = browser->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, browser);
  // With an ideal width of 700, a browser frame of 1, a scroll bar of 16 and side margins of 9,
  // this is 700 + 2 + 16 + 18 + 2 = 738.
  const int needed = static_cast<int>(doc.idealWidth()) + 2 * browser->frameWidth() + scrollBar + m.left() +
                     m.right() + 2;
  const QScreen* screen = w->screen();
  // Nine tenths of the usable screen: 1728 on one 1920 wide. Without a screen the needed width is
  // its own limit.
  const int most = screen ? screen->availableGeometry().width() * 9 / 10 : needed;
  // On that screen a need of 738 is kept, 300 is raised to 560 and 2000 is cut to 1728.
  return std::max(kFirstWidth, std::min(needed, most));
}

// The html must already be escaped; plain is the same page as bare text for the responder. Pages
// that are not a numbered panel pass 0.
void IHelpWindow::Impl::display(unsigned long panel, const std::string& heading, const QString& html,
                                const std::string& plain) {
  ensureWindow();
  window->setWindowTitle(title);
  browser->setHtml(html);
  window->show();
  window->raise();
  window->activateWindow();
  // There may be no responder, and the window is shown either way.
  if (seam::Responder* r = seam::responder()) {
    r->helpShown(panel, layer::utf8(title));
    r->helpPage(panel, heading, plain);
  }
}

// The sentence is escaped for the browser but goes to the responder as it is.
void IHelpWindow::Impl::showSentence(unsigned long panel, const std::string& sentence) {
  display(panel, "", QStringLiteral("<p>%1</p>").arg(esc(sentence)), sentence);
}

void IHelpWindow::Impl::showPanel(unsigned long panel) {
  auto it = library.panels.find(panel);
  if (it == library.panels.end()) {
    // The reasons are tried in order: no library named, some library unreadable, and last, all
    // read but none with this panel. One unreadable library is enough for the second, even if
    // others were read, since the panel may have been in it.
    if (libraries.empty())
      showSentence(panel, tr(QT_TRANSLATE_NOOP("Corvala", "No help library has been named, so help panel %1 cannot be shown."),
                             {std::to_string(panel)}));
    else if (!missing.empty())
      showSentence(panel, tr(QT_TRANSLATE_NOOP("Corvala", "The help library %1 could not be read from the current "
                                                          "folder (%2), so help panel %3 cannot be shown."),
                             {quotedList(missing), layer::utf8(QDir::currentPath()), std::to_string(panel)}));
    else
      showSentence(panel, tr(QT_TRANSLATE_NOOP("Corvala", "The help library %1 has no panel %2."),
                             {quotedList(libraries), std::to_string(panel)}));
    return;
  }
  const layer::HelpPanel& p = it->second;
  QString html = QStringLiteral("<h2>%1</h2>").arg(esc(p.title));
  for (const layer::HelpBlock& b : p.blocks) {
    switch (b.kind) {
      case layer::HelpBlock::paragraph:
        html += QStringLiteral("<p>%1</p>").arg(esc(b.text));
        break;
      case layer::HelpBlock::verbatim:
        html += QStringLiteral("<pre>%1</pre>").arg(esc(b.text));
        break;
      case layer::HelpBlock::link: {
        auto t = library.panels.find(b.target);
        // A link without text of its own takes the title of its target, and failing that a name
        // such as "Panel 12". A link to an absent panel can still be clicked, and showPanel() then
        // explains.
        const std::string text = !b.text.empty()          ? b.text
                                 : t != library.panels.end() ? t->second.title
                                                             : tr(QT_TRANSLATE_NOOP("Corvala", "Panel %1"), {std::to_string(b.target)});
        html += linkHtml(b.target, text);
        break;
      }
    }
  }
  display(panel, p.title, html, layer::plainText(p, library));
}

// Finds the panel through the help table: the first entry whose window is the frame's id wins. No
// resources, no table and no matching entry all end in the same sentence.
void IHelpWindow::Impl::showGeneral() {
  const ResourceBundle* bundle = ResourceBundle::current();
  const HelpTableRes* table = bundle ? bundle->helpTable(tableId) : nullptr;
  if (table) {
    for (const HelpTableRes::Entry& e : table->entries) {
      if (e.window == frameId) {
        showPanel(e.extendedHelpPanel);
        return;
      }
    }
  }
  showSentence(0, tr(QT_TRANSLATE_NOOP("Corvala", "There is no general help for this window.")));
}

void IHelpWindow::Impl::showKeys() {
  if (IWindow* f = layer::lookup(frame); f && f->impl()) {
    IEvent event(f, WM_HELP_KEYS);
    // A copy, so that a handler which adds or removes handlers while being asked does not upset
    // the loop.
    const std::vector<IHelpHandler*> handlers = f->impl()->helpHandlers;
    // The handler added last is asked first. The first to return true ends the search, with the
    // panel number left in the event's result.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
      if ((*it)->keysHelpId(event)) {
        showPanel(event.result());
        return;
      }
    }
  }
  showSentence(0, tr(QT_TRANSLATE_NOOP("Corvala", "There is no keys help for this window.")));
}

void IHelpWindow::Impl::showContents() {
  // With no panels at all the lookup of panel 0 is bound to fail, which brings up the fitting
  // explanation.
  if (library.panels.empty()) {
    showPanel(0);  // says why there is nothing
    return;
  }
  const std::string heading = tr(QT_TRANSLATE_NOOP("Corvala", "Contents"));
  QString html = QStringLiteral("<h2>%1</h2>").arg(esc(heading));
  std::string plain;
  for (const auto& [id, p] : library.panels) {
    html += linkHtml(id, p.title);
    // A blank line between entries, none before the first.
    if (!plain.empty()) plain += "\n\n";
    plain += "-> " + p.title;
  }
  display(0, heading, html, plain);
}

// Uses a fixed text, so it works even when no library could be read.
void IHelpWindow::Impl::showUsing() {
  const std::string text =
      tr(QT_TRANSLATE_NOOP("Corvala", "Choose a topic under Contents, or follow an underlined link. Keys help lists the keys "
                                      "of the program. Escape or Close puts the help window away."));
  const std::string heading = tr(QT_TRANSLATE_NOOP("Corvala", "Using help"));
  display(0, heading, QStringLiteral("<h2>%1</h2><p>%2</p>").arg(esc(heading), esc(text)), text);
}

// No window is made here. The frame may be null; its handle and id then stay 0.
IHelpWindow::IHelpWindow(unsigned long helpTableId, IFrameWindow* frame) : impl_(std::make_unique<Impl>()) {
  layer::ensureApplication();
  impl_->tableId = helpTableId;
  if (frame) {
    impl_->frame = frame->handle();
    impl_->frameId = frame->id();
  }
  helpWindows().push_back(impl_.get());
}

IHelpWindow::~IHelpWindow() {
  auto& all = helpWindows();
  // Off the list before the Impl goes, so that hideHelpWindowsOf() cannot reach a dead one.
  all.erase(std::remove(all.begin(), all.end(), impl_.get()), all.end());
  // Made only once shown: its size is the one the person left it at.
  if (impl_->window) layer::keepWindowPlace(impl_->window, kPlaceGroup, false);
  delete impl_->window.data();
}

IHelpWindow& IHelpWindow::addLibraries(const IString& names) {
  // Names are split at white space, so "one two" adds two libraries. A path with a space in it has
  // to go through addLibrary().
  std::istringstream words(names.str());
  std::string name;
  while (words >> name) addLibrary(name);
  return *this;
}

IHelpWindow& IHelpWindow::addLibrary(const IString& path) {
  const std::string& name = path.str();
  if (name.empty()) return *this;
  // Recorded before reading, so that a library which fails can still be named in the messages.
  impl_->libraries.push_back(name);
  std::string text;
  if (!layer::readHelpLibrary(name, text)) {
    impl_->missing.push_back(name);
    return *this;
  }
  impl_->library.merge(layer::parseHelpLibrary(text));
  return *this;
}

IHelpWindow& IHelpWindow::setTitle(unsigned long stringId) {
  const ResourceBundle* bundle = ResourceBundle::current();
  // Without resources, or with an unknown string id, the title stays as it was.
  if (const char* text = bundle ? bundle->string(stringId) : nullptr) setTitle(IString(text));
  return *this;
}

IHelpWindow& IHelpWindow::setTitle(const IString& title) {
  impl_->title = layer::shown(title.str());
  // A window already made changes at once; otherwise display() sets the stored title later.
  if (impl_->window) impl_->window->setWindowTitle(impl_->title);
  return *this;
}

IHelpWindow& IHelpWindow::show(HelpType type) {
  switch (type) {
    case general:
      impl_->showGeneral();
      break;
    case keys:
      impl_->showKeys();
      break;
    // The index has no page of its own and shows the contents.
    case index:
    case contents:
      impl_->showContents();
      break;
    case using_:
      impl_->showUsing();
      break;
  }
  return *this;
}

IHelpWindow& IHelpWindow::show(unsigned long panelId) {
  impl_->showPanel(panelId);
  return *this;
}

namespace layer {

// Called when a frame closes. The windows are hidden, not deleted, so they can be shown again; a
// help window that was never displayed has no widget and is passed over.
void hideHelpWindowsOf(HWND frame) {
  for (IHelpWindow::Impl* h : helpWindows())
    if (h->frame == frame && h->window) h->window->hide();
}

}  // namespace layer
