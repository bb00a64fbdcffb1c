#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QStylePainter>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/qt/qt_dialog_frame.h"
#include "platform/qt/qt_key_gate.h"
#include "platform/qt/qt_message_box.h"

namespace {

// Dynamic property holding an item's template id. An up-down merged into its edit sets none, so
// the shared spin box carries the edit's id.
const char* const kItemIdProperty = "dialogItemId";

// Multiplies in 64 bits, then divides rounding halves away from zero; div must be positive.
// mulDiv(7, 6, 4) is (42 + 2) / 4 = 11, and -7 gives -11.
int32_t mulDiv(int32_t v, int32_t mul, int32_t div) {
    int64_t p = static_cast<int64_t>(v) * mul;
    return static_cast<int32_t>(p >= 0 ? (p + div / 2) / div : (p - div / 2) / div);
}

bool isRadio(DialogItemKind k) {
    return k == DialogItemKind::RadioButton || k == DialogItemKind::PushRadio;
}

bool isEdit(DialogItemKind k) {
    return k == DialogItemKind::Edit || k == DialogItemKind::DigitsEdit;
}

// Gives the text as drawn: a single & vanishes, a doubled one leaves one, and one at the very end
// stays. "A && &B" becomes "A & B".
QString withoutMnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Radio buttons and check boxes do not wrap their text in Qt; multi-line ones get line breaks
// that fit the width left beside the indicator.
QString wrapped(const QString& text, const QFontMetrics& fm, int width) {
    // Fills each line greedily. A single word wider than the width still gets a line of its own,
    // and runs of blanks shrink to one.
    QString out, line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        QString tryLine = line.isEmpty() ? word : line + u' ' + word;
        // Measured without the & marks, which take no room on screen, while the marks themselves
        // stay in the result.
        if (!line.isEmpty() && fm.horizontalAdvance(withoutMnemonics(tryLine)) > width) {
            out += line + u'\n';
            line = word;
        } else {
            line = tryLine;
        }
    }
    return out + line;
}

// The number a digits text stands for, brought into lo..hi; a text too long for 32 bits is
// above any range.
int32_t numberIn(const QString& text, int32_t lo, int32_t hi) {
    int64_t n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') continue;
        n = std::min<int64_t>(n * 10 + (c.unicode() - u'0'), int64_t{INT32_MAX} + 1);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(n, lo, hi));
}

// An edit with an up-down attached. The edit takes any digits that fit in it and keeps them as
// typed, in or out of the range: the dialog's procedure reads and clamps the text itself. The
// arrows (and the arrow keys) step the number within the range; they are its scroll notices,
// typing is not.
class UpDownEdit final : public QAbstractSpinBox {
public:
    explicit UpDownEdit(QWidget* parent) : QAbstractSpinBox(parent) { setAlignment(Qt::AlignLeft); }
    std::function<void()> onStep;
    int32_t lo = 0, hi = 100;

    void setText(const QString& text) { lineEdit()->setText(text); }
    int32_t position() const { return numberIn(text(), lo, hi); }
    void setPosition(int32_t v) { setText(QString::number(std::clamp(v, lo, hi))); }
    // As many digits as the field shows.
    void fitLength() {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        const QRect field =
            style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
        const int digit = fontMetrics().horizontalAdvance(u'0');
        lineEdit()->setMaxLength(std::max(1, (field.width() - 4) / std::max(1, digit)));
    }

    // A step from a number outside the range lands on its nearer end.
    void stepBy(int steps) override {
        const int64_t raw = numberIn(text(), 0, INT32_MAX);
        setText(QString::number(std::clamp<int64_t>(raw + steps, lo, hi)));
        selectAll();
        if (onStep) onStep();
    }
    QValidator::State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (c < u'0' || c > u'9') return QValidator::Invalid;
        return QValidator::Acceptable;
    }
    void fixup(QString&) const override {}

