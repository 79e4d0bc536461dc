// Dialogs built from dialog templates and driven by messages: what a
// person does in the dialog is queued as a message, which the program takes
// with WinGetDlgMsg (a nested event loop waits, nothing spins).
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "platform/qt/layer.h"
#include "platform/resource.h"
#include "platform/seam.h"

namespace {

struct DialogState {
  HWND hwnd = 0;
  unsigned long templateId = 0;
  QPointer<QDialog> dialog;
  std::map<unsigned long, QPointer<QWidget>> items;
  std::map<unsigned long, QRect> places;  // where the template puts each item
  int width = 0;                          // the template's width
  int height = 0;                         // the template's height
  std::vector<unsigned long> boxes;       // the check boxes, in the order made
  // Once the check boxes are more than the template has: all of them in one
  // scrolling column where the template's boxes were.
  QPointer<QScrollArea> list;
  QRect listPlace;
  QSize widestBox;  // the most any box of the column needs across and up
  QPointer<QObject> listKeys;  // the column's own keys, for every box in it
  bool placing = false;        // the column is to be placed when the program next waits
  std::deque<QMSG> queue;
  bool dismissed = false;
  unsigned long result = 0;
  bool announced = false;
  QEventLoop* waiting = nullptr;

  void wake() {
    if (waiting) waiting->quit();
  }
  void enqueue(unsigned long msg, MPARAM mp1, MPARAM mp2) {
    if (dismissed) return;
    queue.push_back({hwnd, msg, mp1, mp2});
    wake();
  }
};

// Loaded dialogs by handle; first thread only.
std::map<HWND, std::shared_ptr<DialogState>>& dialogs() {
  static std::map<HWND, std::shared_ptr<DialogState>> d;
  return d;
}

std::shared_ptr<DialogState> find(HWND dlg) {
  auto it = dialogs().find(dlg);
  return it == dialogs().end() ? nullptr : it->second;
}

// Escape and the window system's close request become WM_CLOSE for the
// program to decide on; the dialog itself never closes on its own.
class TemplateDialog : public QDialog {
 public:
  TemplateDialog(DialogState* state, QWidget* parent) : QDialog(parent), state_(state) {}
  void forget() { state_ = nullptr; }
  void reject() override {
    if (state_) state_->enqueue(WM_CLOSE, nullptr, nullptr);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (state_) state_->enqueue(WM_CLOSE, nullptr, nullptr);
  }

 private:
  DialogState* state_;
};

// Dialog units: a quarter of the dialog font's average character width
// across, an eighth of its height up.
struct DialogUnits {
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    cw = fm.averageCharWidth();
    ch = fm.height();
  }
  int x(int du) const { return (du * cw + 2) / 4; }
  int y(int du) const { return (du * ch + 4) / 8; }
  int cw, ch;
};

// The dialog of a template, not yet shown; gone with its owner, it lets a
// program waiting for it go.
QDialog* newDialog(DialogState& st, QWidget* ownerWidget) {
  auto* dlg = new TemplateDialog(&st, ownerWidget);
  st.dialog = dlg;
  QObject::connect(dlg, &QObject::destroyed, [h = st.hwnd] {
    if (auto s = find(h)) {
      if (!s->dismissed) s->result = DID_CANCEL;
      s->dismissed = true;
      s->wake();
    }
  });
  return dlg;
}

// The template's frame: title bar, system menu, fixed size and place. Returns
// the height, from which the controls' places (given y up) are turned.
int frameDialog(QDialog& dlg, const DlgItemRes& frameRes, const DialogUnits& du, QWidget* ownerWidget) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (frameRes.frameFlags & FCF_TITLEBAR) flags |= Qt::WindowTitleHint;
  if (frameRes.frameFlags & FCF_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  dlg.setWindowFlags(flags);
  dlg.setWindowTitle(layer::shown(frameRes.text ? frameRes.text : ""));
  dlg.setSizeGripEnabled(false);

  const int w = du.x(frameRes.cx);
  const int h = du.y(frameRes.cy);
  dlg.setFixedSize(w, h);
  if (ownerWidget) {
    // Its lower left corner given from the owner's lower left, y up.
    const QPoint ownerLowerLeft = ownerWidget->mapToGlobal(QPoint(0, ownerWidget->height()));
    dlg.move(std::max(0, ownerLowerLeft.x() + du.x(frameRes.x)),
             std::max(0, ownerLowerLeft.y() - du.y(frameRes.y) - h));
  }
  return h;
}

