#include "platform/qt/qt_help_place.h"

#include <algorithm>

QRect helpOutOfTheWay(const QRect& screen, QRect r, const QRect& keep, QSize least) {
    if (keep.isEmpty() || !r.intersects(keep)) return r;
    QRect side = r;
    if (r.center().x() >= keep.center().x())
        side.setLeft(keep.right() + 1);
    else
        side.setRight(keep.left() - 1);
    if (side.width() >= least.width()) return side;
    if (screen.bottom() - keep.bottom() >= least.height()) {
        r.moveTop(keep.bottom() + 1);
        r.setBottom(std::min(r.bottom(), screen.bottom()));
        return r;
    }
    if (keep.top() - screen.top() >= least.height()) {
        r.moveBottom(keep.top() - 1);
        r.setTop(std::max(r.top(), screen.top()));
    }
    return r;
}

QRect helpPlacement(const QRect& screen, const QRect& game, const QRect& keep, QSize wanted,
                    QSize least) {
    const QSize size = wanted.boundedTo(screen.size());
    least = least.boundedTo(size);
    QRect r(QPoint(0, 0), size);
    if (game.isEmpty()) {
        r.moveCenter(screen.center());
        return helpOutOfTheWay(screen, r, keep, least);
    }
    r.moveTop(std::clamp(game.top(), screen.top(), screen.bottom() + 1 - size.height()));
    const int roomRight = screen.right() - game.right();
    const int roomLeft = game.left() - screen.left();
    if (roomRight >= size.width()) {
        r.moveLeft(game.right() + 1);
    } else if (roomLeft >= size.width()) {
        r.moveRight(game.left() - 1);
    } else {
        r.setWidth(std::max(least.width(), std::max(roomRight, roomLeft)));
        if (roomRight >= roomLeft)
            r.moveRight(screen.right());
        else
            r.moveLeft(screen.left());
    }
    return helpOutOfTheWay(screen, r, keep, least);
}