protected:
    StepEnabled stepEnabled() const override {
        const int32_t v = numberIn(text(), 0, INT32_MAX);
        StepEnabled e = StepNone;
        if (v < hi) e |= StepUpEnabled;
        if (v > lo) e |= StepDownEnabled;
        return e;
    }
};

// Declared ahead because the host points to the dialog while the dialog holds the host by value;
// host methods that use the dialog are therefore defined after the class.
class TemplateDialog;

struct Entry {
    int32_t id;
    DialogItemKind kind;  // UpDown entries share their edit's widget
    QWidget* widget;
    QButtonGroup* group;
};

class QtDialogHost final : public DialogHost {
public:
    TemplateDialog* dialog = nullptr;
    // May be null; used to choose the screen that coordinates are relative to.
    QWidget* owner = nullptr;
    DialogProc proc = nullptr;
    std::vector<Entry> entries;
    // Set once, by endDialog. Closing, Esc and the check after Init all go by this flag and not by
    // the visibility of the window.
    bool ended = false;
    int32_t result = 0;

    // The procedure may end the dialog from inside this call, so a caller that goes on afterwards
    // has to look at ended, as qtBuildDialog does after Init.
    void send(DialogEvent event, int32_t id) {
        if (proc != nullptr) proc(*this, event, id);
    }

    // Negative ids are never found, so items that carry one cannot be addressed. With duplicate
    // ids the first in template order wins.
    Entry* find(int32_t id) {
        if (id < 0) return nullptr;
        for (Entry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }

    void setItemText(int32_t id, const char* utf8) override;
    std::string itemText(int32_t id) override;
    void checkItem(int32_t id, bool checked) override;
    bool isItemChecked(int32_t id) override;
    void enableItem(int32_t id, bool enabled) override;
    void removeItem(int32_t id) override;
    void setRange(int32_t id, int32_t lo, int32_t hi) override;
    void setPosition(int32_t id, int32_t position) override;
    int32_t position(int32_t id) override;
    void frame(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override;
    void screenSize(int32_t* w, int32_t* h) override;
    void moveTo(int32_t x, int32_t y) override;
    int32_t messageBox(const char* text, const char* title, uint32_t flags) override;
    void endDialog(int32_t result) override;

    QRect screenGeometry() const;
};

class TemplateDialog final : public QDialog {
public:
    TemplateDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {}

    QtDialogHost host;
    // Set by qtBuildDialog when the template has an item with the id kIdCancel.
    bool hasCancel = false;
    DialogCaption* caption = nullptr;
    QWidget* client = nullptr;  // the template's area, in dialog units of the font

    // Esc: only a dialog with button 2 hears it, and its procedure decides.
    void reject() override {
        if (host.ended || !hasCancel) return;
        // A Cancel button hidden by removeItem no longer answers Esc. QDialog::reject is
        // deliberately not called, as it would close the dialog without asking the procedure.
        Entry* cancel = host.find(kIdCancel);
        if (cancel != nullptr && !cancel->widget->isHidden())
            host.send(DialogEvent::Command, kIdCancel);
    }

protected:
    // Only the procedure closes the dialog; the window manager's close does nothing.
    void closeEvent(QCloseEvent* e) override {
        if (host.ended)
            e->accept();
        else
            e->ignore();
    }
    void paintEvent(QPaintEvent*) override { paintDialogBorder(this); }
    // A modal dialog takes the keyboard at once, also the one shown before the message loop.
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        qtGateModalKeys(this);
        activateWindow();
    }
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && caption != nullptr) caption->update();
        keepModalOnScreen(this, e);
        QDialog::changeEvent(e);
    }
    // A bare letter chooses the control it is the mnemonic of, as with Alt, unless the focus
    // is in an edit field, which takes the letter as text.
    void keyPressEvent(QKeyEvent* e) override {
        const Qt::KeyboardModifiers mods =
            e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const QString text = e->text();
        QWidget* focus = focusWidget();
        const bool inEdit = qobject_cast<QLineEdit*>(focus) != nullptr ||
                            qobject_cast<QAbstractSpinBox*>(focus) != nullptr;
        if (mods == Qt::NoModifier && text.size() == 1 && text[0].isLetterOrNumber() && !inEdit &&
            chooseByMnemonic(text[0].toCaseFolded(), focus)) {
            e->accept();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    bool chooseByMnemonic(QChar key, QWidget* focus) {
        const std::vector<Entry>& entries = host.entries;
        const size_t n = entries.size();
        size_t start = 0;
        for (size_t i = 0; i < n; ++i)
            if (entries[i].widget == focus) start = i + 1;
        // The next control with that mnemonic after the focus, so that twins take turns.
        for (size_t k = 0; k < n; ++k) {
            const Entry& e = entries[(start + k) % n];
            QWidget* w = e.widget;
            if (!w->isEnabled() || w->isHidden()) continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (qtMnemonic(b->text()) != key) continue;
                b->setFocus(Qt::ShortcutFocusReason);
                b->click();
                return true;
            }
            if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->buddy() == nullptr || qtMnemonic(l->text()) != key) continue;
                l->buddy()->setFocus(Qt::ShortcutFocusReason);
                return true;
            }
        }
        return false;
    }
};