// A push button queues WM_COMMAND with its id.
QWidget* newPushButton(const DlgItemRes& item, QDialog& dlg, HWND hwnd) {
  auto* b = new QPushButton(layer::mnemonicText(item.text), &dlg);
  if (item.style & DS_DEFAULT) b->setDefault(true);
  QObject::connect(b, &QPushButton::clicked, &dlg, [hwnd, itemId = item.id] {
    if (auto s = find(hwnd)) s->enqueue(WM_COMMAND, MPFROMLONG(itemId), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
  });
  return b;
}

// Qt toggles the box itself, as an auto check box does; a click queues BN_CLICKED.
QWidget* newCheckBox(const DlgItemRes& item, QDialog& dlg, HWND hwnd) {
  auto* c = new QCheckBox(layer::mnemonicText(item.text), &dlg);
  QObject::connect(c, &QCheckBox::clicked, &dlg, [hwnd, itemId = item.id] {
    if (auto s = find(hwnd))
      s->enqueue(WM_CONTROL, MPFROM2SHORT(static_cast<unsigned short>(itemId), BN_CLICKED), nullptr);
  });
  return c;
}

QWidget* newStaticText(const DlgItemRes& item, QDialog& dlg) {
  auto* l = new QLabel(layer::shown(item.text ? item.text : ""), &dlg);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

// The control of a template item; none for a frame.
QWidget* newControl(const DlgItemRes& item, QDialog& dlg, HWND hwnd) {
  switch (item.kind) {
    case DlgItemRes::pushButton:
      return newPushButton(item, dlg, hwnd);
    case DlgItemRes::autoCheckBox:
      return newCheckBox(item, dlg, hwnd);
    case DlgItemRes::staticText:
      return newStaticText(item, dlg);
    case DlgItemRes::frame:
      break;
  }
  return nullptr;
}

// F1 asks the dialog for its help, as on every dialog of the platform.
void addHelpKey(QDialog& dlg, HWND hwnd) {
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &dlg);
  f1->setContext(Qt::WindowShortcut);
  QObject::connect(f1, &QShortcut::activated, &dlg, [hwnd] {
    if (auto s = find(hwnd)) s->enqueue(WM_HELP, nullptr, nullptr);
  });
}

}  // namespace

namespace layer {

bool postToDialog(HWND dlg, unsigned long msg, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st) return false;
  st->enqueue(msg, mp1, mp2);
  return true;
}

QDialog* dialogWidget(HWND dlg) {
  std::shared_ptr<DialogState> st = find(dlg);
  return st ? st->dialog.data() : nullptr;
}

}  // namespace layer

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP /*proc*/, HMODULE /*module*/, unsigned long id,
                void* /*createParams*/) {
  layer::ensureApplication();
  const ResourceBundle* bundle = ResourceBundle::current();
  const DialogRes* res = bundle ? bundle->dialog(id) : nullptr;
  if (!res || res->items.empty() || res->items.front().kind != DlgItemRes::frame) return 0;

  IWindow* ownerWindow = layer::lookup(owner ? owner : parent);
  QWidget* ownerWidget =
      ownerWindow && ownerWindow->impl() ? ownerWindow->impl()->widget.data() : nullptr;

  auto st = std::make_shared<DialogState>();
  st->hwnd = layer::newHandle();
  st->templateId = id;
  QDialog* dlg = newDialog(*st, ownerWidget);
  const DialogUnits du(dlg->font());
  const int h = frameDialog(*dlg, res->items.front(), du, ownerWidget);
  st->width = dlg->width();
  st->height = h;
  for (std::size_t i = 1; i < res->items.size(); ++i) {
    const DlgItemRes& item = res->items[i];
    QWidget* control = newControl(item, *dlg, st->hwnd);
    if (!control) continue;
    const int left = du.x(item.x), right = du.x(item.x + item.cx);
    const int bottom = du.y(item.y), top = du.y(item.y + item.cy);
    control->setGeometry(QRect(left, h - top, right - left, top - bottom));
    control->setVisible((item.style & DS_VISIBLE) != 0);
    st->items[item.id] = control;
    st->places[item.id] = control->geometry();
    if (item.kind == DlgItemRes::autoCheckBox) st->boxes.push_back(item.id);
  }
  addHelpKey(*dlg, st->hwnd);

  dialogs()[st->hwnd] = st;
  layer::registerWindow(st->hwnd, nullptr);
  dlg->setWindowModality(ownerWidget ? Qt::WindowModal : Qt::ApplicationModal);
  dlg->show();
  dlg->activateWindow();  // keys reach it even with no window manager
  return st->hwnd;
}

