/*
 * Shows one program image stretched over the whole widget, painted into an offscreen image on the
 * fill colour and copied in one step.
 */
#include "ui/controls/CXIcon.h"

#include <QPainter>
#include <QPalette>

#include "resources/icons/ProgramIcons.h"
#include "ui/controls/ControlPainting.h"

CXIcon::CXIcon(QWidget* parent) : QWidget(parent), fillColor(palette().color(QPalette::Button))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CXIcon::LoadBannerIcon()
{
    // iconWidth and iconHeight are recorded, but the painting below ignores them.
    icon = ProgramIcon(ICON_BANNER);
    const QSize size = ProgramIconSize(ICON_BANNER);
    iconWidth = size.width();
    iconHeight = size.height();
    // The image is stretched over the whole control, so all of it changes.
    update();
}

QImage CXIcon::PaintImage(qreal devicePixelRatio) const
{
    QImage image = MakeOffscreenImage(size(), devicePixelRatio, fillColor);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image is stretched to rect(), so its own proportions are not kept.
    DrawIcon(painter, icon, rect());
    // The painter is ended before the image is returned, so the image is no longer being painted
    // on.
    painter.end();
    return image;
}

void CXIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, PaintImage(devicePixelRatioF()));
}
