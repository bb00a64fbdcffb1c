#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_window.h"

#include <qdrawutil.h>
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
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/qt/qt_message_box.h"

namespace {

const char* const kItemIdProperty = "dialogItemId";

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
    QString out, line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        QString tryLine = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && fm.horizontalAdvance(withoutMnemonics(tryLine)) > width) {
            out += line + u'\n';
            line = word;
        } else {
            line = tryLine;
        }
    }
    return out + line;
}

// The up-down's own arrows are its scroll notices; typing into its edit is not.
class UpDownSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    std::function<void()> onStep;
    void stepBy(int steps) override {
        QSpinBox::stepBy(steps);
        if (onStep) onStep();
    }
};

class TemplateDialog;

struct Entry {
    int32_t id;
    DialogItemKind kind;  // UpDown entries share the spin box of their edit
    QWidget* widget;
    QButtonGroup* group;
};

class QtDialogHost final : public DialogHost {
public:
    TemplateDialog* dialog = nullptr;
    QWidget* owner = nullptr;
    DialogProc proc = nullptr;
    std::vector<Entry> entries;
    bool ended = false;
    int32_t result = 0;

    void send(DialogEvent event, int32_t id) {
        if (proc != nullptr) proc(*this, event, id);
    }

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

// The mnemonic character of a control's text ("&OK" -> 'o'), 0 for none.
QChar mnemonic(const QString& text) {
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

// The dialog's title bar: the window manager's frame is not used, since it would bring a close
// box, a minimise button and a menu that a modal dialog of this game must not have (and not every
// manager lets a window turn them off). Dragging it moves the dialog.
class DialogCaption final : public QWidget {
public:
    explicit DialogCaption(QWidget* parent) : QWidget(parent) {
        QFont bold = parent->font();
        bold.setBold(true);
        setFont(bold);
    }
    QString title;

    static int barHeight(const QFont& dialogFont) {
        QFont bold = dialogFont;
        bold.setBold(true);
        return QFontMetrics(bold).height() + 6;
    }
    int titleWidth() const { return QFontMetrics(font()).horizontalAdvance(title) + 2 * kPad; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool active = window()->isActiveWindow();
        const QPalette& pal = palette();
        p.fillRect(rect(), active ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
        p.setPen(active ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Light));
        p.drawText(rect().adjusted(kPad, 0, -kPad, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        // The window manager moves it if it can; otherwise the dialog follows the mouse itself.
        QWindow* w = window()->windowHandle();
        dragging = w == nullptr || !w->startSystemMove();
        grabOffset = e->globalPosition().toPoint() - window()->pos();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (dragging) window()->move(e->globalPosition().toPoint() - grabOffset);
    }
    void mouseReleaseEvent(QMouseEvent*) override { dragging = false; }

private:
    static constexpr int kPad = 4;
    bool dragging = false;
    QPoint grabOffset;
};

class TemplateDialog final : public QDialog {
public:
    TemplateDialog(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {}

    QtDialogHost host;
    bool hasCancel = false;
    DialogCaption* caption = nullptr;
    QWidget* client = nullptr;  // the template's area, in dialog units of the font

    static constexpr int kBorder = 2;

    // Esc: only a dialog with button 2 hears it, and its procedure decides.
    void reject() override {
        if (host.ended || !hasCancel) return;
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
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        qDrawWinPanel(&p, rect(), palette(), false);
    }
    // A modal dialog takes the keyboard at once, also the one shown before the message loop.
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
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
                if (mnemonic(b->text()) != key) continue;
                b->setFocus(Qt::ShortcutFocusReason);
                b->click();
                return true;
            }
            if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->buddy() == nullptr || mnemonic(l->text()) != key) continue;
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
    } else if (auto* s = qobject_cast<QSpinBox*>(e->widget)) {
        bool ok = false;
        int v = text.toInt(&ok);
        if (ok)
            s->setValue(v);
        else
            s->clear();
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
    else if (auto* s = qobject_cast<QSpinBox*>(e->widget))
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
    if (b == nullptr || !b->isCheckable()) return;
    QSignalBlocker block(b);
    // An exclusive group refuses to clear its checked button, so open it for the moment.
    if (!checked && e->group != nullptr && e->group->exclusive()) {
        e->group->setExclusive(false);
        b->setChecked(false);
        e->group->setExclusive(true);
    } else {
        b->setChecked(checked);
    }
}

bool QtDialogHost::isItemChecked(int32_t id) {
    Entry* e = find(id);
    auto* b = e != nullptr ? qobject_cast<QAbstractButton*>(e->widget) : nullptr;
    return b != nullptr && b->isChecked();
}

void QtDialogHost::enableItem(int32_t id, bool enabled) {
    if (Entry* e = find(id)) e->widget->setEnabled(enabled);
}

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
    } else if (auto* sp = qobject_cast<QSpinBox*>(e->widget)) {
        sp->setRange(lo, hi);
    }
}

void QtDialogHost::setPosition(int32_t id, int32_t position) {
    Entry* e = find(id);
    if (e == nullptr) return;
    QSignalBlocker block(e->widget);
    if (auto* s = qobject_cast<QSlider*>(e->widget))
        s->setValue(position);
    else if (auto* sp = qobject_cast<QSpinBox*>(e->widget))
        sp->setValue(position);
}

int32_t QtDialogHost::position(int32_t id) {
    Entry* e = find(id);
    if (e == nullptr) return 0;
    if (auto* s = qobject_cast<QSlider*>(e->widget)) return s->value();
    if (auto* sp = qobject_cast<QSpinBox*>(e->widget)) {
        QSignalBlocker block(sp);
        sp->interpretText();
        return sp->value();
    }
    return 0;
}

QRect QtDialogHost::screenGeometry() const {
    QScreen* s = owner != nullptr ? owner->screen() : dialog->screen();
    if (s == nullptr) s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->geometry() : QRect(0, 0, 1024, 768);
}

void QtDialogHost::frame(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    // The dialog draws its own frame: its outer rectangle is known before it is shown.
    QRect screen = screenGeometry();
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
    if (ended) return;
    ended = true;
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
            if (upDownFollows) {
                auto* s = new UpDownSpinBox(parent);
                s->setGroupSeparatorShown(false);
                s->setRange(0, 100);
                s->setAlignment(Qt::AlignLeft);
                return s;
            }
            auto* le = new QLineEdit(text, parent);
            if (d.flags & kCentred) le->setAlignment(Qt::AlignHCenter);
            if (d.kind == DialogItemKind::DigitsEdit)
                le->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), le));
            return le;
        }
        case DialogItemKind::UpDown: {
            // One without an edit before it stands alone.
            auto* s = new UpDownSpinBox(parent);
            s->setGroupSeparatorShown(false);
            s->setRange(0, 100);
            return s;
        }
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

