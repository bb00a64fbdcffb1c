// The Qt builder on the offscreen platform: every template becomes the widgets it describes,
// radio groups, spin boxes, Esc, Enter and the window-manager close behave as on the classic
// desktop, and the message boxes carry the German buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QValidator>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "dialogs/audio_dialogs.h"
#include "dialogs/cheats_dialog.h"
#include "dialogs/dialog_common.h"
#include "dialogs/game_dialogs.h"
#include "game/loadout.h"
#include "game/play_state.h"
#include "platform/headless/headless_window.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_key_gate.h"
#include "platform/qt/qt_message_box.h"
#include "platform/window_host.h"
#include "res/dialog_ids.h"
#include "res/dialog_templates.h"

namespace {

// Created on first use and never deleted. QApplication keeps references to argc and argv for its
// whole life, so both are static too. Qt allows no widget before the application exists, so a test
// calls this, directly or through build(), before it makes one.
QApplication& app() {
    static int argc = 1;
    static char name[] = "test_qt_dialogs";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Multiplies before dividing and adds half the divisor, so a result that isn't negative rounds to
// the nearest whole number: mulDiv(9, 7, 4) is (63 + 2) / 4 = 16 for 15.75. The product must fit
// 32 bits, which template coordinates and font sizes do easily.
int32_t mulDiv(int32_t v, int32_t mul, int32_t div) {
    return (v * mul + div / 2) / div;
}

// A widget without the property gives INT32_MIN and not -1, because -1 is a real item id: the
// labels of FIXTURE_LABELS carry it.
int32_t itemId(const QWidget* w) {
    QVariant v = w->property("dialogItemId");
    return v.isValid() ? v.toInt() : INT32_MIN;
}

// The built controls in creation order, i.e. template order.
std::vector<QWidget*> controls(QDialog* d) {
    // findChildren goes down through all levels, so it also meets the title bar and the inner
    // parts of composite widgets. Only widgets that carry an item id are kept, which lets a test
    // compare this list with the template one to one.
    std::vector<QWidget*> out;
    for (QWidget* w : d->findChildren<QWidget*>())
        if (itemId(w) != INT32_MIN) out.push_back(w);
    return out;
}

// The template's area: the widget that holds the controls, below the dialog's title bar.
QWidget* templateArea(QDialog* d) {
    // Asks the first control only, so it relies on the controls sharing one parent. A dialog
    // without controls gives null.
    std::vector<QWidget*> ws = controls(d);
    return ws.empty() ? nullptr : ws.front()->parentWidget();
}

// Returns the first match, so of several labels with id -1 only the first can be reached this way.
// An up-down joined to its edit has no widget under its own id, so looking that id up gives null.
QWidget* control(QDialog* d, int32_t id) {
    for (QWidget* w : controls(d))
        if (itemId(w) == id) return w;
    return nullptr;
}

// Null means either that no control has this id or that it is of another class, as qobject_cast
// passes null through. Tests that check a control's type rely on the second case.
template <class T>
T* controlAs(QDialog* d, int32_t id) {
    return qobject_cast<T*>(control(d, id));
}

// For tests that only look at the built widgets: it leaves everything at Init as the builder made
// it and answers no click.
void noProc(DialogHost&, DialogEvent, int32_t) {}

// Builds the dialog without running it, so a test can inspect it or click in it with no modal
// loop. There is no parent, which leaves the unique_ptr as the only owner. The value handed back
// through the last argument is not looked at.
std::unique_ptr<QDialog> build(const DialogTemplate& t, DialogProc proc = noProc) {
    app();
    int32_t early = 0;
    return std::unique_ptr<QDialog>(qtBuildDialog(nullptr, t, proc, &early));
}

// What a fixture procedure saw.
struct Seen {
    // The last two fields are read from the host during the notice itself, not afterwards. They
    // show whether the control had already changed when the procedure was told, which the
    // procedures depend on when they read a button or a position.
    DialogEvent event;
    int32_t id;
    bool checkedThen;
    int32_t positionThen;
};
// Shared by the tests in this binary, so a test that counts notices clears it first.
std::vector<Seen> seen;
// The host of the dialog whose procedure ran last. It is set at Init as well, so a test can use it
// right after build(), before any click, but only while that dialog lives.
DialogHost* openHost = nullptr;
// What recordingProc ends with on a cancel. It differs from the 1 that OK gives, so the result of
// a run tells the two apart.
int32_t cancelResult = 5;

// Init sets the host but is not recorded, so `seen` counts only what happens after the dialog is
// set up. The notice is stored before endDialog, so the click that closes the dialog is in the
// list as well.
void recordingProc(DialogHost& host, DialogEvent event, int32_t id) {
    openHost = &host;
    if (event == DialogEvent::Init) return;
    seen.push_back({event, id, host.isItemChecked(id), host.position(id)});
    if (event == DialogEvent::Command && id == kIdOk) host.endDialog(1);
    if (event == DialogEvent::Command && id == kIdCancel) host.endDialog(cancelResult);
}

// Runs `drive` on the open modal window once the event loop is up; a watchdog hides any dialog
// left open so a failing test cannot hang.
void whenOpen(const std::function<void(QWidget*)>& drive) {
    QTimer::singleShot(0, [drive] { drive(QApplication::activeModalWidget()); });
    QTimer::singleShot(20000, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->hide();
    });
}

// sendEvent delivers at once, without the window system or the event queue, so the caller can look
// at the effect on the next line. A key a widget doesn't take goes on to its parents, which is how
// Esc and Enter reach the dialog from a control.
void sendKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Keys go where a real keyboard would send them: to the focused widget if it belongs to this
// dialog. Otherwise, with no focus or with the focus in another window, the dialog itself gets
// them.
QWidget* keyTarget(QWidget* dialog) {
    QWidget* f = QApplication::focusWidget();
    return f != nullptr && f->window() == dialog ? f : dialog;
}

// --- fixtures --------------------------------------------------------------------------------

const DialogItem kSpinItems[] = {
    {10, DialogItemKind::DigitsEdit, "", 8, 8, 40, 12, kGroupStart},
    {11, DialogItemKind::UpDown, "", 40, 8, 9, 12, 0},
    {12, DialogItemKind::Edit, "", 8, 24, 60, 12, kGroupStart},
    {13, DialogItemKind::DigitsEdit, "", 8, 40, 40, 12, kGroupStart},
    {1, DialogItemKind::DefaultPushButton, "&OK", 8, 60, 40, 12, kGroupStart},
};
// Five items but four widgets, as 10 and 11 join into one spin box. Edit 12 takes any text and
// edit 13 digits only, and both stand alone because no up-down follows them. The last number is
// the item count and must be kept equal to the array's length by hand.
const DialogTemplate kSpinFixture = {"FIXTURE_SPIN", "Spin", 100, 80, kSpinItems, 5};

// Has button 2, the cancel that Esc looks for. The check box comes first to give the letter tests
// a control that is neither an edit nor a push button.
const DialogItem kCancelItems[] = {
    {20, DialogItemKind::CheckBox, "&Kasten", 8, 8, 60, 12, kGroupStart},
    {1, DialogItemKind::DefaultPushButton, "&OK", 8, 24, 40, 12, kGroupStart},
    {2, DialogItemKind::PushButton, "&Abbrechen", 52, 24, 40, 12, 0},
};
const DialogTemplate kCancelFixture = {"FIXTURE_CANCEL", "Mit Abbrechen", 100, 44, kCancelItems, 3};

// No button 2, so Esc has nothing to send. Button 3 stands before OK, so a dialog that presses its
// first button on Enter, and not its default one, gives itself away.
const DialogItem kNoCancelItems[] = {
    {20, DialogItemKind::CheckBox, "&Kasten", 8, 8, 60, 12, kGroupStart},
    {3, DialogItemKind::PushButton, "&Anderes", 8, 24, 40, 12, kGroupStart},
    {1, DialogItemKind::DefaultPushButton, "&OK", 52, 24, 40, 12, 0},
};
const DialogTemplate kNoCancelFixture = {
    "FIXTURE_NOCANCEL", "Ohne Abbrechen", 100, 44, kNoCancelItems, 3};

// Two radio groups split only by the group start flags: 30 starts one with 31, 40 starts the next
// with 41, and the trackbar's flag ends the second.
const DialogItem kGroupItems[] = {
    {30, DialogItemKind::RadioButton, "&a", 8, 8, 30, 12, kGroupStart},
    {31, DialogItemKind::RadioButton, "&b", 8, 20, 30, 12, 0},
    {40, DialogItemKind::RadioButton, "&c", 50, 8, 30, 12, kGroupStart},
    {41, DialogItemKind::RadioButton, "&d", 50, 20, 30, 12, 0},
    {50, DialogItemKind::Trackbar, "", 8, 36, 80, 16, kGroupStart | kTicks},
    {1, DialogItemKind::DefaultPushButton, "&OK", 8, 56, 40, 12, kGroupStart},
};
const DialogTemplate kGroupFixture = {"FIXTURE_GROUPS", "Gruppen", 100, 72, kGroupItems, 6};

// --- the templates ---------------------------------------------------------------------------

TEST(QtDialogs, EveryTemplateBecomesItsWidgetsInDialogUnitsOfTheFont) {
    for (int32_t n = 0; n < kDialogTemplateCount; ++n) {
        const DialogTemplate& t = *kDialogTemplates[n];
        SCOPED_TRACE(t.name);
        auto d = build(t);
        ASSERT_NE(d, nullptr);
        int32_t bx = 0, by = 0;
        qtDialogBaseUnits(d->font(), &bx, &by);
        EXPECT_EQ(d->font().pointSize(), 8);
        EXPECT_EQ(d->windowTitle().toStdString(), t.title);
        ASSERT_NE(templateArea(d.get()), nullptr);
        EXPECT_EQ(templateArea(d.get())->size(), QSize(mulDiv(t.w, bx, 4), mulDiv(t.h, by, 8)));
        EXPECT_TRUE(d->isModal());

        std::vector<QWidget*> ws = controls(d.get());
        // An up-down after an edit is part of the edit's spin box, not a widget of its own.
        auto joinsItsEdit = [&t](int32_t i) {
            return t.items[i].kind == DialogItemKind::UpDown && i > 0 &&
                   (t.items[i - 1].kind == DialogItemKind::Edit ||
                    t.items[i - 1].kind == DialogItemKind::DigitsEdit);
        };
        int32_t widgets = 0;
        for (int32_t i = 0; i < t.itemCount; ++i) widgets += joinsItsEdit(i) ? 0 : 1;
        ASSERT_EQ(static_cast<int32_t>(ws.size()), widgets);
        size_t next = 0;
        for (int32_t i = 0; i < t.itemCount; ++i) {
            if (joinsItsEdit(i)) continue;
            const DialogItem& it = t.items[i];
            QWidget* w = ws[next++];
            const bool spinBox = i + 1 < t.itemCount && joinsItsEdit(i + 1);
            SCOPED_TRACE(testing::Message() << "item " << i << " id " << it.id);
            EXPECT_EQ(itemId(w), it.id);
            QRect units(mulDiv(it.x, bx, 4), mulDiv(it.y, by, 8), mulDiv(it.w, bx, 4),
                        mulDiv(it.h, by, 8));
            bool indicator =
                it.kind == DialogItemKind::CheckBox || it.kind == DialogItemKind::RadioButton;
            if (indicator && w->height() > units.height()) {
                // Rows too low for the style's indicator grow about their middle.
                EXPECT_EQ(w->x(), units.x());
                EXPECT_EQ(w->width(), units.width());
                EXPECT_LE(std::abs(w->geometry().center().y() - units.center().y()), 1);
                EXPECT_EQ(w->height(), w->sizeHint().height());
            } else if (it.kind == DialogItemKind::Text && w->width() > units.width()) {
                // A one-line label grows to the right only as far as its text needs.
                EXPECT_EQ(w->geometry().topLeft(), units.topLeft());
                EXPECT_EQ(w->height(), units.height());
                QString shown = QString::fromUtf8(it.text).remove(u'&');
                EXPECT_LE(w->width(), QFontMetrics(d->font()).horizontalAdvance(shown) + 2);
            } else {
                EXPECT_EQ(w->geometry(), units);
            }
            QString text = QString::fromUtf8(it.text);
            switch (it.kind) {
                case DialogItemKind::EtchedFrame: {
                    auto* f = qobject_cast<QFrame*>(w);
                    ASSERT_NE(f, nullptr);
                    EXPECT_EQ(f->metaObject(), &QFrame::staticMetaObject);
                    EXPECT_EQ(f->frameShape(), QFrame::Box);
                    EXPECT_EQ(f->frameShadow(), QFrame::Sunken);
                    break;
                }
                case DialogItemKind::Text:
                case DialogItemKind::TextCentred:
                case DialogItemKind::TextRight: {
                    auto* l = qobject_cast<QLabel*>(w);
                    ASSERT_NE(l, nullptr);
                    EXPECT_EQ(l->text(), text);
                    EXPECT_EQ(l->textFormat(), Qt::PlainText);
                    EXPECT_TRUE(l->wordWrap());
                    Qt::Alignment h = it.kind == DialogItemKind::TextCentred ? Qt::AlignHCenter
                                      : it.kind == DialogItemKind::TextRight ? Qt::AlignRight
                                                                             : Qt::AlignLeft;
                    EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, h);
                    break;
                }
                case DialogItemKind::RadioButton:
                    ASSERT_NE(qobject_cast<QRadioButton*>(w), nullptr);
                    // Multi-line buttons get their text broken into lines.
                    EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->text().replace(u'\n', u' '), text);
                    break;
                case DialogItemKind::PushRadio: {
                    auto* p = qobject_cast<QPushButton*>(w);
                    ASSERT_NE(p, nullptr);
                    EXPECT_TRUE(p->isCheckable());
                    EXPECT_FALSE(p->isDefault());
                    EXPECT_EQ(p->text(), text);
                    break;
                }
                case DialogItemKind::CheckBox:
                    ASSERT_NE(qobject_cast<QCheckBox*>(w), nullptr);
                    EXPECT_EQ(qobject_cast<QAbstractButton*>(w)->text(), text);
                    break;
                case DialogItemKind::PushButton:
                case DialogItemKind::DefaultPushButton: {
                    auto* p = qobject_cast<QPushButton*>(w);
                    ASSERT_NE(p, nullptr);
                    EXPECT_FALSE(p->isCheckable());
                    EXPECT_EQ(p->text(), text);
                    EXPECT_EQ(p->isDefault(),
                              it.kind == DialogItemKind::DefaultPushButton || it.id == kIdOk);
                    break;
                }
                case DialogItemKind::Trackbar: {
                    auto* s = qobject_cast<QSlider*>(w);
                    ASSERT_NE(s, nullptr);
                    EXPECT_EQ(s->orientation(), Qt::Horizontal);
                    EXPECT_EQ(s->tickPosition() != QSlider::NoTicks, (it.flags & kTicks) != 0);
                    break;
                }
                case DialogItemKind::GroupBox:
                    ASSERT_NE(qobject_cast<QGroupBox*>(w), nullptr);
                    EXPECT_EQ(qobject_cast<QGroupBox*>(w)->title(), text);
                    break;
                case DialogItemKind::Edit:
                case DialogItemKind::DigitsEdit:
                    if (spinBox)
                        EXPECT_NE(qobject_cast<QAbstractSpinBox*>(w), nullptr);
                    else if (auto* le = qobject_cast<QLineEdit*>(w))
                        EXPECT_EQ((le->alignment() & Qt::AlignHCenter) != 0,
                                  (it.flags & kCentred) != 0);
                    else
                        ADD_FAILURE() << "an edit without up-down is a line edit";
                    break;
                default:
                    ADD_FAILURE() << "kind not expected in these templates";
            }
        }
    }
}

