#include "platform/qt/qt_style.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QProxyStyle>

namespace {

// The style's own icon, asked for at the first use. Made at once, the style reads it through the
// toolkit's image readers, which load every image plugin (and libjpeg) before they take a PNG: a
// few ms and a few hundred KB at every start, for a button that shows only when the menus do
// not fit into the menu bar.
class StyleIconWhenUsed : public QIconEngine {
public:
    StyleIconWhenUsed(const QStyle* style, QStyle::StandardPixmap which)
        : style(style), which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new StyleIconWhenUsed(*this); }
    QString key() const override { return QStringLiteral("tovrin-style-icon-when-used"); }

private:
    const QIcon& icon() {
        if (!made) {
            made = true;
            real = style->standardIcon(which);
        }
        return real;
    }

    const QStyle* style;
    QStyle::StandardPixmap which;
    bool made = false;
    QIcon real;
};

class GameStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new StyleIconWhenUsed(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

}  // namespace

void qtUseGameStyle() {
    // Without a key the proxy takes the style the toolkit itself would: the player's override
    // first, else the desktop's.
    QApplication::setStyle(new GameStyle);
}
