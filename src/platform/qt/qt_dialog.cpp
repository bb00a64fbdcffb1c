#include "platform/qt/qt_dialog.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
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

class TemplateDialog final : public QDialog {
public:
    TemplateDialog(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

    QtDialogHost host;
    bool hasCancel = false;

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
    QRect screen = screenGeometry();
    QRect outer = dialog->frameGeometry();
    QSize size = outer.size();
    // Before the first show the frame is not known yet; the owner's is a good guess.
    if (!dialog->isVisible()) {
        size = dialog->size();
        if (owner != nullptr && owner->isVisible()) {
            QWidget* top = owner->window();
            size += top->frameGeometry().size() - top->size();
        }
    }
    *x = outer.x() - screen.x();
    *y = outer.y() - screen.y();
    *w = size.width();
    *h = size.height();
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

QWidget* buildItem(TemplateDialog* dialog, const DialogTemplate& t, int32_t i,
                   QButtonGroup** radioGroup) {
    const DialogItem& d = t.items[i];
    QString text = QString::fromUtf8(d.text != nullptr ? d.text : "");
    bool upDownFollows = i + 1 < t.itemCount && t.items[i + 1].kind == DialogItemKind::UpDown;
    switch (d.kind) {
        case DialogItemKind::EtchedFrame: {
            auto* f = new QFrame(dialog);
            f->setFrameStyle(QFrame::Box | QFrame::Sunken);
            return f;
        }
        case DialogItemKind::Text:
        case DialogItemKind::TextCentred:
        case DialogItemKind::TextRight: {
            auto* l = new QLabel(dialog);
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
                auto* p = new QPushButton(dialog);
                p->setCheckable(true);
                p->setAutoDefault(false);  // Enter on it still means the default button
                b = p;
            } else if (d.kind == DialogItemKind::RadioButton) {
                b = new QRadioButton(dialog);
            } else {
                b = new QCheckBox(dialog);
            }
            b->setText(text);
            if (isRadio(d.kind)) {
                b->setAutoExclusive(false);  // the group decides, not the common parent
                if (*radioGroup == nullptr || (d.flags & kGroupStart)) {
                    *radioGroup = new QButtonGroup(dialog);
                    (*radioGroup)->setExclusive(true);
                }
                (*radioGroup)->addButton(b);
            }
            return b;
        }
        case DialogItemKind::PushButton:
        case DialogItemKind::DefaultPushButton: {
            auto* p = new QPushButton(text, dialog);
            p->setAutoDefault(true);
            return p;
        }
        case DialogItemKind::GroupBox:
            return new QGroupBox(text, dialog);
        case DialogItemKind::Edit:
        case DialogItemKind::DigitsEdit: {
            if (upDownFollows) {
                auto* s = new UpDownSpinBox(dialog);
                s->setGroupSeparatorShown(false);
                s->setRange(0, 100);
                s->setAlignment(Qt::AlignLeft);
                return s;
            }
            auto* le = new QLineEdit(text, dialog);
            if (d.kind == DialogItemKind::DigitsEdit)
                le->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), le));
            return le;
        }
        case DialogItemKind::UpDown: {
            // One without an edit before it stands alone.
            auto* s = new UpDownSpinBox(dialog);
            s->setGroupSeparatorShown(false);
            s->setRange(0, 100);
            return s;
        }
        case DialogItemKind::Trackbar: {
            auto* s = new QSlider(Qt::Horizontal, dialog);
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
    font.setPointSize(8);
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
    dialog->setFixedSize(px(t.w), py(t.h));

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
        w = buildItem(dialog, t, i, &radioGroup);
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