TEST(QtDialogs, DialogsHaveATitleBarOnly) {
    // No frame of the window manager's (its close box, minimise and maximise buttons, menu); the
    // dialog's own title bar above the template's area, and a fixed size.
    auto d = build(*findDialogTemplate("SCHWIERIGKEIT"));
    EXPECT_TRUE(d->windowFlags() & Qt::Dialog);
    EXPECT_TRUE(d->windowFlags() & Qt::FramelessWindowHint);
    // Equal minimum and maximum sizes are how Qt fixes the size of a window.
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    QWidget* area = templateArea(d.get());
    ASSERT_NE(area, nullptr);
    // Probes the middle of the dialog four pixels below its top edge, where only the title bar can
    // be. If the bar were missing, this would find the area, a control or nothing.
    QWidget* caption = d->childAt(d->width() / 2, 4);
    ASSERT_NE(caption, nullptr);
    EXPECT_NE(caption, area);
    EXPECT_LE(caption->geometry().bottom(), area->geometry().top());
    QImage shot(d->size(), QImage::Format_RGB32);
    d->render(&shot);
    // The title is drawn in full: its bar holds pixels of the text colour across its width.
    const QColor bar = shot.pixelColor(caption->geometry().right() - 1, caption->y() + 1);
    // Counts columns, not pixels: a column counts once it has one pixel that differs from the
    // bar's colour, and the inner loop then stops.
    int textColumns = 0;
    for (int x = caption->x(); x <= caption->geometry().right(); ++x)
        for (int y = caption->y(); y <= caption->geometry().bottom(); ++y)
            if (shot.pixelColor(x, y) != bar) {
                ++textColumns;
                break;
            }
    QFont bold = d->font();
    bold.setBold(true);
    // Half the width of the title in bold is enough, because the gaps in and between letters leave
    // some columns empty. A title that was cut short or not drawn would fall below that.
    EXPECT_GE(textColumns, QFontMetrics(bold).horizontalAdvance(QStringLiteral("Neues Spiel")) / 2);
}