// A radio button drawn as a push button: the chosen one stays visibly pressed in.
class PushRadioButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws a button as pressed from these state bits, so they are forced on while
        // it is checked, even with no mouse button down. The darker face keeps the choice visible
        // in styles that hardly show sunken edges.
        if (isChecked()) {
            option.state |= QStyle::State_Sunken | QStyle::State_On;
            option.state &= ~QStyle::State_Raised;
            option.palette.setColor(QPalette::Button, palette().color(QPalette::Mid));
        }
        p.drawControl(QStyle::CE_PushButton, option);
    }
};

void QtDialogHost::setItemText(int32_t id, const char* utf8) {
    Entry* e = find(id);
    if (e == nullptr) return;
    QString text = QString::fromUtf8(utf8 != nullptr ? utf8 : "");
    QSignalBlocker block(e->widget);
    if (auto* l = qobject_cast<QLabel*>(e->widget)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(e->widget)) {
        b->setText(text);
    } else if (auto* s = dynamic_cast<UpDownEdit*>(e->widget)) {
        s->setText(text);
    } else if (auto* le = qobject_cast<QLineEdit*>(e->widget)) {
        le->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(e->widget)) {
        g->setTitle(text);
    }
}

std::string QtDialogHost::itemText(int32_t id) {
    Entry* e = find(id);
    if (e == nullptr) return {};
    QString text;
    if (auto* l = qobject_cast<QLabel*>(e->widget))
        text = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(e->widget))
        text = b->text();
    else if (auto* s = dynamic_cast<UpDownEdit*>(e->widget))
        text = s->text();
    else if (auto* le = qobject_cast<QLineEdit*>(e->widget))
        text = le->text();
    else if (auto* g = qobject_cast<QGroupBox*>(e->widget))
        text = g->title();
    return text.toUtf8().toStdString();
}

void QtDialogHost::checkItem(int32_t id, bool checked) {
    Entry* e = find(id);
    if (e == nullptr) return;
    auto* b = qobject_cast<QAbstractButton*>(e->widget);
    // Plain push buttons have no check state and are left alone.
    if (b == nullptr || !b->isCheckable()) return;
    QSignalBlocker block(b);
    // An exclusive group refuses to clear its checked button, so open it for the moment.
    if (!checked && e->group != nullptr && e->group->exclusive()) {
        e->group->setExclusive(false);
        b->setChecked(false);
        e->group->setExclusive(true);
    } else {
        // Checking a radio button makes its group clear the one chosen before, so the procedure
        // need not uncheck it.
        b->setChecked(checked);
    }
}