bool WinGetDlgMsg(HWND dlg, QMSG* msg) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st) return false;
  if (!st->announced) {
    st->announced = true;
    if (seam::Responder* r = seam::responder()) r->dialogShown(dlg, st->templateId);
  }
  while (!st->dismissed && st->queue.empty()) {
    QEventLoop loop;
    QEventLoop* outer = st->waiting;
    st->waiting = &loop;
    loop.exec();
    st->waiting = outer;
  }
  if (st->dismissed) return false;
  const QMSG next = st->queue.front();
  st->queue.pop_front();
  if (msg) *msg = next;
  return true;
}

MRESULT WinSendDlgItemMsg(HWND dlg, unsigned long itemId, unsigned long msg, MPARAM mp1, MPARAM) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st) return nullptr;
  auto it = st->items.find(itemId);
  auto* box = it == st->items.end() ? nullptr : dynamic_cast<QCheckBox*>(it->second.data());
  if (!box) return nullptr;  // no such item, or not a check box: state 0
  const bool was = box->isChecked();
  if (msg == BM_SETCHECK) box->setChecked(SHORT1FROMMP(mp1) != 0);
  if (msg == BM_SETCHECK || msg == BM_QUERYCHECK) return MPFROMLONG(was ? 1 : 0);
  return nullptr;
}