TEST(QtDialogs, DialogIsWideEnoughForItsTitle) {
    const DialogItem items[] = {{1, DialogItemKind::DefaultPushButton, "&OK", 2, 2, 20, 12, 0}};
    // The two escapes are the UTF-8 bytes of one umlaut. A hex escape runs on over hex digits, so
    // the text can follow in the same literal only because its next letter, n, is not one.
    const char* title = "Ein Titel, viel l\xC3\xA4nger als das schmale Fenster";
    const DialogTemplate narrow = {"FIXTURE_NARROW", title, 24, 16, items, 1};
    auto d = build(narrow);
    QFont bold = d->font();
    bold.setBold(true);
    // The template is only 24 units wide, far less than the title needs, so the width can come
    // only from the title.
    EXPECT_GT(d->width(), QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(title)));
    // The template's area keeps its size, in the middle.
    QWidget* area = templateArea(d.get());
    ASSERT_NE(area, nullptr);
    EXPECT_LE(std::abs(area->geometry().center().x() - d->rect().center().x()), 1);
}

TEST(QtDialogs, OneLineLabelShowsItsWholeTextWhereThereIsRoom) {
    // The second label's box is too narrow for its text in our font; the third sits right of
    // the first and stops it.
    const DialogItem items[] = {
        {-1, DialogItemKind::Text, "&Kurz:", 4, 4, 12, 8, 0},
        {-1, DialogItemKind::Text, "Schwierigkeitsgrad:", 4, 16, 20, 8, 0},
        {-1, DialogItemKind::Text, "x", 18, 4, 20, 8, 0},
        {1, DialogItemKind::DefaultPushButton, "&OK", 4, 28, 40, 12, 0},
    };
    const DialogTemplate t = {"FIXTURE_LABELS", "Labels", 120, 44, items, 4};
    auto d = build(t);
    // The labels share the id -1, so they are taken by their place in the list and not through
    // control().
    const std::vector<QWidget*> ws = controls(d.get());
    ASSERT_EQ(ws.size(), 4u);
    QFontMetrics fm(d->font());
    EXPECT_GE(ws[1]->width(), fm.horizontalAdvance(QStringLiteral("Schwierigkeitsgrad:")));
    // right() is the last column inside the label, so the labels may touch but not overlap.
    EXPECT_LT(ws[0]->geometry().right(), ws[2]->x());
}

TEST(QtDialogs, MinimisedDialogComesBack) {
    app();
    // Static, so that the driver and its later timer can write them without captures.
    // `minimisedAfter` starts as the failing value, so a timer that never ran can't pass for a
    // dialog that came back.
    static bool minimisedThen = false, minimisedAfter = true;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        w->setWindowState(Qt::WindowMinimized);
        minimisedThen = w->isMinimized();
        // Leaves the modal loop 50 ms to bring the window back before looking again. With `w` as
        // its context, the timer is dropped if the dialog is destroyed first.
        QTimer::singleShot(50, w, [w] {
            minimisedAfter = w->isMinimized();
            qobject_cast<QAbstractButton*>(control(static_cast<QDialog*>(w), kIdOk))->click();
        });
    });
    EXPECT_EQ(qtRunDialog(nullptr, kCancelFixture, recordingProc), 1);
    EXPECT_TRUE(minimisedThen);
    EXPECT_FALSE(minimisedAfter);
}

TEST(QtDialogs, BaseUnitsGrowWithTheFont) {
    app();
    QFont small = qtDialogFont();
    QFont large = small;
    large.setPointSize(16);
    int32_t sx = 0, sy = 0, lx = 0, ly = 0;
    qtDialogBaseUnits(small, &sx, &sy);
    qtDialogBaseUnits(large, &lx, &ly);
    // Wide bounds, as the real numbers depend on the fonts installed. They catch units that are
    // zero or far out of scale.
    EXPECT_GE(sx, 4);
    EXPECT_LE(sx, 10);
    EXPECT_GE(sy, 9);
    EXPECT_LE(sy, 20);
    EXPECT_GT(lx, sx);
    EXPECT_GT(ly, sy);
}