bool QtDialogHost::isItemChecked(int32_t id) {
    Entry* e = find(id);
    auto* b = e != nullptr ? qobject_cast<QAbstractButton*>(e->widget) : nullptr;
    return b != nullptr && b->isChecked();
}

void QtDialogHost::enableItem(int32_t id, bool enabled) {
    // An edit and its up-down share one widget, so either id enables or disables both.
    if (Entry* e = find(id)) e->widget->setEnabled(enabled);
}

// Only hides the control: its entry and widget remain, so the id can still be used and a control
// may be removed while its own event is being handled.
void QtDialogHost::removeItem(int32_t id) {
    if (Entry* e = find(id)) {
        e->widget->setEnabled(false);
        e->widget->hide();
    }
}

void QtDialogHost::setRange(int32_t id, int32_t lo, int32_t hi) {
    Entry* e = find(id);
    if (e == nullptr) return;
    if (lo > hi) std::swap(lo, hi);
    QSignalBlocker block(e->widget);
    if (auto* s = qobject_cast<QSlider*>(e->widget)) {
        s->setRange(lo, hi);
        s->setPageStep((hi - lo) / 5 > 1 ? (hi - lo) / 5 : 1);
    } else if (auto* sp = dynamic_cast<UpDownEdit*>(e->widget)) {
        sp->lo = lo;
        sp->hi = hi;
    }
}

void QtDialogHost::setPosition(int32_t id, int32_t position) {
    Entry* e = find(id);
    if (e == nullptr) return;
    QSignalBlocker block(e->widget);
    if (auto* s = qobject_cast<QSlider*>(e->widget))
        s->setValue(position);
    else if (auto* sp = dynamic_cast<UpDownEdit*>(e->widget))
        sp->setPosition(position);
}

int32_t QtDialogHost::position(int32_t id) {
    Entry* e = find(id);
    if (e == nullptr) return 0;
    if (auto* s = qobject_cast<QSlider*>(e->widget)) return s->value();
    if (auto* sp = dynamic_cast<UpDownEdit*>(e->widget)) return sp->position();
    return 0;
}

QRect QtDialogHost::screenGeometry() const {
    // The owner's screen is preferred, because a dialog not yet shown may not have been placed on
    // it. The fixed size is the last resort when no screen is known.
    QScreen* s = owner != nullptr ? owner->screen() : dialog->screen();
    if (s == nullptr) s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->geometry() : QRect(0, 0, 1024, 768);
}

void QtDialogHost::frame(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    // The dialog draws its own frame: its outer rectangle is known before it is shown.
    QRect screen = screenGeometry();
    // Positions are relative to the chosen screen: on one that begins at x = 1920, a dialog at
    // 2020 reports 100, and moveTo(100, ...) puts it back at 2020.
    QRect outer = dialog->frameGeometry();
    *x = outer.x() - screen.x();
    *y = outer.y() - screen.y();
    *w = outer.width();
    *h = outer.height();
}

void QtDialogHost::screenSize(int32_t* w, int32_t* h) {
    QRect screen = screenGeometry();
    *w = screen.width();
    *h = screen.height();
}

void QtDialogHost::moveTo(int32_t x, int32_t y) {
    QRect screen = screenGeometry();
    dialog->move(screen.x() + x, screen.y() + y);
}

int32_t QtDialogHost::messageBox(const char* text, const char* title, uint32_t flags) {
    return qtMessageBox(dialog, text, title, flags);
}

void QtDialogHost::endDialog(int32_t r) {
    // The first call wins; later ones change neither the result nor the state.
    if (ended) return;
    ended = true;
    // Kept here as well as in done, since an end during Init comes before exec and is read from
    // the host.
    result = r;
    dialog->done(r);
}

