#include "platform/qt/qt_message_box.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTimer>

#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_dialog_frame.h"
#include "platform/qt/qt_key_gate.h"
#include "platform/window_host.h"

void keepModalOnScreen(QWidget* modal, QEvent* e) {
    if (e->type() != QEvent::WindowStateChange || !modal->isMinimized()) return;
    // Deferred to the event loop so that the window state is not changed again while its change is
    // still being handled. With the box as context, the call is dropped if the box is destroyed
    // first.
    QTimer::singleShot(0, modal, [modal] {
        QWidget* owner = modal->parentWidget();
        if (QWidget* top = owner != nullptr ? owner->window() : nullptr)
            if (top->isMinimized()) top->showNormal();
        modal->showNormal();
        modal->activateWindow();
    });
}

namespace {

// The same frame as the dialogs: its own title bar inside a thin border, nothing of the window
// manager's.
class GameMessageBox final : public QMessageBox {
public:
    explicit GameMessageBox(QWidget* owner) : QMessageBox(owner) {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        caption = new DialogCaption(this);
        const int b = kDialogBorder;
        setContentsMargins(b, b + DialogCaption::barHeight(font()), b, b);
    }
    void setTitle(const QString& title) {
        setWindowTitle(title);
        caption->title = title;
        setMinimumWidth(caption->titleWidth() + 2 * kDialogBorder);
    }

protected:
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::ActivationChange && caption != nullptr) caption->update();
        keepModalOnScreen(this, e);
        QMessageBox::changeEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QMessageBox::resizeEvent(e);
        if (caption == nullptr) return;
        const int b = kDialogBorder;
        caption->setGeometry(b, b, width() - 2 * b, DialogCaption::barHeight(font()));
    }
    void paintEvent(QPaintEvent*) override { paintDialogBorder(this); }
    // Without a manager's frame the box would not take the keyboard by itself.
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        qtGateModalKeys(this);
        activateWindow();
    }

private:
    DialogCaption* caption = nullptr;
};

// A box whose owner is not on screen yet (a failure during start-up) would open in a corner;
// it goes to the middle of the screen instead, as one without an owner always did.
void placeBox(QMessageBox& box, QWidget* owner) {
    if (owner != nullptr && owner->isVisible()) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The centring needs the final size: on a 1920 wide screen a 400 wide box starts 760 from the
    // left.
    box.adjustSize();
    const QRect s = screen->availableGeometry();
    box.move(s.x() + (s.width() - box.width()) / 2, s.y() + (s.height() - box.height()) / 2);
}

}  // namespace

int32_t qtMessageBox(QWidget* owner, const char* text, const char* title, uint32_t flags) {
    qtInstallKeyGate();
    GameMessageBox box(owner);
    box.setTitle(QString::fromUtf8(title != nullptr ? title : ""));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text != nullptr ? text : ""));
    switch (flags & 0xF0u) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    if ((flags & 0x0Fu) == MB_YESNO) {
        QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        placeBox(box, owner);
        box.exec();
        return box.clickedButton() == yes ? IDYES : IDNO;
    }
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    placeBox(box, owner);
    box.exec();
    return IDOK;
}