// Qt turns the letter after an ampersand in a button's text into an Alt shortcut. The test
// therefore fails when a template's text loses its mark, or when the builder passes the text on
// without it.
TEST(QtDialogs, MnemonicsBecomeShortcuts) {
    auto d = build(*findDialogTemplate("ANIMGESCH"));
    struct Case {
        int32_t id;
        const char* key;
    };
    using namespace speed_dialog;
    for (Case c :
         {Case{kHigh, "Alt+C"}, Case{kPerformanceBox, "Alt+P"}, Case{kBackTextBox, "Alt+R"},
          Case{kIdOk, "Alt+O"}, Case{kIdCancel, "Alt+A"}, Case{kIdHelp, "Alt+H"}}) {
        auto* b = controlAs<QAbstractButton>(d.get(), c.id);
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_EQ(b->shortcut(), QKeySequence(QString::fromLatin1(c.key))) << c.id;
    }
}

// Unlike sendKey, this event carries the typed text. A line edit inserts that text and not the key
// code, so without it the edit check below would find nothing typed.
void typeChar(QWidget* target, int key, const QString& text,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

TEST(QtDialogs, BareLetterChoosesItsControlUnlessAnEditHasTheFocus) {
    app();
    struct Case {
        const char* what;
        int32_t focusId;  // where the focus is when the letter comes
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        // The mnemonics of kCancelFixture are K, O and A, so Z has no control to choose.
        int32_t commandId;  // the click the procedure hears, 0 for none
    };
    const Case cases[] = {
        {"on a check box", 20, Qt::Key_O, "o", Qt::NoModifier, kIdOk},
        {"with Shift", 20, Qt::Key_O, "O", Qt::ShiftModifier, kIdOk},
        {"another button's", kIdOk, Qt::Key_K, "k", Qt::NoModifier, 20},
        {"no such mnemonic", 20, Qt::Key_Z, "z", Qt::NoModifier, 0},
        {"with Control it is no mnemonic", 20, Qt::Key_O, "o", Qt::ControlModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        // A new dialog for each case, so a click that ended one or moved its focus can't affect
        // the next.
        auto d = build(kCancelFixture, recordingProc);
        d->show();
        // The dialog has to be shown first, and its pending events handled, for the focus to
        // settle before the key is sent.
        control(d.get(), c.focusId)->setFocus();
        QApplication::processEvents();
        typeChar(d->focusWidget(), c.key, QString::fromLatin1(c.text), c.modifiers);
        if (c.commandId == 0) {
            EXPECT_TRUE(seen.empty());
        } else {
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].id, c.commandId);
            // A bare letter moves the focus to its control as well as clicking it.
            EXPECT_EQ(d->focusWidget(), control(d.get(), c.commandId));
        }
    }
    // In an edit the letter is text.
    seen.clear();
    // OK in this fixture has the mnemonic O as well, so the same letter would press it if the edit
    // did not come first.
    auto d = build(kSpinFixture, recordingProc);
    d->show();
    auto* edit = controlAs<QLineEdit>(d.get(), 12);
    edit->setFocus();
    QApplication::processEvents();
    typeChar(d->focusWidget(), Qt::Key_O, QStringLiteral("o"));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(edit->text(), QStringLiteral("o"));
}

TEST(QtDialogs, ChosenPushRadioLooksPressed) {
    auto d = build(*findDialogTemplate("SCHWIERIGKEIT"));
    d->show();
    auto* chosen = controlAs<QAbstractButton>(d.get(), 103);
    auto* other = controlAs<QAbstractButton>(d.get(), 101);
    chosen->click();
    // Averages ten columns from x = 4 and leaves out four rows at the top and bottom. A button 23
    // pixels high gives 15 rows, so 150 samples. One of eight rows or fewer gives none, and the
    // result is then 0, not a division by zero.
    auto face = [](QWidget* w) {
        QImage img(w->size(), QImage::Format_RGB32);
        w->render(&img);
        // The mean lightness of the face, away from the edges and the text.
        long sum = 0, n = 0;
        for (int y = 4; y < img.height() - 4; ++y)
            for (int x = 4; x < 14; ++x, ++n) sum += QColor(img.pixel(x, y)).lightness();
        return n > 0 ? sum / n : 0;
    };
    // Clearly darker than a button that is not chosen: a pressed key, not a faint grey.
    EXPECT_GT(face(other) - face(chosen), 40) << face(other) << " vs " << face(chosen);
}

TEST(QtDialogs, TabOrderIsTemplateOrder) {
    using namespace speed_dialog;
    auto d = build(*findDialogTemplate("ANIMGESCH"));
    std::vector<int32_t> order;
    QWidget* w = d.get();
    // The focus chain is a ring that comes back to the dialog, which ends the walk. The guard
    // stops it after 100 steps if the ring were broken.
    for (int guard = 0; guard < 100; ++guard) {
        w = w->nextInFocusChain();
        if (w == d.get()) break;
        // The chain also holds widgets that Tab skips, such as labels, and parts without an item
        // id. Only what a player can reach with Tab is compared.
        if (itemId(w) != INT32_MIN && (w->focusPolicy() & Qt::TabFocus)) order.push_back(itemId(w));
    }
    EXPECT_EQ(order, (std::vector<int32_t>{kSpeedBar, kHigh, kMedium, kLow, kPerformanceBox,
                                           kShadowsBox, kBackTextBox, kIdOk, kIdCancel, kIdHelp}));
}

// --- behaviour -------------------------------------------------------------------------------

TEST(QtDialogs, RadioGroupsAreExclusiveWithinTheirGroupStart) {
    seen.clear();
    auto d = build(kGroupFixture, recordingProc);
    auto* a = controlAs<QAbstractButton>(d.get(), 30);
    auto* b = controlAs<QAbstractButton>(d.get(), 31);
    auto* c = controlAs<QAbstractButton>(d.get(), 40);
    auto* e = controlAs<QAbstractButton>(d.get(), 41);
    a->click();
    c->click();
    EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(c->isChecked());
    // Choosing b clears a, its partner, and leaves c in the other group alone.
    b->click();
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    EXPECT_TRUE(c->isChecked());
    e->click();
    EXPECT_FALSE(c->isChecked());
    EXPECT_TRUE(b->isChecked());
    // Each click reached the procedure once, with the button already marked.
    ASSERT_EQ(seen.size(), 4u);
    // Four clicks, four notices: the buttons cleared on the way (a by b, c by e) send none of
    // their own.
    for (const Seen& s : seen) {
        EXPECT_EQ(s.event, DialogEvent::Command);
        EXPECT_TRUE(s.checkedThen) << s.id;
    }
    // The procedure may also clear a radio button of an exclusive group.
    openHost->checkItem(41, false);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so this holds only
    // because the host does more than pass the call on.
    EXPECT_FALSE(e->isChecked());
    openHost->checkItem(40, true);
    EXPECT_TRUE(c->isChecked());
    EXPECT_EQ(seen.size(), 4u) << "marking from the procedure is not a click";
}

TEST(QtDialogs, PushRadioButtonsOfTheDifficultyAreExclusive) {
    using namespace difficulty_dialog;
    auto d = build(*findDialogTemplate("SCHWIERIGKEIT"));
    // Relies on the difficulty ids being consecutive. Each round starts with the mark on the
    // button before, so the inner loop also shows that the old mark went away.
    for (int32_t chosen = kVeryEasy; chosen <= kVeryHard; ++chosen) {
        controlAs<QAbstractButton>(d.get(), chosen)->click();
        for (int32_t id = kVeryEasy; id <= kVeryHard; ++id)
            EXPECT_EQ(controlAs<QAbstractButton>(d.get(), id)->isChecked(), id == chosen);
    }
}