QWidget* buildItem(QWidget* parent, const DialogTemplate& t, int32_t i, QButtonGroup** radioGroup) {
    const DialogItem& d = t.items[i];
    QString text = QString::fromUtf8(d.text != nullptr ? d.text : "");
    bool upDownFollows = i + 1 < t.itemCount && t.items[i + 1].kind == DialogItemKind::UpDown;
    switch (d.kind) {
        case DialogItemKind::EtchedFrame: {
            auto* f = new QFrame(parent);
            f->setFrameStyle(QFrame::Box | QFrame::Sunken);
            return f;
        }
        case DialogItemKind::Text:
        case DialogItemKind::TextCentred:
        case DialogItemKind::TextRight: {
            auto* l = new QLabel(parent);
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            Qt::Alignment h = d.kind == DialogItemKind::TextCentred ? Qt::AlignHCenter
                              : d.kind == DialogItemKind::TextRight ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
            l->setAlignment(h | Qt::AlignTop);
            l->setText(text);
            return l;
        }
        case DialogItemKind::RadioButton:
        case DialogItemKind::PushRadio:
        case DialogItemKind::CheckBox: {
            QAbstractButton* b = nullptr;
            if (d.kind == DialogItemKind::PushRadio) {
                auto* p = new PushRadioButton(parent);
                p->setCheckable(true);
                p->setAutoDefault(false);  // Enter on it still means the default button
                b = p;
            } else if (d.kind == DialogItemKind::RadioButton) {
                b = new QRadioButton(parent);
            } else {
                b = new QCheckBox(parent);
            }
            b->setText(text);
            if (isRadio(d.kind)) {
                b->setAutoExclusive(false);  // the group decides, not the common parent
                if (*radioGroup == nullptr || (d.flags & kGroupStart)) {
                    *radioGroup = new QButtonGroup(parent);
                    (*radioGroup)->setExclusive(true);
                }
                (*radioGroup)->addButton(b);
            }
            return b;
        }
        case DialogItemKind::PushButton:
        case DialogItemKind::DefaultPushButton: {
            auto* p = new QPushButton(text, parent);
            p->setAutoDefault(true);
            return p;
        }
        case DialogItemKind::GroupBox:
            return new QGroupBox(text, parent);
        case DialogItemKind::Edit:
        case DialogItemKind::DigitsEdit: {
            if (upDownFollows) return new UpDownEdit(parent);
            auto* le = new QLineEdit(text, parent);
            if (d.flags & kCentred) le->setAlignment(Qt::AlignHCenter);
            if (d.kind == DialogItemKind::DigitsEdit)
                le->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), le));
            return le;
        }
        case DialogItemKind::UpDown:
            // One without an edit before it stands alone.
            return new UpDownEdit(parent);
        case DialogItemKind::Trackbar: {
            auto* s = new QSlider(Qt::Horizontal, parent);
            s->setTickPosition((d.flags & kTicks) ? QSlider::TicksBelow : QSlider::NoTicks);
            s->setTickInterval(1);
            s->setSingleStep(1);
            s->setPageStep(1);
            return s;
        }
    }
    return nullptr;
}

}  // namespace

QChar qtMnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toCaseFolded();
    }
    return QChar();
}

