#pragma once
#include <QPoint>
#include <QString>
#include <QWidget>

class QFont;
class QMouseEvent;
class QPaintEvent;

// Dialogs and message boxes draw their own title bar inside a thin raised border: the window
// manager's frame would bring a close box, a minimise button and a menu that a modal window of
// this game must not have (and not every manager lets a window turn them off).

constexpr int kDialogBorder = 2;

// The title bar. Dragging it moves its window.
class DialogCaption final : public QWidget {
public:
    explicit DialogCaption(QWidget* parent);
    QString title;

    static int barHeight(const QFont& dialogFont);
    int titleWidth() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    static constexpr int kPad = 4;
    bool dragging = false;
    QPoint grabOffset;
};

// The raised border around the whole window; called from its paintEvent.
void paintDialogBorder(QWidget* window);
