/*
 * The main window of a question-and-answer program. It builds four panels, a splitter, the input
 * field, the suggestion list, the transcript and a hints strip, and places them by hand from
 * design rectangles. Keys and clicks, many caught in eventFilter, run through RunHandler into a
 * dialogue::Dialogue that FormCreate creates with the window itself. The window offers that object
 * methods to read and write its controls. The hints strip covers the bottom of the transcript and
 * is filled once the KnowledgeIndexKeeper has an index or has failed; missed_ holds the question
 * it was offered for. LayOut must rerun after any resize or splitter move.
 */
#include "Unit1.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "Mesager.h"
#include "accessibility.h"
#include "error_report.h"
#include "design.h"
#include "message_box.h"
#include "collation.h"
#include "knowledge_files.h"
#include "htview.h"
#include "knowledge_index_keeper.h"
#include "search_window.h"
#include "suggestion_view.h"
#include "splitter.h"
#include "panel.h"
#include "row_focus.h"
#include "suggestion_model.h"
#include "text.h"
#include "window_frame.h"

// The resources of a static library must be registered by name from the global namespace.
static void RegisterWindowResources() { Q_INIT_RESOURCE(resources); }

namespace windows {
namespace {

using namespace design::main;

// Distances that anchored controls keep to the right and bottom edges of their panels.
constexpr int kEdit1RightGap = RightGap(kEdit1, kPanel2);
constexpr int kInBtnRightGap = RightGap(kInBtn, kPanel2);
constexpr int kViewBtnRightGap = RightGap(kViewBtn, kPanel3);
constexpr int kDictBoxRightGap = RightGap(kDictBox, kPanel3);
// Only the list and the transcript stretch downward, so only they keep a bottom gap.
constexpr int kDictBoxBottomGap = BottomGap(kDictBox, kPanel3);
constexpr int kMemo1RightGap = RightGap(kMemo1, kPanel4);
constexpr int kMemo1BottomGap = BottomGap(kMemo1, kPanel4);

// The smallest window in which every control stays usable: the input 100 pixels wide, the
// suggestion list (and with it the transcript) 30 pixels high.
constexpr int kMinEdit1Width = 100;
constexpr int kMinListHeight = 30;
// At the minimum width the field gets exactly kMinEdit1Width: its left offset, plus 100, plus its
// right gap.
constexpr int kMinClientWidth = kEdit1.x() + kMinEdit1Width + kEdit1RightGap;
// LayOut makes the middle band h minus both outer panels, and the list's height is that band minus
// its top offset and bottom gap, so at this height the list is exactly 30 pixels.
constexpr int kMinClientHeight =
    kPanel1.height() + kDictBox.y() + kMinListHeight + kDictBoxBottomGap + kPanel2.height();

// Used for the field, both lists and the transcript: their Base colour is the field colour and
// their text is black.
void SetFieldColour(QWidget* widget) {
    design::SetColour(widget, QPalette::Base, design::kFieldColour);
    design::SetColour(widget, QPalette::Text, Qt::black);
}

// The button's visible text doubles as its accessible name.
QPushButton* MakeButton(const QString& name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(text);
    // Enter on a focused button presses it, as Space does.
    button->setAutoDefault(true);
    return button;
}

}  // namespace

// The icon is loaded from the library's resources, so they are registered before the path is
// looked up.
QIcon ProgramIcon() {
    RegisterWindowResources();
    return QIcon(QStringLiteral(":/icons/tsldemo.png"));
}

TForm1::TForm1(std::u16string programDir, QWidget* parent)
    : QWidget(parent), myList(dialogue::DefaultCollator()), programDir_(std::move(programDir)) {
    InstallAccessibleRoles();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("\"Целитор\" демонстрационная версия"));
    setAccessibleName(windowTitle());
    setWindowIcon(ProgramIcon());
    design::SetColour(this, QPalette::Window, design::kMainWindowColour);
    design::SetColour(this, QPalette::WindowText, Qt::black);
    setFont(design::Font(QStringLiteral("Times New Roman"), 19));
    setMinimumSize(kMinClientWidth, kMinClientHeight);
    resize(kClient);

    // The splitter asks for the clamped width that is actually shown, not the stored one.
    Splitter1 = new Splitter(
        QStringLiteral("Splitter1"), design::kSplitterColour, [this] { return Panel3ShownWidth(); },
        this);
    connect(Splitter1, &Splitter::Moved, this, &TForm1::SetPanel3Width);