QFont qtDialogFont() {
    const QString classic = QStringLiteral("MS Sans Serif");
    QFont font;
    if (QFontDatabase::families().contains(classic, Qt::CaseInsensitive)) {
        font = QFont(classic);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSize(8 * qtZoom());  // dialog units follow the font: the dialog at the zoom
    return font;
}

// baseX is the average letter width, rounded by adding half of 52: a width of 340 gives 366 / 52 =
// 7. Four horizontal units make one baseX, eight vertical units one baseY.
void qtDialogBaseUnits(const QFont& font, int32_t* baseX, int32_t* baseY) {
    QFontMetrics fm(font);
    int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    *baseX = (width + 26) / 52;
    *baseY = fm.height();
}

namespace {

// Dialog units of the dialog's font to pixels.
struct DialogUnits {
    int32_t bx = 0, by = 0;
    int px(int32_t v) const { return mulDiv(v, bx, 4); }
    int py(int32_t v) const { return mulDiv(v, by, 8); }
};

// The caption above the template's area, both inside a thin raised border; wider than the
// template only when the title needs it, the template's area then in the middle.
DialogUnits buildFrame(TemplateDialog* dialog, const DialogTemplate& t) {
    dialog->setModal(true);
    dialog->setWindowTitle(QString::fromUtf8(t.title != nullptr ? t.title : ""));
    const QFont font = qtDialogFont();
    dialog->setFont(font);
    DialogUnits u;
    qtDialogBaseUnits(font, &u.bx, &u.by);
    auto* caption = new DialogCaption(dialog);
    caption->title = dialog->windowTitle();
    dialog->caption = caption;
    const int b = kDialogBorder;
    const int barH = DialogCaption::barHeight(font);
    const int clientW = u.px(t.w), clientH = u.py(t.h);
    const int outerW = std::max(clientW, caption->titleWidth()) + 2 * b;
    caption->setGeometry(b, b, outerW - 2 * b, barH);
    dialog->client = new QWidget(dialog);
    dialog->client->setGeometry((outerW - clientW) / 2, b + barH, clientW, clientH);
    dialog->setFixedSize(outerW, b + barH + clientH + b);
    return u;
}

// A radio button or check box: a row lower than the style's indicator would cut it, so it
// grows about its middle; a multi-line one wraps beside the indicator.
void fitIndicatorButton(QAbstractButton* box, const DialogItem& d, const DialogUnits& u) {
    if (box->sizeHint().height() > box->height()) {
        const int grow = box->sizeHint().height() - box->height();
        box->setGeometry(box->x(), box->y() - grow / 2, box->width(), box->height() + grow);
    }
    if (!(d.flags & kMultiLine)) return;
    const bool radio = d.kind == DialogItemKind::RadioButton;
    QStyle* st = box->style();
    const int indent =
        st->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth) +
        st->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                              : QStyle::PM_CheckBoxLabelSpacing);
    box->setText(wrapped(box->text(), box->fontMetrics(), u.px(d.w) - indent - 2));
}

// Every control in template order, each connected to the procedure's notices. An up-down
// right after an edit is part of that edit's widget.
void buildItems(TemplateDialog* dialog, const DialogTemplate& t, const DialogUnits& u) {
    QtDialogHost& host = dialog->host;
    bool hasDefault = false;
    for (int32_t i = 0; i < t.itemCount; ++i)
        if (t.items[i].kind == DialogItemKind::DefaultPushButton) hasDefault = true;

    QButtonGroup* radioGroup = nullptr;
    host.entries.reserve(static_cast<size_t>(t.itemCount));
    for (int32_t i = 0; i < t.itemCount; ++i) {
        const DialogItem& d = t.items[i];
        const int32_t id = d.id;
        if (d.flags & kGroupStart) radioGroup = nullptr;
        if (id == kIdCancel) dialog->hasCancel = true;
        if (d.kind == DialogItemKind::UpDown && i > 0 && isEdit(t.items[i - 1].kind)) {
            QWidget* w = host.entries.back().widget;
            host.entries.push_back({id, d.kind, w, nullptr});
            static_cast<UpDownEdit*>(w)->onStep = [&host, id] {
                host.send(DialogEvent::Scroll, id);
            };
            continue;
        }
        QWidget* w = buildItem(dialog->client, t, i, &radioGroup);
        if (w == nullptr) continue;
        w->setProperty(kItemIdProperty, id);
        w->setGeometry(u.px(d.x), u.py(d.y), u.px(d.w), u.py(d.h));
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button != nullptr && qobject_cast<QPushButton*>(w) == nullptr)
            fitIndicatorButton(button, d, u);
        host.entries.push_back({id, d.kind, w, isRadio(d.kind) ? radioGroup : nullptr});

        if (button != nullptr) {
            QObject::connect(button, &QAbstractButton::clicked,
                             [&host, id] { host.send(DialogEvent::Command, id); });
            auto* p = qobject_cast<QPushButton*>(w);
            if (p != nullptr && !p->isCheckable() &&
                (d.kind == DialogItemKind::DefaultPushButton || (!hasDefault && id == kIdOk)))
                p->setDefault(true);
        } else if (auto* s = qobject_cast<QSlider*>(w)) {
            QObject::connect(s, &QSlider::valueChanged,
                             [&host, id] { host.send(DialogEvent::Scroll, id); });
        } else if (auto* sp = dynamic_cast<UpDownEdit*>(w)) {
            sp->fitLength();
            if (d.kind == DialogItemKind::UpDown)
                sp->onStep = [&host, id] { host.send(DialogEvent::Scroll, id); };
        }
    }
}

