#pragma once
#include <QRect>
#include <QSize>

// Where the help window goes, all as outer rectangles (frames included) on the screen's
// available area: beside the game, right of it where the screen has room, else left of it;
// where neither side has room for the full width, on the roomier side, narrower down to
// `least` wide, at the screen's edge, so that it hides as little of the game as it can (in the
// middle of the screen when there is no game). Level with the game's top where the screen's
// height allows. Then out of the way of `keep`, as helpOutOfTheWay does.
QRect helpPlacement(const QRect& screen, const QRect& game, const QRect& keep, QSize wanted,
                    QSize least);

// `r` moved or made smaller so that it does not cover `keep` (the calling dialog's buttons;
// empty for none): sideways first, else below or above them; unchanged where no way leaves it
// `least` big.
QRect helpOutOfTheWay(const QRect& screen, QRect r, const QRect& keep, QSize least);