TEST(QtDialogs, TrackbarMovesAreScrollNoticesButTheProcedureSettingIsNot) {
    seen.clear();
    auto d = build(kGroupFixture, recordingProc);
    // The range comes before the position because a slider holds its value within its range.
    openHost->setRange(50, 0, 6);
    openHost->setPosition(50, 2);
    EXPECT_TRUE(seen.empty());
    auto* s = controlAs<QSlider>(d.get(), 50);
    EXPECT_EQ(s->value(), 2);
    // Moves the slider as an arrow key does, one step from 2 to 3, where setPosition above stands
    // for the procedure's own change. Only this one may be heard.
    s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, DialogEvent::Scroll);
    EXPECT_EQ(seen[0].id, 50);
    // Already the new position, so a procedure can read it during the notice.
    EXPECT_EQ(seen[0].positionThen, 3);
    EXPECT_EQ(openHost->position(50), 3);
}

TEST(QtDialogs, EditWithUpDownKeepsWhatIsTypedAndStepsWithinTheRange) {
    seen.clear();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto d = build(kSpinFixture, recordingProc);
    QLocale::setDefault(QLocale::c());
    int32_t bx = 0, by = 0;
    qtDialogBaseUnits(d->font(), &bx, &by);

    auto spins = d->findChildren<QAbstractSpinBox*>();
    ASSERT_EQ(spins.size(), 1);
    QAbstractSpinBox* spin = spins[0];
    EXPECT_EQ(itemId(spin), 10);
    EXPECT_EQ(spin->geometry(),
              QRect(mulDiv(8, bx, 4), mulDiv(8, by, 8), mulDiv(40, bx, 4), mulDiv(12, by, 8)));
    EXPECT_EQ(controls(d.get()).size(), 4u) << "the up-down has no widget of its own";

    openHost->setRange(11, 1, 5000);
    openHost->setPosition(11, 1234);
    EXPECT_EQ(openHost->itemText(10), "1234") << "no thousands separator";
    openHost->setItemText(10, "17");
    EXPECT_EQ(openHost->position(11), 17);
    EXPECT_TRUE(seen.empty());
    spin->stepBy(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, DialogEvent::Scroll);
    EXPECT_EQ(seen[0].id, 11);
    EXPECT_EQ(openHost->itemText(10), "18");

    // Typed text stays as it is, in the range or not; only digits go in, as many as it shows.
    openHost->setRange(11, 1, 20);
    d->show();
    spin->setFocus();
    QApplication::processEvents();
    struct Case {
        const char* typed;
        const char* text;      // what the procedure reads
        int32_t position;      // the up-down's number
        const char* stepUp;    // the text after one step up from the typed text: a number out
        const char* stepDown;  // of the range steps onto its nearer end
    };
    const Case cases[] = {
        {"150", "150", 20, "20", "20"},
        {"0", "0", 1, "1", "1"},
        {"", "", 1, "1", "1"},
        {"1a2", "12", 12, "13", "11"},
        {"99999999999999999999", nullptr, 20, "20", "20"},  // as many digits as it shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        for (int step : {1, -1}) {
            spin->selectAll();
            typeChar(spin, Qt::Key_Backspace, QString());
            for (const char* p = c.typed; *p != 0; ++p)
                typeChar(spin, Qt::Key_0 + (*p - '0'), QString(QChar::fromLatin1(*p)));
            const std::string text = openHost->itemText(10);
            if (c.text != nullptr) {
                EXPECT_EQ(text, c.text);
            } else {
                EXPECT_GE(text.size(), 3u);
                EXPECT_LT(text.size(), 10u);
                EXPECT_EQ(std::string(c.typed).substr(0, text.size()), text);
            }
            EXPECT_EQ(openHost->position(11), c.position);
            // Focus leaving the field changes nothing.
            control(d.get(), kIdOk)->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            EXPECT_EQ(openHost->itemText(10), text);
            spin->setFocus();
            spin->stepBy(step);
            EXPECT_EQ(openHost->itemText(10), step > 0 ? c.stepUp : c.stepDown);
        }
    }

    // The lone edits: a plain one and one that takes digits only.
    auto* plain = controlAs<QLineEdit>(d.get(), 12);
    auto* digits = controlAs<QLineEdit>(d.get(), 13);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(plain->validator(), nullptr);
    ASSERT_NE(digits->validator(), nullptr);
    QString good = QStringLiteral("0815"), bad = QStringLiteral("12a");
    int pos = 0;
    EXPECT_EQ(digits->validator()->validate(good, pos), QValidator::Acceptable);
    EXPECT_EQ(digits->validator()->validate(bad, pos), QValidator::Invalid);
    openHost->setItemText(12, "Müller.mid");
    EXPECT_EQ(openHost->itemText(12), "Müller.mid");
}

TEST(QtDialogs, EscapeSendsCancelOnlyWhenTheDialogHasIt) {
    app();
    seen.clear();
    // Set again here because the value outlives a test and the part below changes it.
    cancelResult = 5;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        sendKey(keyTarget(w), Qt::Key_Escape);
    });
    EXPECT_EQ(qtRunDialog(nullptr, kCancelFixture, recordingProc), 5);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, kIdCancel);

    // The procedure decides: one that ignores the cancel keeps the dialog open.
    seen.clear();
    cancelResult = -1;
    static bool stillOpen = false;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        sendKey(keyTarget(w), Qt::Key_Escape);
        // The Esc has been handled in full by now. A plain QDialog hides itself on Esc, so being
        // visible shows that only the procedure can end this one.
        stillOpen = w->isVisible();
        qobject_cast<QAbstractButton*>(control(static_cast<QDialog*>(w), kIdOk))->click();
    });
    // Ends on OK only and lets the cancel pass without an answer, unlike recordingProc.
    auto ignoringProc = [](DialogHost& host, DialogEvent event, int32_t id) {
        if (event == DialogEvent::Command && id == kIdOk) host.endDialog(1);
    };
    EXPECT_EQ(qtRunDialog(nullptr, kCancelFixture, ignoringProc), 1);
    EXPECT_TRUE(stillOpen);

    seen.clear();
    stillOpen = false;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        sendKey(keyTarget(w), Qt::Key_Escape);
        // Sent to the dialog itself too, so that Esc is tried on both ways in: through a focused
        // control and directly.
        sendKey(w, Qt::Key_Escape);
        stillOpen = w->isVisible();
        qobject_cast<QAbstractButton*>(control(static_cast<QDialog*>(w), kIdOk))->click();
    });
    EXPECT_EQ(qtRunDialog(nullptr, kNoCancelFixture, recordingProc), 1);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, kIdOk);
}

TEST(QtDialogs, WindowManagerCloseDoesNothing) {
    app();
    seen.clear();
    // Both start as the failing values, so a driver that never ran can't pass.
    static bool closed = true, stillOpen = false;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        // close() returns false when the window refuses the close event, so it tells whether the
        // request was turned down.
        closed = w->close();
        stillOpen = w->isVisible();
        qobject_cast<QAbstractButton*>(control(static_cast<QDialog*>(w), kIdOk))->click();
    });
    EXPECT_EQ(qtRunDialog(nullptr, kCancelFixture, recordingProc), 1);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(seen.size(), 1u) << "the close must not reach the procedure as a cancel";
}

TEST(QtDialogs, EnterPressesTheDefaultButton) {
    app();
    seen.clear();
    // The check box has the focus, so only the default button can take the Enter.
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        control(static_cast<QDialog*>(w), 20)->setFocus();
        sendKey(keyTarget(w), Qt::Key_Return);
    });
    // OK gives 1 although button 3 stands before it, so Enter went to the default button and not
    // to the first.
    EXPECT_EQ(qtRunDialog(nullptr, kNoCancelFixture, recordingProc), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, kIdOk);
}

