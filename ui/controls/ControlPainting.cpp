/*
 * Shared painting helpers. They make an offscreen image at the device pixel ratio, draw icons
 * sharply at that ratio, find an icon's default size, and replace a text only when it changed.
 */
#include "ui/controls/ControlPainting.h"

#include <QList>
#include <QPixmap>
#include <cmath>

QImage MakeOffscreenImage(const QSize& logicalSize, qreal devicePixelRatio, const QColor& fill)
{
    // The device size is rounded up, so a 101-pixel width at ratio 1.5 (151.5) becomes 152 and no
    // edge column is cut off.
    const QSize deviceSize(static_cast<int>(std::ceil(logicalSize.width() * devicePixelRatio)),
                           static_cast<int>(std::ceil(logicalSize.height() * devicePixelRatio)));
    // A zero-sized widget still gets a valid 1 x 1 image to paint into.
    QImage image(deviceSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(fill);
    return image;
}

void DrawIcon(QPainter& painter, const QIcon& icon, const QRect& target)
{
    if (icon.isNull() || target.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize deviceSize(static_cast<int>(std::lround(target.width() * ratio)),
                           static_cast<int>(std::lround(target.height() * ratio)));
    // The pixmap is asked for at the exact device size with ratio 1.0 and then marked with the
    // real ratio. It therefore fills `target` in logical pixels without being scaled a second
    // time.
    QPixmap pixmap = icon.pixmap(deviceSize, 1.0);
    pixmap.setDevicePixelRatio(ratio);
    painter.drawPixmap(target, pixmap);
}

QSize IconNaturalSize(const QIcon& icon)
{
    if (icon.isNull()) {
        return {0, 0};
    }
    const QList<QSize> sizes = icon.availableSizes();
    if (!sizes.isEmpty()) {
        return sizes.first();
    }
    // Scalable icons list no sizes, so the size they offer for a 256 x 256 request is used
    // instead.
    return icon.actualSize(QSize(256, 256));
}

bool ReplaceIfDifferent(QString& field, const QString& text)
{
    if (field == text) {
        return false;
    }
    field = text;
    return true;
}