void qtDialogBaseUnits(const QFont& font, int32_t* baseX, int32_t* baseY) {
    QFontMetrics fm(font);
    int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    *baseX = (width + 26) / 52;
    *baseY = fm.height();
}

QDialog* qtBuildDialog(QWidget* owner, const DialogTemplate& t, DialogProc proc,
                       int32_t* endedInInit) {
    auto* dialog = new TemplateDialog(owner);
    QtDialogHost& host = dialog->host;
    host.dialog = dialog;
    host.owner = owner;
    host.proc = proc;

    dialog->setModal(true);
    dialog->setWindowTitle(QString::fromUtf8(t.title != nullptr ? t.title : ""));
    QFont font = qtDialogFont();
    dialog->setFont(font);
    int32_t bx = 0, by = 0;
    qtDialogBaseUnits(font, &bx, &by);
    auto px = [bx](int32_t v) { return mulDiv(v, bx, 4); };
    auto py = [by](int32_t v) { return mulDiv(v, by, 8); };
    // The caption above the template's area, both inside a thin raised border; wider than the
    // template only when the title needs it, the template's area then in the middle.
    auto* caption = new DialogCaption(dialog);
    caption->title = dialog->windowTitle();
    dialog->caption = caption;
    const int b = TemplateDialog::kBorder;
    const int barH = DialogCaption::barHeight(font);
    const int clientW = px(t.w), clientH = py(t.h);
    const int outerW = std::max(clientW, caption->titleWidth()) + 2 * b;
    caption->setGeometry(b, b, outerW - 2 * b, barH);
    dialog->client = new QWidget(dialog);
    dialog->client->setGeometry((outerW - clientW) / 2, b + barH, clientW, clientH);
    dialog->setFixedSize(outerW, b + barH + clientH + b);

    QFontMetrics fm(font);
    bool hasDefault = false;
    for (int32_t i = 0; i < t.itemCount; ++i)
        if (t.items[i].kind == DialogItemKind::DefaultPushButton) hasDefault = true;

    QButtonGroup* radioGroup = nullptr;
    host.entries.reserve(static_cast<size_t>(t.itemCount));
    for (int32_t i = 0; i < t.itemCount; ++i) {
        const DialogItem& d = t.items[i];
        if (d.flags & kGroupStart) radioGroup = nullptr;
        if (d.id == kIdCancel) dialog->hasCancel = true;
        QWidget* w = nullptr;
        if (d.kind == DialogItemKind::UpDown && i > 0 && isEdit(t.items[i - 1].kind)) {
            // The up-down became part of its edit's spin box.
            w = host.entries.back().widget;
            host.entries.push_back({d.id, d.kind, w, nullptr});
            auto* s = static_cast<UpDownSpinBox*>(w);
            int32_t id = d.id;
            s->onStep = [&host, id] { host.send(DialogEvent::Scroll, id); };
            continue;
        }
        w = buildItem(dialog->client, t, i, &radioGroup);
        if (w == nullptr) continue;
        w->setProperty(kItemIdProperty, d.id);
        w->setGeometry(px(d.x), py(d.y), px(d.w), py(d.h));
        auto* box = qobject_cast<QAbstractButton*>(w);
        bool indicator = box != nullptr && !qobject_cast<QPushButton*>(w);
        // A row lower than the style's indicator would cut it; grow it about its middle.
        if (indicator && w->sizeHint().height() > w->height()) {
            int grow = w->sizeHint().height() - w->height();
            w->setGeometry(w->x(), w->y() - grow / 2, w->width(), w->height() + grow);
        }
        if ((d.flags & kMultiLine) && indicator) {
            bool radio = d.kind == DialogItemKind::RadioButton;
            QStyle* st = w->style();
            int indent = st->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth
                                               : QStyle::PM_IndicatorWidth) +
                         st->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                               : QStyle::PM_CheckBoxLabelSpacing);
            box->setText(wrapped(box->text(), fm, px(d.w) - indent - 2));
        }
        QButtonGroup* group = isRadio(d.kind) ? radioGroup : nullptr;
        host.entries.push_back({d.id, d.kind, w, group});

        int32_t id = d.id;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QObject::connect(b, &QAbstractButton::clicked,
                             [&host, id] { host.send(DialogEvent::Command, id); });
            auto* p = qobject_cast<QPushButton*>(w);
            if (p != nullptr && !p->isCheckable() &&
                (d.kind == DialogItemKind::DefaultPushButton || (!hasDefault && d.id == kIdOk)))
                p->setDefault(true);
        } else if (auto* s = qobject_cast<QSlider*>(w)) {
            QObject::connect(s, &QSlider::valueChanged,
                             [&host, id] { host.send(DialogEvent::Scroll, id); });
        } else if (auto* sp = dynamic_cast<UpDownSpinBox*>(w)) {
            if (d.kind == DialogItemKind::UpDown)
                sp->onStep = [&host, id] { host.send(DialogEvent::Scroll, id); };
        }
    }

    // A static text's mnemonic moves the focus to the control after it.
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

    // A one-line label laid out for the classic, narrower font would lose its last letters: it
    // grows to the right over free space (frames and boxes around it do not count).
    for (const Entry& e : host.entries) {
        auto* l = qobject_cast<QLabel*>(e.widget);
        if (l == nullptr || !(l->alignment() & Qt::AlignLeft)) continue;
        if (l->height() >= 2 * fm.lineSpacing()) continue;
        const int need = fm.horizontalAdvance(withoutMnemonics(l->text())) + 2;
        if (need <= l->width()) continue;
        QRect grown(l->x(), l->y(), std::min(need, dialog->client->width() - l->x()), l->height());
        for (const Entry& other : host.entries) {
            const QRect r = other.widget->geometry();
            if (other.widget == l || r.contains(l->geometry())) continue;
            if (r.intersects(grown)) grown.setRight(std::max(l->geometry().right(), r.left() - 1));
        }
        l->setGeometry(grown);
    }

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
    int32_t result = static_cast<TemplateDialog*>(dialog)->host.result;
    delete dialog;
    return result;
}