// A static text's mnemonic moves the focus to the control after it; one with no such control
// shows no mnemonic.
void linkMnemonics(QtDialogHost& host) {
    for (size_t i = 0; i < host.entries.size(); ++i) {
        auto* l = qobject_cast<QLabel*>(host.entries[i].widget);
        if (l == nullptr || !l->text().contains(u'&')) continue;
        for (size_t j = i + 1; j < host.entries.size(); ++j) {
            QWidget* next = host.entries[j].widget;
            if (next->focusPolicy() & Qt::TabFocus) {
                l->setBuddy(next);
                break;
            }
        }
        if (l->buddy() == nullptr) l->setText(withoutMnemonics(l->text()));
    }
}

// A one-line label laid out for the classic, narrower font would lose its last letters: it
// grows to the right over free space (frames and boxes around it do not count).
void growCutOffLabels(TemplateDialog* dialog) {
    const QFontMetrics fm(dialog->font());
    const std::vector<Entry>& entries = dialog->host.entries;
    for (const Entry& e : entries) {
        auto* l = qobject_cast<QLabel*>(e.widget);
        if (l == nullptr || !(l->alignment() & Qt::AlignLeft)) continue;
        if (l->height() >= 2 * fm.lineSpacing()) continue;
        const int need = fm.horizontalAdvance(withoutMnemonics(l->text())) + 2;
        if (need <= l->width()) continue;
        QRect grown(l->x(), l->y(), std::min(need, dialog->client->width() - l->x()), l->height());
        for (const Entry& other : entries) {
            const QRect r = other.widget->geometry();
            if (other.widget == l || r.contains(l->geometry())) continue;
            if (r.intersects(grown)) grown.setRight(std::max(l->geometry().right(), r.left() - 1));
        }
        l->setGeometry(grown);
    }
}

}  // namespace

QDialog* qtBuildDialog(QWidget* owner, const DialogTemplate& t, DialogProc proc,
                       int32_t* endedInInit) {
    qtInstallKeyGate();
    auto* dialog = new TemplateDialog(owner);
    QtDialogHost& host = dialog->host;
    host.dialog = dialog;
    host.owner = owner;
    host.proc = proc;

    const DialogUnits units = buildFrame(dialog, t);
    buildItems(dialog, t, units);
    linkMnemonics(host);
    growCutOffLabels(dialog);

    host.send(DialogEvent::Init, 0);
    if (host.ended) {
        if (endedInInit != nullptr) *endedInInit = host.result;
        delete dialog;
        return nullptr;
    }
    return dialog;
}

int32_t qtRunDialog(QWidget* owner, const DialogTemplate& t, DialogProc proc) {
    int32_t early = 0;
    QDialog* dialog = qtBuildDialog(owner, t, proc, &early);
    if (dialog == nullptr) return early;
    dialog->exec();
    // The value comes from the host and not from exec, so it is 0 if the loop ends without
    // endDialog. The cast holds because qtBuildDialog creates no other type.
    int32_t result = static_cast<TemplateDialog*>(dialog)->host.result;
    delete dialog;
    return result;
}