// --- the game's dialogs with their procedures ------------------------------------------------

// Stands in for the main window that owns the game's dialogs.
QWidget* mainWindow() {
    // Made and shown once and then kept for the whole run, so each game dialog has the same
    // visible parent. It needs app() first, which SetUp calls.
    static QWidget* w = [] {
        auto* m = new QWidget;
        m->setWindowTitle(QStringLiteral("Tovrin"));
        m->resize(542, 388);
        m->show();
        return m;
    }();
    return w;
}

class QtGameDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        settings = Settings{};
        difficulty = 2;
        play = {};
        quickHelpAtStart = 0;
        // The headless window fills every entry; only the dialogs are real.
        useHeadlessWindow();
        windowHost.runDialog = [](const DialogTemplate& t, DialogProc proc) {
            return qtRunDialog(mainWindow(), t, proc);
        };
    }
    void TearDown() override { windowHost = WindowHost{}; }
};

TEST_F(QtGameDialogs, QuickHelpFromTheMenuLosesItsHelpButtons) {
    struct Case {
        int32_t atStart, click, result;
    };
    using namespace quick_help_dialog;
    // At 0 the help buttons are hidden, so only OK can be clicked. At 1 each help button ends the
    // dialog with its own result.
    for (Case c : {Case{0, kIdOk, 0}, Case{1, kPowerUpHelp, 2}, Case{1, kOnlineHelp, 1}}) {
        quickHelpAtStart = c.atStart;
        static bool helpHidden[2];
        static bool okShown;
        static int32_t click;
        // The driver has no captures, so the button to click is passed through a static, set again
        // in each round before the dialog opens.
        click = c.click;
        whenOpen([](QWidget* w) {
            ASSERT_NE(w, nullptr);
            auto* d = static_cast<QDialog*>(w);
            // isHidden() is true only for a widget that was itself hidden, whatever its parents
            // are, which is what the procedure does to these buttons. isVisible() for OK also
            // needs the dialog to be on screen.
            helpHidden[0] = control(d, kOnlineHelp)->isHidden();
            helpHidden[1] = control(d, kPowerUpHelp)->isHidden();
            okShown = control(d, kIdOk)->isVisible();
            qobject_cast<QAbstractButton*>(control(d, click))->click();
        });
        EXPECT_EQ(showQuickHelpDialog(), c.result);
        EXPECT_EQ(helpHidden[0], c.atStart == 0);
        EXPECT_EQ(helpHidden[1], c.atStart == 0);
        EXPECT_TRUE(okShown);
    }
}

TEST_F(QtGameDialogs, DifficultyAndEndTakeEnterAndIgnoreEscape) {
    struct Case {
        int32_t (*show)();
        int32_t result;
    };
    for (Case c : {Case{showDifficultyDialog, 1}, Case{showEndDialog, 1}, Case{showInfoDialog, 1},
                   Case{showGameOverDialog, 1}}) {
        static bool stillOpen;
        // Reset in each round: a static keeps its value, and a true from the dialog before would
        // hide a failure in this one.
        stillOpen = false;
        whenOpen([](QWidget* w) {
            ASSERT_NE(w, nullptr);
            sendKey(keyTarget(w), Qt::Key_Escape);
            stillOpen = w->isVisible();
            sendKey(keyTarget(w), Qt::Key_Return);
        });
        EXPECT_EQ(c.show(), c.result);
        EXPECT_TRUE(stillOpen);
    }
}

TEST_F(QtGameDialogs, SpeedDialogShowsAndStoresItsValues) {
    whenOpen([](QWidget* w) {
        using namespace speed_dialog;
        ASSERT_NE(w, nullptr);
        auto* d = static_cast<QDialog*>(w);
        // The values shown for fresh settings, so this also fails when a default in Settings
        // changes.
        EXPECT_EQ(controlAs<QSlider>(d, kSpeedBar)->value(), 3);
        EXPECT_EQ(controlAs<QLabel>(d, kFpsText)->text(),
                  QStringLiteral("ca. 20 Frames pro Sekunde"));
        EXPECT_EQ(controlAs<QLabel>(d, kTimingText)->text(), QStringLiteral("Timing: 48 ms/16 ms"));
        EXPECT_TRUE(controlAs<QAbstractButton>(d, kHigh)->isChecked());
        controlAs<QSlider>(d, kSpeedBar)->triggerAction(QAbstractSlider::SliderToMaximum);
        controlAs<QAbstractButton>(d, kLow)->click();
        // The label follows at once, before OK: with the slider at its maximum and the low choice
        // both numbers are 30, and these are the two values found in the settings after OK.
        EXPECT_EQ(controlAs<QLabel>(d, kTimingText)->text(), QStringLiteral("Timing: 30 ms/30 ms"));
        controlAs<QAbstractButton>(d, kIdHelp)->click();  // stays open
        controlAs<QAbstractButton>(d, kIdOk)->click();
    });
    EXPECT_EQ(showSpeedDialog(), 1);
    EXPECT_EQ(settings.gameSpeed, 30);
    EXPECT_EQ(settings.gameSpeedMS, 30);
}

TEST_F(QtGameDialogs, GameOverShowsTheLossReason) {
    play.lossReason = {LossKind::TooManyMissed, 1};
    // The text is copied while the dialog is open, since its label can't be read after the call
    // has returned.
    static QString shown;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        auto* d = static_cast<QDialog*>(w);
        shown = controlAs<QLabel>(d, game_over_dialog::kReasonText)->text();
        controlAs<QAbstractButton>(d, game_over_dialog::kTitleScreen)->click();
    });
    // The title screen button gives 2, while Enter on this dialog gives 1.
    EXPECT_EQ(showGameOverDialog(), 2);
    EXPECT_EQ(shown, QStringLiteral("Sie haben zu viele gelbe Objekte verfehlt!"));
}

uint64_t nowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

void sendTimedKey(QWidget* target, QEvent::Type type, int key, uint64_t time, bool repeat = false) {
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent e(type, key, Qt::NoModifier, text, repeat);
    e.setTimestamp(time);
    QApplication::sendEvent(target, &e);
}