    Panel1 = new Panel(QStringLiteral("Panel1"), design::kPanelColour, this);
    Panel1->setAccessibleName(QStringLiteral("Панель кнопок"));
    Button1 = MakeButton(QStringLiteral("Button1"), QStringLiteral("О программе"), Panel1);
    Button1->setFont(design::Font(QStringLiteral("Arial Narrow"), 16));
    Button1->setGeometry(kButton1);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    Panel2 = new Panel(QStringLiteral("Panel2"), design::kPanelColour, this);
    Panel2->setAccessibleName(QStringLiteral("Панель ввода"));
    Edit1 = new QLineEdit(QStringLiteral("Edit1"), Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Поле ввода"));
    // Lifts QLineEdit's default length limit, so long questions are not cut off.
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    SetFieldColour(Edit1);
    // The window's eventFilter takes Enter and Down in the field before the field sees them.
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    InBtn = MakeButton(QStringLiteral("InBtn"), QStringLiteral("Ввод"), Panel2);
    connect(InBtn, &QPushButton::clicked, this, &TForm1::InBtnClick);

    Panel3 = new Panel(QStringLiteral("Panel3"), design::kPanelColour, this);
    Panel3->setAccessibleName(QStringLiteral("Панель подсказок"));
    suggestions_ = new SuggestionModel(this);
    DictBox = new SuggestionView(Panel3);
    DictBox->setObjectName(QStringLiteral("DictBox"));
    DictBox->setAccessibleName(QStringLiteral("Список фраз"));
    DictBox->setFont(design::Font(QStringLiteral("Times New Roman"), 17));
    DictBox->setSelectionMode(QAbstractItemView::SingleSelection);
    DictBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DictBox->setModel(suggestions_);
    // Each reset of the model decides again whether the list is a Tab stop; the call below settles
    // this for the model's first, empty state.
    connect(suggestions_, &SuggestionModel::modelReset, this, &TForm1::ListFocusFollowsEntries);
    ListFocusFollowsEntries();
    SetFieldColour(DictBox);
    CurrentRowOnlyWithFocus(DictBox);
    DictBox->installEventFilter(this);
    // Mouse double-clicks reach the viewport, not the view, so the viewport is filtered too.
    DictBox->viewport()->installEventFilter(this);
    ViewBtn = MakeButton(QStringLiteral("ViewBtn"), QStringLiteral("Подробно"), Panel3);
    connect(ViewBtn, &QPushButton::clicked, this, &TForm1::ViewBtnClick);

    Panel4 = new Panel(QStringLiteral("Panel4"), design::kPanelColour, this);
    Panel4->setAccessibleName(QStringLiteral("Панель разговора"));
    Memo1 = new QPlainTextEdit(QStringLiteral("Memo1"), Panel4);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Разговор"));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setTabChangesFocus(true);
    SetFieldColour(Memo1);

    // Ready may come long after a miss; ShowHintsIfReady then fills a strip that is still waiting.
    indexKeeper_ = new KnowledgeIndexKeeper(programDir_, this);
    connect(indexKeeper_, &KnowledgeIndexKeeper::Ready, this, &TForm1::ShowHintsIfReady);
    HintsStrip = new QFrame(Panel4);
    HintsStrip->setObjectName(QStringLiteral("HintsStrip"));
    HintsStrip->setAccessibleName(QStringLiteral("Подсказки"));
    HintsStrip->setFrameShape(QFrame::StyledPanel);
    HintsStrip->setAutoFillBackground(true);
    design::SetColour(HintsStrip, QPalette::Window, design::kPanelColour);
    HintsLabel = new QLabel(HintsStrip);
    HintsLabel->setObjectName(QStringLiteral("HintsLabel"));
    HintsLabel->setFont(design::Font(QStringLiteral("Times New Roman"), 15));
    Hints = new QListWidget(HintsStrip);
    Hints->setObjectName(QStringLiteral("Hints"));
    Hints->setAccessibleName(QStringLiteral("Возможно, вы имели в виду"));
    Hints->setFont(design::Font(QStringLiteral("Times New Roman"), 17));
    Hints->setSelectionMode(QAbstractItemView::SingleSelection);
    SetFieldColour(Hints);
    CurrentRowOnlyWithFocus(Hints);
    Hints->installEventFilter(this);
    Hints->viewport()->installEventFilter(this);
    HintsSearchBtn =
        MakeButton(QStringLiteral("HintsSearchBtn"), QStringLiteral("Искать везде…"), HintsStrip);
    // Enter on this button does not press it, undoing what MakeButton set.
    HintsSearchBtn->setAutoDefault(false);
    // missed_ is read when the button is clicked, so the search uses the question the strip was
    // last offered for.
    connect(HintsSearchBtn, &QPushButton::clicked, this,
            [this] { OpenSearch(QString::fromStdU16String(missed_)); });
    auto* hintsLayout = new QVBoxLayout(HintsStrip);
    hintsLayout->setContentsMargins(6, 4, 6, 4);
    hintsLayout->setSpacing(3);
    hintsLayout->addWidget(HintsLabel);
    // The list takes whatever height the label and button leave.
    hintsLayout->addWidget(Hints, 1);
    hintsLayout->addWidget(HintsSearchBtn, 0, Qt::AlignLeft);
    HintsStrip->hide();
    // The strip starts hidden and out of the focus chain; OfferHints brings in both.
    SetHintsTakeFocus(false);

    auto* find = new QShortcut(QKeySequence::Find, this);
    // The standard Find shortcut opens the search with whatever is in the field.
    connect(find, &QShortcut::activated, this, [this] { OpenSearch(Edit1->text()); });

    // Hints and HintsSearchBtn sit after the transcript in the chain, but only take Tab while
    // their strip is shown.
    setTabOrder(Button1, Edit1);
    setTabOrder(Edit1, InBtn);
    setTabOrder(InBtn, DictBox);
    setTabOrder(DictBox, ViewBtn);
    setTabOrder(ViewBtn, Memo1);
    setTabOrder(Memo1, Hints);
    setTabOrder(Hints, HintsSearchBtn);

    // Controls get their geometry before the dialogue is created and starts writing to them.
    LayOut();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    // The dialogue exists before the field is cleared, because clearing the field's initial text
    // emits textChanged and so reaches Edit1Change.
    dialogue_ = std::make_unique<dialogue::Dialogue>(*this, myList, programDir_);
    Memo1->clear();
    Edit1->clear();
    // The details button stays hidden until the dialogue calls SetDetailsVisible.
    ViewBtn->hide();
}

void TForm1::Button1Click() {
    // Does nothing while no About window is set.
    if (Viw) Viw->ShowModal();
}

// Only a carriage return is handled. It is set to 0 so the caller knows the key was used, and the
// question is then submitted.
void TForm1::Edit1KeyPress(char16_t& key) {
    if (key != u'\r') return;
    key = 0;
    InBtnClick();
}

void TForm1::InBtnClick() {
    // Cleared first, so only an answer appended during this handler is announced.
    answerLine_.clear();
    RunHandler(this, [this] { dialogue_->InBtnClick(); });
    // Spoken once the focus is back in the field, so that its own announcement comes first.
    if (!answerLine_.isEmpty()) Announce(Memo1, answerLine_);
}

void TForm1::Edit1Change() {
    RunHandler(this, [this] { dialogue_->Edit1Change(); });
}

void TForm1::DictBoxDblClick() {
    RunHandler(this, [this] { dialogue_->DictBoxDblClick(); });
}

void TForm1::ViewBtnClick() {
    RunHandler(this, [this] {
        if (htv) htv->ShowHT(ToQString(dialogue_->PagePath()));
    });
}

// setText fires Edit1Change before the question is submitted, as typing it would.
void TForm1::AskQuestion(const QString& text) {
    Edit1->setText(text);
    InBtnClick();
}

void TForm1::OpenSearch(const QString& text) {
    // The search window is made on first use and kept. Its signals are connected only then, so
    // later calls do not connect them twice.
    if (!Search) {
        Search = new TSearch(*indexKeeper_, this);
        connect(Search, &TSearch::QuestionChosen, this, [this](const QString& question) {
            raise();
            activateWindow();
            AskQuestion(question);
        });
        connect(Search, &TSearch::PageChosen, this, [this](const QString& path) {
            RunHandler(this, [this, &path] {
                if (htv) htv->ShowHT(path);
            });
        });
    }
    // Surrounding spaces in the field or the missed question do not reach the search.
    Search->Open(text.trimmed());
}

// The strip is shown and the list emptied before ShowHintsIfReady, whose guards return early for a
// hidden strip or a filled list. If the index is already at hand, the hints appear at once;
// otherwise the Ready signal fills them later.
void TForm1::OfferHints(const std::u16string& missed) {
    missed_ = missed;
    Hints->clear();
    HintsLabel->setText(QStringLiteral("Ищу похожие вопросы…"));
    HintsStrip->show();
    SetHintsTakeFocus(true);
    LayOutHints();
    indexKeeper_->Request();
    ShowHintsIfReady();
}

void TForm1::WithdrawHints() {
    missed_.clear();
    // Focus leaves the hints before they are hidden, so it returns to the field rather than to
    // whatever Qt would pick.
    if (Hints->hasFocus() || HintsSearchBtn->hasFocus()) FocusInput();
    HintsStrip->hide();
    SetHintsTakeFocus(false);
    Hints->clear();
}

void TForm1::SetHintsTakeFocus(bool take) {
    // Hidden, they are no Tab stops: the window's focus chain is what it was without them.
    Hints->setFocusPolicy(take ? Qt::StrongFocus : Qt::NoFocus);
    HintsSearchBtn->setFocusPolicy(take ? Qt::StrongFocus : Qt::NoFocus);
}

void TForm1::ShowHintsIfReady() {
    // Returns when no miss is pending, the strip was withdrawn, or the list is already filled.
    // This makes repeated Ready signals harmless.
    if (missed_.empty() || !HintsStrip->isVisible() || Hints->count() > 0) return;
    const std::shared_ptr<const search::KnowledgeIndex> index = indexKeeper_->Index();
    // Still loading: wait for Ready. A failed load goes on with no hints, so the strip says none
    // were found.
    if (!index && !indexKeeper_->Failed()) return;
    const std::vector<std::u16string> hints =
        index ? index->Hints(missed_) : std::vector<std::u16string>{};
    for (const std::u16string& hint : hints) Hints->addItem(ToQString(hint));
    HintsLabel->setText(hints.empty() ? QStringLiteral("Похожих вопросов нет.")
                                      : QStringLiteral("Возможно, вы имели в виду:"));
    // With no hints the list is hidden, and LayOutHints then reserves no rows for it.
    Hints->setVisible(!hints.empty());
    LayOutHints();
    // Told to a screen reader without taking the focus from the field.
    QStringList said;
    for (const std::u16string& hint : hints) said << ToQString(hint);
    const QString spoken =
        said.isEmpty() ? HintsLabel->text() : HintsLabel->text() + u' ' + said.join(u"; ");
    HintsStrip->setAccessibleDescription(spoken);
    // After the miss's own line, which is spoken when the handler returns.
    QTimer::singleShot(0, this, [this, spoken] {
        if (HintsStrip->isVisible()) Announce(HintsStrip, spoken);
    });
}

void TForm1::AskHint(int row) {
    // A row of -1 is ignored: no current row, or a double-click below the items.
    if (row < 0 || row >= Hints->count()) return;
    const QString text = Hints->item(row)->text();
    AskQuestion(text);
}

void TForm1::LayOutHints() {
    if (!HintsStrip->isVisible()) return;
    const QRect memo = Memo1->geometry();
    // A visible but empty list still gets one row of height.
    const int rows = Hints->isVisible() ? std::max(1, Hints->count()) : 0;
    const int rowHeight = Hints->fontMetrics().height() + 4;
    const int wanted = HintsLabel->sizeHint().height() + HintsSearchBtn->sizeHint().height() +
                       (rows > 0 ? rows * rowHeight + 2 * Hints->frameWidth() : 0) + 18;
    // The strip takes at most two thirds of the transcript. For example, wanting 200 over a
    // 240-pixel transcript gives 160.
    const int height = std::min(wanted, std::max(0, memo.height() * 2 / 3));
    // Aligned to the transcript's bottom edge. With the transcript at y 10 and height 240,
    // bottom() is 249, so the strip of 160 starts at 90.
    HintsStrip->setGeometry(memo.x(), memo.bottom() + 1 - height, memo.width(), height);
    // Keeps the strip above the transcript it overlaps.
    HintsStrip->raise();
}

void TForm1::SetPanel3Width(int width) {
    // Stored unclamped. Panel3ShownWidth clamps it on each use, so a window that grows again gets
    // the chosen width back.
    panel3Width_ = width;
    LayOut();
}

int TForm1::Panel3ShownWidth() const {
    // The panel leaves room for the splitter and the splitter's minimum size. With a width of 800,
    // a splitter of 4 and a minimum of 100, at most 696 is shown; a window too narrow for even
    // that gives 0.
    const int widest = width() - kSplitterWidth - Splitter::kMinSize;
    return std::clamp(panel3Width_, 0, std::max(0, widest));
}

std::u16string TForm1::InputText() const { return ToU16(Edit1->text()); }

void TForm1::SetInputText(const std::u16string& text) { Edit1->setText(ToQString(text)); }

void TForm1::ClearInput() { Edit1->clear(); }

void TForm1::FocusInput() { Edit1->setFocus(Qt::OtherFocusReason); }

void TForm1::ClearTranscript() { Memo1->clear(); }

void TForm1::AppendTranscript(const std::u16string& line) {
    // Only the last prefixed line of a handler is kept for InBtnClick to announce.
    Memo1->appendPlainText(ToQString(line));
    // The assistant's line, an answer or «Ничего не найдено!», is read out to whoever
    // cannot see it appear; the echo of the question is not.
    if (line.starts_with(dialogue::kAnswerPrefix)) answerLine_ = ToQString(line);
}

void TForm1::ShowSuggestions(dialogue::SuggestionList suggestions) {
    suggestions_->Show(std::move(suggestions));
}

int TForm1::SelectedSuggestion() const {
    // -1 when nothing is selected.
    const QModelIndexList rows = DictBox->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::u16string TForm1::Suggestion(int index) const {
    // An index out of range gives an empty string instead of an entry.
    if (index < 0 || index >= suggestions_->Count()) return {};
    return std::u16string(suggestions_->Entry(index));
}

void TForm1::SetDetailsVisible(bool visible) { ViewBtn->setVisible(visible); }

void TForm1::ShowMessage(const std::u16string& text) {
    // The title is always "Message"; the dialogue supplies only the text.
    MessageBox::Show(this, QMessageBox::NoIcon, QStringLiteral("Message"), ToQString(text));
}

void TForm1::ShowAbout() {
    if (Viw) Viw->ShowModal();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // key is null for events that are not key presses, so every key test below is false for them.
    const bool keyPress = event->type() == QEvent::KeyPress;
    const auto* key = keyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // Enter with Ctrl or Alt is no Enter character.
    const bool enter = key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));

