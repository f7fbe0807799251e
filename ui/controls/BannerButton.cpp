/*
 * Draws a flat icon button: a translucent white rounded plate appears only while the button is
 * hovered or pressed, and the program icon is drawn centred over it. The enter and leave events
 * keep the hover flag and repaint each time, and the pressed state comes from the base class.
 */
#include "ui/controls/BannerButton.h"

#include "resources/icons/ProgramIcons.h"
#include "ui/controls/ControlPainting.h"

#include <QPainter>

namespace {

constexpr int kHoverAlpha = 56;
constexpr int kPressedAlpha = 104;
constexpr qreal kCornerRadius = 4;
// The icon takes this share of the button's shorter side.
constexpr qreal kIconShare = 0.75;

}  // namespace

BannerButton::BannerButton(int iconId, const QString& toolTip, QWidget* parent) : QAbstractButton(parent)
{
    setIcon(ProgramIcon(iconId));
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
    // The keyboard reaches what it opens through the window's shortcuts.
    setFocusPolicy(Qt::NoFocus);
}

QSize BannerButton::sizeHint() const
{
    return {28, 28};
}

void BannerButton::enterEvent(QEnterEvent* event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BannerButton::leaveEvent(QEvent* event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void BannerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || hovering_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, isDown() ? kPressedAlpha : kHoverAlpha));
        // Inset by half a pixel on each side so the antialiased rounded edges stay within the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    }
    // At the 28 x 28 size hint the icon gets int(28 * 0.75) = 21 pixels square, centred on the
    // widget.
    const int side = int(std::min(width(), height()) * kIconShare);
    QRect target(0, 0, side, side);
    target.moveCenter(rect().center());
    DrawIcon(painter, icon(), target);
}
