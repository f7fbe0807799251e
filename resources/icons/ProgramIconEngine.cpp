/*
 * Renders one SVG resource into pixmaps of exactly the requested pixel size and caches each one in
 * the global QPixmapCache under a key of path and size. paint() converts its rectangle to device
 * pixels and goes through pixmap(), so both share that cache.
 */
#include "resources/icons/ProgramIconEngine.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <utility>

ProgramIconEngine::ProgramIconEngine(QString resourcePath, QSize naturalSize)
    : resourcePath(std::move(resourcePath)), naturalSize(naturalSize)
{}

void ProgramIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // A 16 x 16 rect at ratio 2 asks for 32 x 32, and tagging the image with ratio 2 lets
    // drawPixmap fit it back into 16 x 16.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap image = pixmap(rect.size() * ratio, mode, state);
    image.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, image);
}

QPixmap ProgramIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State)
{
    if (size.isEmpty()) {
        return {};
    }
    const QString cacheKey = QStringLiteral("cpl-icon:%1:%2x%3").arg(resourcePath).arg(size.width()).arg(size.height());
    QPixmap image;
    if (QPixmapCache::find(cacheKey, &image)) {
        return image;
    }
    image = QPixmap(size);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath);
    // Nothing is cached on failure, so later calls retry the load.
    if (!renderer.isValid()) {
        return {};
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    QPixmapCache::insert(cacheKey, image);
    return image;
}

QSize ProgramIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // A 50 x 40 image asked for 25 x 25 reports 25 x 20.
    return naturalSize.scaled(size, Qt::KeepAspectRatio);
}

QList<QSize> ProgramIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {naturalSize};
}

QIconEngine* ProgramIconEngine::clone() const
{
    return new ProgramIconEngine(resourcePath, naturalSize);
}

QString ProgramIconEngine::key() const
{
    return QStringLiteral("ProgramIconEngine");
}

bool ProgramIconEngine::isNull()
{
    return resourcePath.isEmpty() || naturalSize.isEmpty();
}