// The player holds Left and Enter and taps Space to fire as GAME OVER opens: neither the keys'
// repeats nor the tap (pressed before the dialog was there, its press arriving after) act on
// the dialog; a press made while it is open does. Outside play the keys act as always.
TEST_F(QtGameDialogs, KeysHeldWhenADialogOpensDuringPlayDoNotActOnIt) {
    qtInstallKeyGate();
    for (bool duringPlay : {true, false}) {
        SCOPED_TRACE(duringPlay ? "during play" : "outside play");
        sendTimedKey(mainWindow(), QEvent::KeyPress, Qt::Key_Left, nowMs());
        sendTimedKey(mainWindow(), QEvent::KeyPress, Qt::Key_Return, nowMs());
        static bool stillOpen, focusKept;
        stillOpen = focusKept = false;
        whenOpen([](QWidget* w) {
            ASSERT_NE(w, nullptr);
            w->activateWindow();
            QApplication::processEvents();
            QWidget* focus = keyTarget(w);
            ASSERT_NE(focus, w) << "a button has the focus";
            for (int i = 0; i < 3; ++i)
                for (int key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Tab})
                    sendTimedKey(keyTarget(w), QEvent::KeyPress, key, nowMs(), true);
            focusKept = keyTarget(w) == focus;
            sendTimedKey(keyTarget(w), QEvent::KeyPress, Qt::Key_Space, nowMs() - 1000);
            sendTimedKey(keyTarget(w), QEvent::KeyRelease, Qt::Key_Space, nowMs());
            sendTimedKey(keyTarget(w), QEvent::KeyPress, Qt::Key_Return, nowMs(), true);
            // Enter held too, and one of its repeats not recognised as such: a release and a
            // press of the same moment.
            const uint64_t repeat = nowMs();
            sendTimedKey(keyTarget(w), QEvent::KeyRelease, Qt::Key_Return, repeat);
            sendTimedKey(keyTarget(w), QEvent::KeyPress, Qt::Key_Return, repeat);
            sendTimedKey(keyTarget(w), QEvent::KeyRelease, Qt::Key_Return, repeat + 30);
            stillOpen = w->isVisible();
            if (!stillOpen) return;
            sendTimedKey(keyTarget(w), QEvent::KeyRelease, Qt::Key_Left, nowMs());
            // Some time later: a press of its own, not the other half of a release.
            sendTimedKey(keyTarget(w), QEvent::KeyPress, Qt::Key_Space, nowMs() + 100);
            sendTimedKey(keyTarget(w), QEvent::KeyRelease, Qt::Key_Space, nowMs() + 150);
        });
        qtSetKeyGateDuringPlay(duringPlay);
        const int32_t result = showGameOverDialog();
        qtSetKeyGateDuringPlay(false);
        sendTimedKey(mainWindow(), QEvent::KeyRelease, Qt::Key_Left, nowMs());
        EXPECT_EQ(stillOpen, duringPlay);
        EXPECT_EQ(focusKept, duringPlay);
        if (duringPlay) {
            EXPECT_EQ(result, 1) << "the new Space press chose the focused button";
        }
    }
}

TEST_F(QtGameDialogs, DialogsOpenCentredOnTheScreen) {
    static QPoint pos;
    static QSize size;
    static QRect screen;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        // The frame is measured, not the inner area, because it is the whole window that has to be
        // centred.
        pos = w->frameGeometry().topLeft();
        size = w->frameGeometry().size();
        screen = w->screen()->geometry();
        qobject_cast<QAbstractButton*>(control(static_cast<QDialog*>(w), kIdOk))->click();
    });
    EXPECT_EQ(showInfoDialog(), 1);
    int32_t x = 0, y = 0;
    centredPosition(screen.width(), screen.height(), size.width(), size.height(), &x, &y);
    // centredPosition is given only the two sizes, so its answer counts from the screen's corner.
    // The screen's own origin is added, as it need not be 0, 0 on a desktop with several screens.
    EXPECT_EQ(pos, QPoint(screen.x() + x, screen.y() + y));
}

// --- message boxes ---------------------------------------------------------------------------

struct BoxSeen {
    // Copies of what the box showed, as the box is no longer at hand when the test checks them.
    QStringList buttons;
    QMessageBox::Icon icon;
    QString title, text;
    Qt::TextFormat format;
};

BoxSeen boxSeen;

// Looks at the open box, then answers with the button of that text or with a key.
void answerBox(const QString& buttonText, int key = 0) {
    // Static because the driver runs later, inside the box's own loop, when the arguments of this
    // call are gone.
    static QString answer;
    static int answerKey;
    answer = buttonText;
    answerKey = key;
    whenOpen([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        boxSeen = {};
        for (QAbstractButton* b : box->buttons()) boxSeen.buttons << b->text();
        // Sorted because QMessageBox orders its buttons after the desktop's style. The expected
        // lists are in alphabetical order for the same reason.
        boxSeen.buttons.sort();
        boxSeen.icon = box->icon();
        boxSeen.title = box->windowTitle();
        boxSeen.text = box->text();
        boxSeen.format = box->textFormat();
        // A key takes the place of the click, so the button text is then not used.
        if (answerKey != 0) {
            sendKey(box, answerKey);
            return;
        }
        // If no button has the text, nothing is clicked, and the box stays open until the watchdog
        // hides it.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer) b->click();
    });
}

TEST(QtMessageBox, QuestionsHaveJaAndNeinAndEscapeMeansNein) {
    app();
    answerBox(QStringLiteral("&Ja"));
    EXPECT_EQ(qtMessageBox(nullptr, "Wollen Sie Tovrin während des Spiels beenden?", "Tovrin",
                           MB_YESNO | MB_ICONQUESTION),
              IDYES);
    EXPECT_EQ(boxSeen.buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    EXPECT_EQ(boxSeen.icon, QMessageBox::Question);
    EXPECT_EQ(boxSeen.title, QStringLiteral("Tovrin"));
    EXPECT_EQ(boxSeen.text, QStringLiteral("Wollen Sie Tovrin während des Spiels beenden?"));
    EXPECT_EQ(boxSeen.format, Qt::PlainText);

    answerBox(QStringLiteral("&Nein"));
    EXPECT_EQ(qtMessageBox(nullptr, "Frage?", "Tovrin", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Esc must give the same answer as the No button, so leaving the question never ends a running
    // game.
    answerBox({}, Qt::Key_Escape);
    EXPECT_EQ(qtMessageBox(nullptr, "Frage?", "Tovrin", MB_YESNO | MB_ICONQUESTION), IDNO);
}

// Minimised with its owner (as a manager does with a transient), the box brings both back.
TEST(QtMessageBox, MinimisedBoxComesBackWithItsOwner) {
    app();
    QWidget owner;
    owner.show();
    static QWidget* ownerSeen;
    static bool minimisedThen, boxAfter, ownerAfter;
    ownerSeen = &owner;
    minimisedThen = false;
    // Start as the failing values, so the checks below need the timer to have run.
    boxAfter = ownerAfter = true;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        ownerSeen->setWindowState(Qt::WindowMinimized);
        w->setWindowState(Qt::WindowMinimized);
        // Confirms that both windows really were minimised. Without this, a platform that ignores
        // the request would make the test pass for nothing.
        minimisedThen = w->isMinimized() && ownerSeen->isMinimized();
        QTimer::singleShot(50, w, [w] {
            boxAfter = w->isMinimized();
            ownerAfter = ownerSeen->isMinimized();
            // The box has the one OK button, so clicking each button is one click.
            for (QAbstractButton* b : qobject_cast<QMessageBox*>(w)->buttons()) b->click();
        });
    });
    EXPECT_EQ(qtMessageBox(&owner, "Kann keinen Timer einrichten!", "Fehler", MB_OK | MB_ICONERROR),
              IDOK);
    EXPECT_TRUE(minimisedThen);
    EXPECT_FALSE(boxAfter);
    EXPECT_FALSE(ownerAfter);
}

// The same frame as the dialogs: nothing of the window manager's, its own title bar above the
// text, the whole title shown.
TEST(QtMessageBox, BoxesHaveTheDialogsTitleBarOnly) {
    app();
    static bool frameless = false, captionIsText = true;
    static QRect captionRect, textRect;
    static int boxWidth = 0;
    whenOpen([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        auto* box = qobject_cast<QMessageBox*>(w);
        frameless =
            (box->windowFlags() & Qt::FramelessWindowHint) && (box->windowFlags() & Qt::Dialog);
        QWidget* caption = box->childAt(box->width() / 2, 4);
        captionRect = caption != nullptr ? caption->geometry() : QRect();
        captionIsText = qobject_cast<QLabel*>(caption) != nullptr;
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Kann die Datei nicht öffnen!"))
                textRect = l->geometry();
        boxWidth = box->width();
        for (QAbstractButton* b : box->buttons()) b->click();
    });
    const char* title = "Ein sehr langer Titel, l\xC3\xA4nger als der Text darunter";
    EXPECT_EQ(qtMessageBox(nullptr, "Kann die Datei nicht öffnen!", title, MB_OK | MB_ICONERROR),
              IDOK);
    EXPECT_TRUE(frameless);
    ASSERT_TRUE(captionRect.isValid());
    EXPECT_FALSE(captionIsText) << "the bar, not the text";
    ASSERT_TRUE(textRect.isValid());
    EXPECT_LE(captionRect.bottom(), textRect.top());
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(boxWidth, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(title)));
}