    // The event is swallowed only when Edit1KeyPress used the key.
    if (watched == Edit1 && enter) {
        char16_t character = u'\r';
        Edit1KeyPress(character);
        return character == 0;
    }
    // Down goes to the hints only when there are no suggestions. The branch further down sends it
    // to the suggestion list otherwise; the two tests on Count never overlap.
    if (watched == Edit1 && key && key->key() == Qt::Key_Down && suggestions_->Count() == 0 &&
        HintsStrip->isVisible() && Hints->count() > 0) {
        Hints->setFocus(Qt::TabFocusReason);
        Hints->setCurrentRow(0);
        return true;
    }
    if (watched == Hints && enter) {
        AskHint(Hints->currentRow());
        return true;
    }
    if (watched == Hints && key &&
        (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_Up && Hints->currentRow() <= 0))) {
        FocusInput();
        return true;
    }
    if (watched == Hints->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Asks the hint under the pointer; a click outside any row gives -1, which AskHint
        // ignores.
        AskHint(Hints->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row());
        return true;
    }
    if (watched == Edit1 && key && key->key() == Qt::Key_Down && suggestions_->Count() > 0) {
        DictBox->setFocus(Qt::TabFocusReason);
        // The first suggestion is made current and selected, so SelectedSuggestion sees it at
        // once.
        DictBox->selectionModel()->setCurrentIndex(suggestions_->index(0),
                                                   QItemSelectionModel::ClearAndSelect);
        return true;
    }
    // Enter picks the selected suggestion the same way a double-click does, then returns the focus
    // to the field.
    if (watched == DictBox && enter) {
        DictBoxDblClick();
        FocusInput();
        return true;
    }
    if (watched == DictBox && key && ListKeyGoesToInput(*key)) {
        FocusInput();
        // A character or a correction typed in the list is typed into the field.
        if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_Up) {
            // The key is re-sent to the field as a copy; Escape and Up only move the focus.
            QKeyEvent typed(key->type(), key->key(), key->modifiers(), key->text(),
                            key->isAutoRepeat(), key->count());
            QApplication::sendEvent(Edit1, &typed);
        }
        return true;
    }
    if (watched == DictBox->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        DictBoxDblClick();
        return true;
    }
    // Everything not handled above goes on to its widget.
    return QWidget::eventFilter(watched, event);
}

