#include "host/ui/qt/window_view.hpp"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "host/ui/qt/key_hint.hpp"
#include "host/ui/qt/qt_text.hpp"
#include "module/frame/text.hpp"

namespace travex::host {
namespace {

QString name(std::string_view id) { return toQt(id); }

// A list row holds its columns separated by tabs.
QStringList cells(const std::string& row) { return toQt(row).split('\t'); }

// A page of the sheet, or the area outside it, being laid out.
// Adds to a row before its closing stretch, if it has one.
void addToRow(QHBoxLayout* row, QWidget* w, int stretch = 0) {
  // A row opened by a check box or a button ends with a stretch; the new widget goes in front of
  // it, so the row stays packed to the left.
  int n = row->count();
  if (n > 0 && row->itemAt(n - 1)->spacerItem()) {
    row->insertWidget(n - 1, w, stretch);
  } else {
    row->addWidget(w, stretch);
  }
}

struct Area {
  QVBoxLayout* layout = nullptr;  // where controls go now (the area or its group box)
  QVBoxLayout* base = nullptr;    // the area itself
  QHBoxLayout* row = nullptr;     // the open row, if any
  // The kind of the control last put into the open row; it decides what may join next and is read
  // only while row is set.
  ControlKind rowKind = ControlKind::Text;
};

// A word-wrapped text asks its layout for the height its lines take at the
// width it was given, so that the window grows instead of clipping it (a
// plain QLabel only asks for a rough guess, and layouts nested in group
// boxes and page sheets never ask for more).
class WrappingLabel : public QLabel {
 public:
  QSize minimumSizeHint() const override {
    QSize size = QLabel::minimumSizeHint();
    // Before the first layout the width may be 0, and then there is no width to compute a height
    // for.
    if (wordWrap() && width() > 0) size.setHeight(std::max(size.height(), heightForWidth(width())));
    return size;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    // Only a new width changes the number of lines. Asking for a new layout on height changes as
    // well would make the label react to the very height it had asked for.
    if (wordWrap() && event->size().width() != event->oldSize().width()) updateGeometry();
  }
};

}  // namespace

// The view takes the model's observer place for its lifetime and the destructor gives it back to
// the previous one, so the window must outlive the view. The observer is set last, when the
// widgets it will update exist.
WindowView::WindowView(Window& window, QWidget* parent)
    : QDialog(parent), window_(window), previousObserver_(window.observer()) {
  setObjectName(name(window_.name()));
  setWindowTitle(toQt(window_.title()));
  setModal(true);
  setSizeGripEnabled(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // A timer of interval 0 fires whenever the event loop has nothing else waiting, so ticks run
  // between user events and do not hold them up.
  ticker_.setInterval(0);
  connect(&ticker_, &QTimer::timeout, this, [this] { deliver([this] { window_.deliverTick(); }); });
  build();
  window_.setObserver(this);
}

WindowView::~WindowView() { window_.setObserver(previousObserver_); }

// For an entry this is the line edit itself, not the holder that also carries its label.
QWidget* WindowView::widgetFor(std::string_view id) const {
  for (const auto& v : views_) {
    if (v.id == id) return v.main;
  }
  return nullptr;
}

// The pointer leads into views_, which build() clears and fills again. After a delivery, whose
// handler may add controls, it must be looked up anew.
WindowView::ControlView* WindowView::viewOf(std::string_view id) {
  for (auto& v : views_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

// Makes all widgets anew from the model, at construction and again when a control is added or the
// page sheet gets other options. The old body is hidden and deleted later, not at once, because
// the rebuild can run inside a signal handler of one of its own widgets.
void WindowView::build() {
  if (body_) {
    body_->hide();
    body_->deleteLater();
  }
  views_.clear();
  views_.reserve(window_.controls().size());
  sheet_ = nullptr;
  body_ = new QWidget(this);
  layout()->addWidget(body_);
  auto* root = new QVBoxLayout(body_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);

  Area outside{root, root};
  std::vector<Area> pages;
  for (const Control& c : window_.controls()) {
    if (c.kind == ControlKind::PageSheet && !sheet_) {
      // Pages exist before the controls that sit on them, wherever the
      // sheet stands in the model.
      sheet_ = new QStackedWidget(body_);
      sheet_->setObjectName(name(c.id));
      for (std::size_t i = 0; i < c.options.size(); ++i) {
        auto* page = new QWidget(sheet_);
        page->setObjectName(name(c.id) + ":" + QString::number(i + 1));
        auto* l = new QVBoxLayout(page);
        pages.push_back(Area{l, l});
        sheet_->addWidget(page);
      }
    }
  }

  for (const Control& c : window_.controls()) {
    views_.push_back(ControlView{.id = c.id});
    ControlView& view = views_.back();
    if (c.kind == ControlKind::PageSheet) {
      // Only the sheet made in the loop above has its pages; the object name tells it from a later
      // one.
      if (sheet_ && sheet_->objectName() == name(c.id)) {
        view.holder = view.main = sheet_;
        root->addWidget(sheet_, 1);
      } else {
        view.holder = view.main = new QWidget(body_);  // a second sheet: nothing to show
      }
      showValue(c, view);
      continue;
    }
    // Pages count from 1. Page 0, or a page the sheet does not have, puts the control into the
    // area outside the sheet.
    bool onPage = c.page > 0 && c.page <= static_cast<int>(pages.size());
    Area& area = onPage ? pages[static_cast<std::size_t>(c.page - 1)] : outside;
    QWidget* w = buildControl(c, view);  // the layout it joins gives it its parent
    if (c.kind == ControlKind::Button && !onPage) {
      // The window's own buttons: one row at the bottom (key hints are
      // their tooltips; a window that shows hints has texts of its own).
      buttons->addWidget(w);
    } else if (c.kind == ControlKind::GroupBox) {
      auto* box = static_cast<QGroupBox*>(w);
      // Group boxes go into the area itself, so they stand one below the other and never nest. The
      // controls that follow in the same area go into this box until the next one.
      area.base->addWidget(box);
      area.layout = new QVBoxLayout(box);
      area.row = nullptr;
    } else if (c.kind == ControlKind::Button && area.row &&
               (area.rowKind == ControlKind::Entry || area.rowKind == ControlKind::CheckBox)) {
      addToRow(area.row, w);
      area.rowKind = ControlKind::Button;
    } else if (c.kind == ControlKind::Text && area.row && area.rowKind == ControlKind::Button) {
      addToRow(area.row, w, 1);
      area.row = nullptr;
    } else if (c.kind == ControlKind::Entry || c.kind == ControlKind::CheckBox ||
               c.kind == ControlKind::Button) {
      auto* row = new QHBoxLayout;
      // An entry takes the whole width of its row; a check box or button keeps its own size and
      // leaves the rest to the stretch.
      row->addWidget(w, c.kind == ControlKind::Entry ? 1 : 0);
      if (c.kind != ControlKind::Entry) row->addStretch(1);
      area.layout->addLayout(row);
      area.row = row;
      area.rowKind = c.kind;
    } else {
      area.layout->addWidget(w);
      area.row = nullptr;
    }
    // An entry has set its own holder by now, so hiding or disabling it takes the label along with
    // the field. For the other kinds the widget is its own holder.
    if (!view.holder) view.holder = w;
    if (!c.visible) view.holder->setVisible(false);
    if (!c.enabled) view.holder->setEnabled(false);
  }
  // The stretch at the end keeps a page's controls at the top. Outside the pages it is needed only
  // without a sheet, since the sheet itself takes the spare height and so pushes the buttons to
  // the bottom.
  for (auto& page : pages) page.base->addStretch(1);
  if (!sheet_) root->addStretch(1);
  root->addLayout(buttons);
  installShortcuts();
  // Wizards read better wide; other windows take what their controls need.
  body_->setMinimumWidth(sheet_ ? 560 : 0);
  // In a window already on screen a new child stays hidden until it is shown; at the first build
  // the window's own show() does this.
  if (isVisible()) body_->show();
}

// Makes the widget for one control, connects the user's signals and fills it from the model. The
// handlers keep the control's id, not the control or its view, because a rebuild replaces the
// views while the id still finds the new one.
QWidget* WindowView::buildControl(const Control& c, ControlView& view) {
  QWidget* w = nullptr;
  switch (c.kind) {
    case ControlKind::Button: {
      auto* b = new QPushButton;
      // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an entry
      // would press one of them.
      b->setAutoDefault(false);
      if (!c.hint.empty()) b->setToolTip(toQt(c.hint));
      connect(b, &QPushButton::clicked, this,
              [this, id = c.id] { deliver([this, &id] { window_.deliverAccepted(id); }); });
      w = b;
      break;
    }
    case ControlKind::CheckBox: {
      auto* b = new QCheckBox;
      // clicked comes only from the user, not from setChecked(), so showValue() does not trigger
      // this handler. The model gets the new state first, so that the handler already reads it
      // there.
      connect(b, &QCheckBox::clicked, this, [this, id = c.id](bool on) {
        window_.setChecked(id, on);
        deliver([this, &id] { window_.deliverAccepted(id); });
      });
      w = b;
      break;
    }
    case ControlKind::RadioGroup: {
      auto* box = new QGroupBox;
      // fillOptions() puts the radio buttons into this layout, which it reaches through the box.
      new QVBoxLayout(box);
      view.group = new QButtonGroup(box);
      connect(view.group, &QButtonGroup::idClicked, this, [this, id = c.id](int choice) {
        window_.setChoice(id, choice);
        deliver([this, &id] { window_.deliverAccepted(id); });
      });
      w = box;
      break;
    }
    case ControlKind::Entry: {
      auto* holder = new QWidget;
      auto* l = new QHBoxLayout(holder);
      l->setContentsMargins(0, 0, 0, 0);
      view.label = new QLabel(holder);
      auto* edit = new QLineEdit(holder);
      view.label->setBuddy(edit);
      l->addWidget(view.label);
      l->addWidget(edit, 1);
      connect(edit, &QLineEdit::textEdited, this, [this, id = c.id](const QString& typed) {
        // The user's typing is not the model's own change: it is still to
        // be accepted.
        std::string pending = viewOf(id) ? viewOf(id)->lastAccepted : std::string();
        // When setValue() comes back through windowChanged(), showValue() marks the typed text as
        // accepted, so the earlier mark is put back. With "a" accepted and "ab" typed, the model
        // holds "ab" and lastAccepted stays "a", which lets editingFinished see a difference.
        window_.setValue(id, fromQt(typed));
        if (ControlView* v = viewOf(id)) v->lastAccepted = pending;
      });
      connect(edit, &QLineEdit::editingFinished, this, [this, id = c.id] {
        ControlView* v = viewOf(id);
        // The signal comes on Enter and again when the field loses focus; an unchanged value has
        // nothing to deliver.
        if (!v || window_.value(id) == v->lastAccepted) return;
        // Marked before the delivery, because a handler that opens a dialog takes the focus away
        // and can raise this signal again for the same text.
        v->lastAccepted = window_.value(id);
        deliver([this, &id] { window_.deliverAccepted(id); });
        // The handler may have changed the value or rebuilt the window, so both the view and the
        // value are read again.
        if ((v = viewOf(id))) v->lastAccepted = window_.value(id);
      });
      view.holder = holder;
      view.main = edit;
      edit->setObjectName(name(c.id));
      view.lastAccepted = c.value;
      w = holder;
      break;
    }
    case ControlKind::Text: {
      auto* l = new WrappingLabel;
      l->setTextFormat(Qt::PlainText);  // model texts are never markup
      l->setWordWrap(true);
      w = l;
      break;
    }
    case ControlKind::List: {
      auto* t = new QTreeWidget;
      t->setRootIsDecorated(false);
      t->setUniformRowHeights(true);
      t->setAllColumnsShowFocus(true);
      connect(t, &QTreeWidget::currentItemChanged, this, [this, t, id = c.id](QTreeWidgetItem* item) {
        // Unlike clicked, this signal also comes when the view itself moves the current row;
        // applying_ is above zero then, and the model is not told of its own change.
        if (applying_ || !item) return;
        window_.setChoice(id, t->indexOfTopLevelItem(item) + 1);
        deliver([this, &id] { window_.deliverSelected(id); });
      });
      // Activating a row is the accepting step, while merely moving to it is reported as a
      // selection above.
      connect(t, &QTreeWidget::itemActivated, this, [this, t, id = c.id](QTreeWidgetItem* item) {
        if (!item) return;
        window_.setChoice(id, t->indexOfTopLevelItem(item) + 1);
        deliver([this, &id] { window_.deliverAccepted(id); });
      });
      w = t;
      break;
    }
    case ControlKind::DropList: {
      auto* b = new QComboBox;
      // activated comes only from the user's choice, also when the same item is picked again. Qt
      // counts items from 0, the model from 1.
      connect(b, &QComboBox::activated, this, [this, id = c.id](int index) {
        window_.setChoice(id, index + 1);
        deliver([this, &id] { window_.deliverAccepted(id); });
      });
      w = b;
      break;
    }
    case ControlKind::ProgressBar: {
      auto* b = new QProgressBar;
      b->setRange(0, 100);
      w = b;
      break;
    }
    case ControlKind::GroupBox:
      w = new QGroupBox;
      break;
    case ControlKind::Image: {
      auto* l = new QLabel;
      l->setMinimumHeight(24);
      w = l;
      break;
    }
    case ControlKind::PageSheet:
      w = new QWidget;  // handled by build()
      break;
  }
  // Entries have set main and its name above; the other kinds get both here.
  if (!view.main) {
    view.main = w;
    w->setObjectName(name(c.id));
  }
  // These widgets use keys themselves, and eventFilter() makes them give way to the key hints of
  // buttons.
  if (c.kind == ControlKind::Entry || c.kind == ControlKind::List || c.kind == ControlKind::DropList) {
    view.main->installEventFilter(this);
  }
  fillOptions(c, view);
  showText(c, view);
  showValue(c, view);
  return w;
}

// Replaces the options of a radio group, list or drop list. This loses the selection, so callers
// must follow it with showValue(). applying_ keeps the list's handler from taking the moves of the
// current row for the user's.
void WindowView::fillOptions(const Control& c, ControlView& view) {
  ++applying_;
  switch (c.kind) {
    case ControlKind::RadioGroup: {
      for (QAbstractButton* b : view.group->buttons()) {
        view.group->removeButton(b);
        delete b;
      }
      auto* box = static_cast<QGroupBox*>(view.main);
      int n = 0;
      for (const std::string& option : c.options) {
        auto* b = new QRadioButton(toQt(option), box);
        b->setObjectName(name(c.id) + ":" + QString::number(++n));
        // The ids start at 1 like the model's choices, so a choice of 0 matches no button and
        // showValue() then clears the group.
        view.group->addButton(b, n);
        box->layout()->addWidget(b);
      }
      break;
    }
    case ControlKind::List: {
      auto* t = static_cast<QTreeWidget*>(view.main);
      t->clear();
      if (c.columns.empty()) {
        t->setColumnCount(1);
        t->setHeaderHidden(true);
      } else {
        QStringList headers;
        for (const std::string& h : c.columns) headers << toQt(h);
        t->setHeaderHidden(false);
        t->setHeaderLabels(headers);
      }
      QList<QTreeWidgetItem*> items;
      for (const std::string& row : c.options) items << new QTreeWidgetItem(cells(row));
      t->addTopLevelItems(items);
      for (int i = 0; i < t->columnCount(); ++i) t->resizeColumnToContents(i);
      break;
    }
    case ControlKind::DropList: {
      auto* b = static_cast<QComboBox*>(view.main);
      b->clear();
      for (const std::string& item : c.options) b->addItem(toQt(item));
      break;
    }
    default:
      break;
  }
  --applying_;
}

void WindowView::showText(const Control& c, ControlView& view) {
  QString t = toQt(c.text);
  switch (c.kind) {
    case ControlKind::Button:
      static_cast<QPushButton*>(view.main)->setText(t);
      break;
    case ControlKind::CheckBox:
      static_cast<QCheckBox*>(view.main)->setText(t);
      break;
    case ControlKind::RadioGroup:
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(view.main)->setTitle(t);
      break;
    case ControlKind::Entry:
      view.label->setText(t);
      // Without a text the label gives its place to the field.
      view.label->setVisible(!t.isEmpty());
      break;
    case ControlKind::Text:
      static_cast<QLabel*>(view.main)->setText(t);
      break;
    case ControlKind::Image: {
      auto* l = static_cast<QLabel*>(view.main);
      QPixmap picture(t);
      if (!picture.isNull()) {
        l->setPixmap(picture);
      } else {
        // No picture of that name here: a plain banner in its place.
        l->setStyleSheet("background-color: #2f5f8f;");
        l->setToolTip(t);
      }
      break;
    }
    default:
      break;
  }
}

// Brings the widget to the model's value. The choice counts from 1 for radio buttons, lists, drop
// lists and pages, with 0 for none, and is a percentage for progress bars.
void WindowView::showValue(const Control& c, ControlView& view) {
  ++applying_;
  int choice = window_.choice(c.id);
  switch (c.kind) {
    case ControlKind::CheckBox:
      static_cast<QCheckBox*>(view.main)->setChecked(c.value == "1");
      break;
    case ControlKind::RadioGroup:
      if (QAbstractButton* b = view.group->button(choice)) {
        b->setChecked(true);
      } else if (QAbstractButton* on = view.group->checkedButton()) {
        view.group->setExclusive(false);  // an exclusive group cannot be emptied otherwise
        on->setChecked(false);
        view.group->setExclusive(true);
      }
      break;
    case ControlKind::Entry: {
      auto* edit = static_cast<QLineEdit*>(view.main);
      QString t = toQt(c.value);
      // setText() moves the cursor to the end, and this also runs while the user types, so an
      // equal text is left alone; otherwise typing in the middle of a word would make the cursor
      // jump.
      if (edit->text() != t) edit->setText(t);
      // A value that the model sets counts as accepted, so leaving the field does not report it.
      view.lastAccepted = c.value;
      break;
    }
    case ControlKind::List: {
      auto* t = static_cast<QTreeWidget*>(view.main);
      QTreeWidgetItem* item = choice > 0 ? t->topLevelItem(choice - 1) : nullptr;
      // With no row chosen the item is null, which takes the current row away.
      if (t->currentItem() != item) t->setCurrentItem(item);
      if (item) t->scrollToItem(item);
      break;
    }
    case ControlKind::DropList:
      // Choice 0 becomes index -1, which shows no item.
      static_cast<QComboBox*>(view.main)->setCurrentIndex(choice - 1);
      break;
    case ControlKind::ProgressBar:
      // A value past the range, such as 130, shows as 100.
      static_cast<QProgressBar*>(view.main)->setValue(std::clamp(choice, 0, 100));
      break;
    case ControlKind::PageSheet:
      if (view.main == sheet_ && choice >= 1 && choice <= sheet_->count())
        sheet_->setCurrentIndex(choice - 1);
      break;
    default:
      break;
  }
  --applying_;
}

void WindowView::installShortcuts() {
  std::vector<std::string> hints;
  for (const Control& c : window_.controls()) {
    if (c.kind != ControlKind::Button || c.hint.empty() || isEscapeHint(c.hint)) continue;
    // Each hint text is taken once, because Qt treats two shortcuts on the same key as ambiguous
    // and activates neither.
    if (std::find(hints.begin(), hints.end(), c.hint) == hints.end()) hints.push_back(c.hint);
  }
  for (const std::string& hint : hints) {
    QKeySequence keys = keySequenceOfHint(hint);
    if (keys.isEmpty()) continue;
    // One shortcut per key: the button that answers it is looked up when the
    // key is pressed, so buttons of other pages with the same key never clash.
    auto* s = new QShortcut(keys, body_);
    connect(s, &QShortcut::activated, this, [this, hint] {
      if (const Control* c = buttonWithHint(hint)) {
        // A copy, because the handler may change the controls and c points into the model.
        std::string id = c->id;
        deliver([this, &id] { window_.deliverAccepted(id); });
      }
    });
  }
}

// The first shown button with the hint decides: when it is disabled the key has no button, and
// later ones with the same hint are not tried.
const Control* WindowView::buttonWithHint(std::string_view hint) const {
  for (const Control& c : window_.controls()) {
    if (c.kind == ControlKind::Button && window_.isShown(c) && text::equalsIgnoreCase(c.hint, hint)) {
      return c.enabled ? &c : nullptr;
    }
  }
  return nullptr;
}

// The way of every event to the model; a closed window gets none. The handler may run a nested
// event loop, so the ticker stands still meanwhile. Only the outermost delivery clears
// delivering_, so an inner one that ends first does not start the ticker while the outer handler
// is still at work.
template <typename F>
void WindowView::deliver(F&& delivery) {
  if (window_.closed()) return;
  ticker_.stop();
  bool outer = !delivering_;
  delivering_ = true;
  delivery();
  if (outer) delivering_ = false;
  afterDelivery();
}

void WindowView::afterDelivery() {
  if (window_.closed()) {
    ticker_.stop();
    // A window closed by its opening handler is not in the loop yet; runLoop() checks for that
    // itself and never enters it.
    if (running_) loop_.quit();
    return;
  }
  if (window_.ticks() && !delivering_) {
    if (!ticker_.isActive()) ticker_.start();
  } else {
    ticker_.stop();
  }
}

// Runs the window until the model is closed and answers its result. The window is shown before the
// opening is delivered, so that a dialog run by that handler stands over it and texts changed
// there are fitted.
int WindowView::runLoop() {
  const WindowGeometry& g = window_.geometry();
  adjustSize();
  // A remembered place and size is used only when marked valid and not empty; otherwise the size
  // from adjustSize() stays.
  if (g.valid && g.width > 0 && g.height > 0) setGeometry(g.x, g.y, g.width, g.height);
  show();
  fitPages();
  deliver([this] { window_.deliverOpened(); });
  if (!window_.closed()) {
    running_ = true;
    afterDelivery();
    loop_.exec();
    running_ = false;
  }
  ticker_.stop();
  // The place and size at the end go back to the model, which gives them to the next view of this
  // window.
  QRect r = geometry();
  window_.setGeometry(
      WindowGeometry{.x = r.x(), .y = r.y(), .width = r.width(), .height = r.height(), .valid = true});
  hide();
  return window_.result();
}

void WindowView::fitPages() {
  // A stacked widget does not ask its pages for the height their wrapped
  // texts need at this width; the tallest page sets the sheet's minimum.
  if (sheet_) {
    int height = 0;
    for (int i = 0; i < sheet_->count(); ++i) {
      if (QLayout* l = sheet_->widget(i)->layout())
        height = std::max(height, l->totalHeightForWidth(sheet_->width()));
    }
    if (height > sheet_->minimumHeight()) {
      sheet_->setMinimumHeight(height);
      // The window grows by what the sheet lacks: a sheet of 300 in a window of 400 that needs 360
      // makes the window 460. The minimum is only raised, so shorter texts do not shrink it again.
      if (height > sheet_->height()) resize(width(), this->height() + height - sheet_->height());
    }
  }
  // Wrapped texts elsewhere (in group boxes, outside the sheet) count too.
  if (QLayout* l = layout()) {
    // The layout must take in the latest changes before its minimum is read.
    l->activate();
    const int wanted = l->totalMinimumSize().height();
    if (wanted > this->height()) resize(width(), wanted);
  }
}

// Ends the run from outside: a window still open is closed with 0, and afterDelivery() then leaves
// the loop.
void WindowView::abortRun() {
  if (!window_.closed()) window_.close(0);
  afterDelivery();
}

void WindowView::closeEvent(QCloseEvent* event) {
  event->ignore();  // the model decides; it closes through Window::close
  deliver([this] { window_.deliverCloseRequest(); });
}

bool WindowView::eventFilter(QObject* watched, QEvent* event) {
  // Qt asks the focused widget with this event before it tries shortcuts, and a line edit would
  // claim Ctrl+Left for moving by words. The key is withheld from the widget only while a shown
  // and enabled button answers to it; otherwise the widget keeps it.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    QKeySequence pressed(key->keyCombination());
    for (const Control& c : window_.controls()) {
      if (c.kind == ControlKind::Button && !c.hint.empty() && !isEscapeHint(c.hint) &&
          keySequenceOfHint(c.hint) == pressed && buttonWithHint(c.hint)) {
        event->ignore();  // not the widget's: the shortcut gets it
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void WindowView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog's own reject() is not called, so the dialog does not hide by itself and stays until the
// model closes.
void WindowView::reject() {
  // Esc presses the window's Esc button where it has one; otherwise it asks
  // to close, as the close box does.
  for (const Control& c : window_.controls()) {
    if (c.kind == ControlKind::Button && window_.isShown(c) && isEscapeHint(c.hint)) {
      // A disabled Esc button swallows the key; it does not fall through to a close request.
      if (!c.enabled) return;
      std::string id = c.id;
      deliver([this, &id] { window_.deliverAccepted(id); });
      return;
    }
  }
  deliver([this] { window_.deliverCloseRequest(); });
}

void WindowView::windowChanged(const Window& window, const Control* control, WindowChange change) {
  (void)window;
  if (change == WindowChange::Title) {
    setWindowTitle(toQt(window_.title()));
    return;
  }
  if (!control) return;
  if (change == WindowChange::Added ||
      (change == WindowChange::Options && control->kind == ControlKind::PageSheet)) {
    build();
    return;
  }
  ControlView* view = viewOf(control->id);
  if (!view) return;
  switch (change) {
    case WindowChange::Text:
      showText(*control, *view);
      if (isVisible()) fitPages();  // a longer text may need more room
      break;
    case WindowChange::Page:
    case WindowChange::Value:
      showValue(*control, *view);
      break;
    case WindowChange::Visible:
      view->holder->setVisible(control->visible);
      if (isVisible()) fitPages();  // a text shown may need more room
      break;
    case WindowChange::Enabled:
      view->holder->setEnabled(control->enabled);
      break;
    case WindowChange::Options:
      fillOptions(*control, *view);
      showValue(*control, *view);
      break;
    case WindowChange::Focus:
      view->main->setFocus(Qt::OtherFocusReason);
      break;
    default:
      break;
  }
}

}  // namespace travex::host