namespace {

// Each column of check boxes (those the template starts at the same x) is
// as wide as its widest label needs, columns to its right move over, and
// the dialog grows by as much; nothing ever gets narrower than the template.
void fitColumns(DialogState& st) {
  std::map<int, int> grow;  // by a column's left edge in the template
  for (const auto& [id, place] : st.places) {
    auto* box = qobject_cast<QCheckBox*>(st.items[id].data());
    if (box) grow[place.left()] = std::max(grow[place.left()], box->sizeHint().width() - place.width());
  }
  int shift = 0;
  for (auto& [left, more] : grow) {
    more = std::max(more, 0);
    const int before = shift;
    shift += more;
    more = before;  // from here on: how far the column moves
  }
  for (const auto& [id, place] : st.places) {
    QWidget* item = st.items[id].data();
    auto it = grow.find(place.left());
    if (!item || it == grow.end() || !qobject_cast<QCheckBox*>(item)) continue;
    const auto next = std::next(it);
    const int width = (next == grow.end() ? shift : next->second) - it->second + place.width();
    item->setGeometry(place.left() + it->second, place.top(), width, place.height());
  }
  if (st.dialog) st.dialog->setFixedWidth(st.width + shift);
}

constexpr int kListRows = 12;  // boxes the scrolling column shows at once

// Up and Down go to the box above or below in the column, Page Up and Page
// Down a screenful, Home and End to the first and the last box.
class ListKeys : public QObject {
 public:
  ListKeys(DialogState& st, QObject* parent) : QObject(parent), st_(st) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(e)->key();
    const auto at = std::find_if(st_.boxes.begin(), st_.boxes.end(),
                                 [&](unsigned long id) { return st_.items[id].data() == watched; });
    if (at == st_.boxes.end()) return false;
    const long here = at - st_.boxes.begin(), last = static_cast<long>(st_.boxes.size()) - 1;
    long to = here;
    switch (key) {
      case Qt::Key_Up: to = here - 1; break;
      case Qt::Key_Down: to = here + 1; break;
      case Qt::Key_PageUp: to = here - (kListRows - 1); break;
      case Qt::Key_PageDown: to = here + (kListRows - 1); break;
      case Qt::Key_Home: to = 0; break;
      case Qt::Key_End: to = last; break;
      default: return false;
    }
    // A greyed box is passed over, towards the box the key started from.
    to = std::clamp(to, 0L, last);
    const long back = to < here ? 1 : -1;
    for (; to != here; to += back) {
      QWidget* box = st_.items[st_.boxes[static_cast<std::size_t>(to)]].data();
      if (box && box->isEnabled()) break;
    }
    if (QWidget* box = st_.items[st_.boxes[static_cast<std::size_t>(to)]].data()) box->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  DialogState& st_;
};

// The template's check boxes leave their places for one column that
// scrolls, in the same order, where they stood together. The boxes are
// placed by hand rather than by a layout, which would weigh them all again
// for every box added: thousands of columns open at once.
void makeList(DialogState& st) {
  QDialog& dlg = *st.dialog;
  QRect area;
  for (unsigned long id : st.boxes) area = area.united(st.places[id]);
  if (area.isEmpty()) area = QRect(0, 0, st.width, 0);
  auto* list = new QScrollArea(&dlg);
  list->setFocusPolicy(Qt::NoFocus);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setWidgetResizable(false);
  list->setWidget(new QWidget(list));
  list->show();
  st.list = list;
  st.listPlace = area;
  auto* keys = new ListKeys(st, list);
  st.listKeys = keys;
  // Before its first box, the focus goes where it went before the template's first.
  QWidget* before = st.boxes.empty() ? nullptr : st.items[st.boxes.front()]->previousInFocusChain();
  for (unsigned long id : st.boxes) {
    QWidget* box = st.items[id].data();
    st.places.erase(id);
    st.widestBox = st.widestBox.expandedTo(box->sizeHint());
    box->setParent(list->widget());
    box->show();
    box->installEventFilter(keys);
    if (before) QWidget::setTabOrder(before, box);
    before = box;
  }
  // A box reached by the keyboard scrolls into view.
  QObject::connect(qApp, &QApplication::focusChanged, list, [list](QWidget*, QWidget* now) {
    if (now && list->widget() && list->widget()->isAncestorOf(now)) list->ensureWidgetVisible(now, 0, 0);
  });
}

// The column is as wide as its widest label and kListRows boxes high, a
// box a row; the items below it move down and the dialog grows by as much,
// never getting smaller than its template.
void placeList(DialogState& st) {
  QScrollArea* list = st.list.data();
  if (!list || !st.dialog || !list->widget()) return;
  const int frame = 2 * list->frameWidth();
  const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  const int count = static_cast<int>(st.boxes.size());
  const int rows = std::min<int>(kListRows, count);
  const int high = st.widestBox.height();
  const QRect& area = st.listPlace;
  const int width = std::max(area.width(), st.widestBox.width() + 4 + bar + frame);
  const int height = std::max(area.height(), rows * high + frame);
  const int inner = width - frame - bar;
  for (int i = 0; i < count; ++i)
    if (QWidget* box = st.items[st.boxes[static_cast<std::size_t>(i)]].data()) box->setGeometry(2, i * high, inner - 4, high);
  list->widget()->resize(inner, count * high);
  const int grow = height - area.height();
  list->setGeometry(area.left(), area.top(), width, height);
  for (const auto& [id, place] : st.places) {
    QWidget* item = st.items[id].data();
    if (item && place.top() >= area.bottom()) item->move(place.left(), place.top() + grow);
  }
  const int rightMargin = std::max(0, st.width - area.right() - 1);
  st.dialog->setFixedSize(std::max(st.width, area.left() + width + rightMargin), st.height + grow);
}

// A box added or labelled: it is measured now, and the column placed once
// the program has added and labelled all it will at this time.
void fitList(DialogState& st, const QWidget* changed) {
  if (changed) st.widestBox = st.widestBox.expandedTo(changed->sizeHint());
  if (st.placing || !st.dialog) return;
  st.placing = true;
  QTimer::singleShot(0, st.dialog.data(), [h = st.hwnd] {
    if (auto s = find(h)) {
      s->placing = false;
      placeList(*s);
    }
  });
}

}  // namespace

bool WinAddDlgCheckBox(HWND dlg, unsigned long itemId, const char* text, unsigned long beforeId) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st || !st->dialog || st->items.count(itemId)) return false;
  if (!st->list) makeList(*st);
  DlgItemRes res;
  res.kind = DlgItemRes::autoCheckBox;
  res.text = text ? text : "";
  res.id = itemId;
  QWidget* box = newCheckBox(res, *st->dialog, st->hwnd);
  const auto at = std::find(st->boxes.begin(), st->boxes.end(), beforeId);
  QWidget* next = at == st->boxes.end() ? nullptr : st->items[*at].data();
  QWidget* last = at != st->boxes.end() ? (next ? next->previousInFocusChain() : nullptr)
                  : st->boxes.empty()   ? nullptr
                                        : st->items[st->boxes.back()].data();
  box->setParent(st->list->widget());
  box->show();
  if (st->listKeys) box->installEventFilter(st->listKeys.data());
  if (last) QWidget::setTabOrder(last, box);
  if (next) QWidget::setTabOrder(box, next);
  st->items[itemId] = box;
  st->boxes.insert(at, itemId);
  fitList(*st, box);
  return true;
}

