#include "platform/qt/qt_dialog_frame.h"

#include <qdrawutil.h>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

DialogCaption::DialogCaption(QWidget* parent) : QWidget(parent) {
    QFont bold = parent->font();
    bold.setBold(true);
    setFont(bold);
}

int DialogCaption::barHeight(const QFont& dialogFont) {
    QFont bold = dialogFont;
    bold.setBold(true);
    return QFontMetrics(bold).height() + 6;
}

int DialogCaption::titleWidth() const {
    return QFontMetrics(font()).horizontalAdvance(title) + 2 * kPad;
}

void DialogCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool active = window()->isActiveWindow();
    const QPalette& pal = palette();
    p.fillRect(rect(), active ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
    p.setPen(active ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Light));
    p.drawText(rect().adjusted(kPad, 0, -kPad, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
}

void DialogCaption::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // The window manager moves it if it can; otherwise the window follows the mouse itself.
    QWindow* w = window()->windowHandle();
    dragging = w == nullptr || !w->startSystemMove();
    grabOffset = e->globalPosition().toPoint() - window()->pos();
}

void DialogCaption::mouseMoveEvent(QMouseEvent* e) {
    if (dragging) window()->move(e->globalPosition().toPoint() - grabOffset);
}

void DialogCaption::mouseReleaseEvent(QMouseEvent*) {
    dragging = false;
}

void paintDialogBorder(QWidget* window) {
    QPainter p(window);
    qDrawWinPanel(&p, window->rect(), window->palette(), false);
}