TEST(QtMessageBox, NoticesHaveOneOkButtonAndTheirIcon) {
    app();
    struct Case {
        uint32_t flags;
        QMessageBox::Icon icon;
    };
    for (Case c : {Case{MB_OK | MB_ICONERROR, QMessageBox::Critical},
                   Case{MB_OK | MB_ICONINFORMATION, QMessageBox::Information},
                   Case{MB_OK, QMessageBox::NoIcon}}) {
        answerBox(QStringLiteral("OK"));
        // The tags must come out as typed: a message can contain a file name or other text that
        // looks like markup.
        EXPECT_EQ(qtMessageBox(nullptr, "<b>Datei</b> fehlt", "Fehler", c.flags), IDOK);
        EXPECT_EQ(boxSeen.buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(boxSeen.icon, c.icon);
        EXPECT_EQ(boxSeen.text, QStringLiteral("<b>Datei</b> fehlt"));
        EXPECT_EQ(boxSeen.format, Qt::PlainText);
    }
}

TEST_F(QtGameDialogs, SoundDialogGreysItsPoliciesAndStoresOnOk) {
    whenOpen([](QWidget* w) {
        using namespace sound_dialog;
        ASSERT_NE(w, nullptr);
        auto* d = static_cast<QDialog*>(w);
        EXPECT_TRUE(controlAs<QAbstractButton>(d, kEffectsBox)->isChecked());
        EXPECT_TRUE(controlAs<QAbstractButton>(d, kCutIfImportantElseQueue)->isChecked());
        EXPECT_TRUE(control(d, kPolicyText)->isEnabled());
        // The policy is chosen while its buttons are still enabled, as click() does nothing on a
        // disabled button. Switching the effects off comes second and greys them.
        controlAs<QAbstractButton>(d, kQueue)->click();
        controlAs<QAbstractButton>(d, kEffectsBox)->click();
        // Relies on the ids from kPolicyText to kDrop being consecutive.
        for (int32_t id = kPolicyText; id <= kDrop; ++id) EXPECT_FALSE(control(d, id)->isEnabled());
        controlAs<QAbstractButton>(d, kIdOk)->click();
    });
    EXPECT_EQ(showSoundDialog(), 1);
    EXPECT_EQ(settings.soundEffects, 0);
    // The chosen policy is stored although the effects are off, so it is still there when they are
    // switched on again.
    EXPECT_EQ(settings.soundEffWhen, 3);
}

// The ways of pressing "&OK": Enter in the field, its mnemonic (which takes the focus to the
// button first), and the mouse (the same, by another reason).
enum class OkBy { Enter, Mnemonic, Mouse };

void pressOk(QDialog* d, int32_t okId, OkBy by) {
    auto* ok = controlAs<QAbstractButton>(d, okId);
    ASSERT_NE(ok, nullptr);
    if (by == OkBy::Enter) {
        sendKey(keyTarget(d), Qt::Key_Return);
        return;
    }
    ok->setFocus(by == OkBy::Mouse ? Qt::MouseFocusReason : Qt::ShortcutFocusReason);
    QApplication::processEvents();
    ok->click();
}

// Replaces the field's text by typing, as the player does.
void typeInto(QDialog* d, int32_t id, const char* text) {
    auto* field = controlAs<QAbstractSpinBox>(d, id);
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    field->selectAll();
    typeChar(field, Qt::Key_Backspace, QString());
    for (const char* p = text; *p != 0; ++p)
        typeChar(field, Qt::Key_0 + (*p - '0'), QString(QChar::fromLatin1(*p)));
}

TEST_F(QtGameDialogs, MusicTrackFieldsAreReadAsTypedWhicheverWayOkIsPressed) {
    struct Case {
        const char *from, *to;
        int32_t start, end;
    };
    const Case cases[] = {
        {"75", "9", 50, 50}, {"0", "0", 1, 1}, {"", "", 1, 1}, {"9", "3", 9, 9}, {"4", "12", 4, 12},
    };
    for (const Case& c : cases) {
        for (OkBy by : {OkBy::Enter, OkBy::Mnemonic, OkBy::Mouse}) {
            SCOPED_TRACE(testing::Message() << c.from << " " << c.to << " by " << int(by));
            settings.music = 2;
            settings.startTrack = 3;
            settings.endTrack = 5;
            static const Case* now;
            static OkBy pressBy;
            now = &c;
            pressBy = by;
            whenOpen([](QWidget* w) {
                using namespace music_dialog;
                ASSERT_NE(w, nullptr);
                auto* d = static_cast<QDialog*>(w);
                EXPECT_FALSE(control(d, kNameEdit)->isEnabled());
                typeInto(d, kFromEdit, now->from);
                typeInto(d, kToEdit, now->to);
                pressOk(d, kIdOk, pressBy);
            });
            EXPECT_EQ(showMusicDialog(), 1);
            EXPECT_EQ(settings.startTrack, c.start);
            EXPECT_EQ(settings.endTrack, c.end);
        }
    }
}

TEST_F(QtGameDialogs, CheatFieldsAreReadAsTypedWhicheverWayOkIsPressed) {
    using namespace cheats_dialog;
    struct Case {
        int32_t field;
        const char* typed;
        std::function<int32_t()> read;
        int32_t expected;
    };
    const Case cases[] = {
        {kLivesEdit, "12", [] { return loadout.lives; }, 9},
        {kRangeEdit, "9", [] { return (loadout.rangeTarget - 64) / 32; }, 7},
        {kEnergyEdit, "", [] { return loadout.energy; }, 1},
        {kEnergyEdit, "0", [] { return loadout.energy; }, 1},
        {shotsEdit(2), "75", [] { return loadout.shotCount[1]; }, 5},
    };
    for (const Case& c : cases) {
        for (OkBy by : {OkBy::Enter, OkBy::Mnemonic, OkBy::Mouse}) {
            SCOPED_TRACE(testing::Message() << c.field << " " << c.typed << " by " << int(by));
            gameRunning = 1;
            loadout = {3, 4200, 6, 3, 100, 128, {0, 1, 0, 0, 1, 0}, {3, 2, 0, 0, 4, 0}, 4};
            static const Case* now;
            static OkBy pressBy;
            now = &c;
            pressBy = by;
            whenOpen([](QWidget* w) {
                ASSERT_NE(w, nullptr);
                auto* d = static_cast<QDialog*>(w);
                typeInto(d, now->field, now->typed);
                pressOk(d, kIdOk, pressBy);
            });
            showCheatsDialog();
            EXPECT_EQ(c.read(), c.expected);
        }
    }
    gameRunning = 0;
}

}  // namespace