bool WinEnableControl(HWND dlg, unsigned long itemId, bool enable) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st) return false;
  auto it = st->items.find(itemId);
  QWidget* item = it == st->items.end() ? nullptr : it->second.data();
  if (!item) return false;
  item->setEnabled(enable);
  return true;
}

bool WinSetDlgItemText(HWND dlg, unsigned long itemId, const char* text) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st || !text) return false;
  auto it = st->items.find(itemId);
  QWidget* item = it == st->items.end() ? nullptr : it->second.data();
  if (auto* box = qobject_cast<QCheckBox*>(item)) {
    box->setText(layer::mnemonicText(text));
    if (st->list)
      fitList(*st, box);
    else
      fitColumns(*st);
  } else if (auto* label = qobject_cast<QLabel*>(item)) {
    label->setText(layer::shown(text));
  } else if (auto* button = qobject_cast<QPushButton*>(item)) {
    button->setText(layer::mnemonicText(text));
  } else {
    return false;
  }
  return true;
}

long WinQueryDlgItemText(HWND dlg, unsigned long itemId, long size, char* buf) {
  if (!buf || size <= 0) return 0;
  buf[0] = '\0';
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st) return 0;
  auto it = st->items.find(itemId);
  QWidget* item = it == st->items.end() ? nullptr : it->second.data();
  QString text;
  if (auto* button = qobject_cast<QAbstractButton*>(item))
    text = button->text().replace(QStringLiteral("&&"), QStringLiteral("\x01")).replace(u'&', u'~').replace(u'\x01', u'&');
  else if (auto* label = qobject_cast<QLabel*>(item))
    text = label->text();
  else
    return 0;
  const QByteArray utf8 = text.toUtf8();
  const long n = std::min<long>(static_cast<long>(utf8.size()), size - 1);
  std::memcpy(buf, utf8.constData(), static_cast<std::size_t>(n));
  buf[n] = '\0';
  return n;
}

bool WinDismissDlg(HWND dlg, unsigned long result) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st) return false;
  if (!st->dismissed) {
    st->dismissed = true;
    st->result = result;
    st->queue.clear();
    if (st->dialog) st->dialog->hide();
  }
  st->wake();
  return true;
}

MRESULT WinDefDlgProc(HWND dlg, unsigned long msg, MPARAM mp1, MPARAM) {
  if (msg == WM_COMMAND) WinDismissDlg(dlg, SHORT1FROMMP(mp1));
  if (msg == WM_CLOSE) WinDismissDlg(dlg, DID_CANCEL);
  return nullptr;
}

bool WinDestroyWindow(HWND hwnd) {
  std::shared_ptr<DialogState> st = find(hwnd);
  if (!st) return false;
  dialogs().erase(hwnd);
  layer::unregister(hwnd);
  if (!st->dismissed) {
    st->dismissed = true;
    st->result = DID_CANCEL;
  }
  st->wake();
  if (auto* d = static_cast<TemplateDialog*>(st->dialog.data())) {
    d->forget();
    d->hide();
    d->deleteLater();  // may be called from inside one of its own signals
  }
  return true;
}

namespace seam {

void click(HWND dlg, unsigned long checkBoxId) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st) return;
  auto it = st->items.find(checkBoxId);
  if (auto* box = it == st->items.end() ? nullptr : dynamic_cast<QCheckBox*>(it->second.data())) {
    box->click();  // toggles and queues BN_CLICKED, as a person's click does
    return;
  }
  st->enqueue(WM_CONTROL, MPFROM2SHORT(static_cast<unsigned short>(checkBoxId), BN_CLICKED), nullptr);
}

void press(HWND dlg, unsigned long buttonId) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st) return;
  auto it = st->items.find(buttonId);
  if (auto* b = it == st->items.end() ? nullptr : dynamic_cast<QPushButton*>(it->second.data())) {
    b->click();
    return;
  }
  st->enqueue(WM_COMMAND, MPFROMLONG(buttonId), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
}

void closeDialog(HWND dlg) {
  if (std::shared_ptr<DialogState> st = find(dlg)) st->enqueue(WM_CLOSE, nullptr, nullptr);
}

std::optional<unsigned long> dialogResult(HWND dlg) {
  std::shared_ptr<DialogState> st = find(dlg);
  if (!st || !st->dismissed) return std::nullopt;
  return st->result;
}

}  // namespace seam