bool TForm1::ListKeyGoesToInput(const QKeyEvent& key) const {
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Keys with Ctrl, Alt or Meta stay in the list, so its shortcuts keep working.
    if (key.modifiers() & commands) return false;
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        return true;
    case Qt::Key_Up:
        // Up leaves the list only from the first row, or from no current row.
        return DictBox->currentIndex().row() <= 0;
    default:
        // Any key that yields a printable character counts as typing.
        return !key.text().isEmpty() && key.text().front().isPrint();
    }
}

void TForm1::ListFocusFollowsEntries() {
    // An empty list has nothing to choose: it takes no Tab stop, and a list emptied while
    // it had the focus hands it to the field.
    const bool empty = suggestions_->Count() == 0;
    // Focus is moved before the policy is dropped, so it does not fall on some other widget.
    if (empty && DictBox->hasFocus()) FocusInput();
    DictBox->setFocusPolicy(empty ? Qt::NoFocus : Qt::StrongFocus);
}

void TForm1::LayOut() {
    const int w = width();
    const int h = height();
    const int top = kPanel1.height();
    const int bottom = kPanel2.height();
    // A window shorter than both outer panels gives the middle band a height of 0, never a
    // negative one.
    const int middle = std::max(0, h - top - bottom);
    const int panel3Width = Panel3ShownWidth();
    const int panel4Width = std::max(0, w - panel3Width - kSplitterWidth);

    Panel1->setGeometry(0, 0, w, top);
    // Stays below Panel1 even when the window is shorter than both outer panels.
    Panel2->setGeometry(0, std::max(top, h - bottom), w, bottom);
    // Panel3 sits at the right edge, the splitter just left of it, and Panel4 fills what remains.
    Panel3->setGeometry(w - panel3Width, top, panel3Width, middle);
    Splitter1->setGeometry(w - panel3Width - kSplitterWidth, top, kSplitterWidth, middle);
    Panel4->setGeometry(0, top, panel4Width, middle);

    // Anchored controls keep their design distances to the anchored edges of their panel.
    Edit1->setGeometry(kEdit1.x(), kEdit1.y(), std::max(0, w - kEdit1.x() - kEdit1RightGap),
                       kEdit1.height());
    InBtn->setGeometry(w - kInBtnRightGap - kInBtn.width(), kInBtn.y(), kInBtn.width(),
                       kInBtn.height());
    ViewBtn->setGeometry(kViewBtn.x(), kViewBtn.y(),
                         std::max(0, panel3Width - kViewBtn.x() - kViewBtnRightGap),
                         kViewBtn.height());
    DictBox->setGeometry(kDictBox.x(), kDictBox.y(),
                         std::max(0, panel3Width - kDictBox.x() - kDictBoxRightGap),
                         std::max(0, middle - kDictBox.y() - kDictBoxBottomGap));
    Memo1->setGeometry(kMemo1.x(), kMemo1.y(),
                       std::max(0, panel4Width - kMemo1.x() - kMemo1RightGap),
                       std::max(0, middle - kMemo1.y() - kMemo1BottomGap));
    // The strip follows the transcript's new geometry.
    LayOutHints();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TForm1::showEvent(QShowEvent* event) {
    // Only the first show of this widget as a top-level window, and only a show requested by the
    // program, places it.
    if (!shownBefore_ && !event->spontaneous() && isWindow()) {
        shownBefore_ = true;
        // Centred by its outer edges, frame included, before it reaches the screen.
        // On a screen too small for it, it is made as much smaller as it must be to fit.
        if (const QScreen* where = screen()) {
            // With no frame known yet, zero margins are used.
            const QMargins frame = FrameBeforeShow(this).value_or(QMargins());
            const QRect area = where->availableGeometry();
            setGeometry(
                CentredClient(FittedClient(size(), frame, area, minimumSize()), frame, area));
        }
    }
    QWidget::showEvent(event);
}

}  // namespace windows
