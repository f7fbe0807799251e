/*
 * Paints a rounded push button into an offscreen image and gives it a hover shade only once the
 * pointer has rested on it. Mouse moves start or restart a QBasicTimer. When the timer fires while
 * tracking is set, hovering becomes 1 and the button repaints. Leaving the button or disabling it
 * clears the timer, hovering and tracking through StopHoverTracking. PaintImage picks the face
 * colour from the enabled, pressed and hover states, draws the outline, places the icon and
 * caption with LayoutButton, and greys the finished image when disabled; paintEvent copies that
 * image in one step.
 */
#include "ui/controls/CXButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>

#include "resources/icons/ProgramIcons.h"
#include "ui/controls/ControlFonts.h"
#include "ui/controls/ControlGeometry.h"
#include "ui/controls/ControlPainting.h"
#include "ui/controls/Greyscale.h"

namespace {
constexpr int kHoverTimeMs = 10;
// Moves within this many pixels of where the wait began still count as resting.
constexpr int kHoverSlack = 2;
constexpr int kCaptionInset = 3;
constexpr int kCaptionWeight = 700;
}  // namespace

CXButton::CXButton(QWidget* parent) : CXButton(QString(), parent) {}

CXButton::CXButton(const QString& windowText, QWidget* parent) : QAbstractButton(parent), text(windowText)
{
    // The caption is kept twice: the base class holds it for accessibility and shortcuts, and the
    // `text` field is what PaintImage draws.
    QAbstractButton::setText(windowText);
    setCursor(Qt::PointingHandCursor);
    // Without mouse tracking, move events arrive only while a button is held, and the hover wait
    // would never start.
    setMouseTracking(true);
    // The offscreen image covers every pixel, so Qt does not need to clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CXButton::SetText(const QString& newText, bool redraw)
{
    // The comparison is with the base class's text, and an equal caption changes neither copy.
    if (newText == QAbstractButton::text()) {
        return;
    }
    QAbstractButton::setText(newText);
    text = newText;
    if (redraw) {
        update();
    }
}

int CXButton::SetIcon(int iconId, bool redraw)
{
    // The old icon is dropped first, so an id without an image leaves the button with no icon
    // rather than the previous one.
    icon = QIcon();
    iconWidth = 0;
    iconHeight = 0;
    int result = 0;
    if (iconId != 0) {
        const QIcon loaded = ProgramIcon(iconId);
        if (!loaded.isNull()) {
            const QSize size = ProgramIconSize(iconId);
            icon = loaded;
            iconWidth = size.width();
            iconHeight = size.height();
            result = 1;
        }
    }
    if (redraw) {
        update();
    }
    return result;
}

QImage CXButton::PaintImage(qreal devicePixelRatio) const
{
    const int width = this->width();
    const int height = this->height();
    QImage image = MakeOffscreenImage(size(), devicePixelRatio, fillColor);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);

        // A disabled button keeps faceColor whatever the mouse does, and a pressed state outranks
        // hover.
        QColor face = faceColor;
        if (isEnabled()) {
            if (isDown()) {
                face = pressedColor;
            } else if (hovering) {
                face = hoverColor;
            }
        }
        // A 1-pixel outline centred on half pixels stays sharp; the corner radius
        // makes both ends half circles.
        const QRectF outline(0.5, 0.5, std::max(0, width - 1), std::max(0, height - 1));
        // For a 100 x 30 button the outline is 99 x 29 and the radius 14.5, which turns both short
        // ends into half circles.
        const qreal radius = std::min(outline.height(), outline.width()) / 2.0;
        painter.setPen(QPen(borderColor, 1.0));
        painter.setBrush(face);
        painter.drawRoundedRect(outline, radius, radius);

        // For a 100 x 30 button the caption area is 94 x 24, starting at (3, 3).
        const QRect area = rect().adjusted(kCaptionInset, kCaptionInset, -kCaptionInset, -kCaptionInset);
        // An icon with a zero size counts as no icon, so LayoutButton gives the caption the whole
        // area.
        const bool hasIcon = !icon.isNull() && iconWidth > 0 && iconHeight > 0;
        const ButtonLayout layout = LayoutButton(area, hasIcon ? QSize(iconWidth, iconHeight) : QSize());
        if (hasIcon) {
            DrawIcon(painter, icon, layout.iconRect);
        }

        const QString caption = NormalizeLineBreaks(text);
        if (!caption.isEmpty()) {
            const QFont font = ControlFont(textSize, kCaptionWeight, logicalDpiY());
            painter.setFont(font);
            painter.setPen(textColor);
            const QRect block = CentreBlock(layout.captionRect, MeasureTextBlock(QFontMetrics(font), caption));
            // TextDontClip lets a caption that is taller or wider than its centred block still
            // show in full.
            painter.drawText(block, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, caption);
        }
    }
    // The painter's scope has closed by now, so the image is no longer being painted on when it is
    // turned grey.
    if (!isEnabled()) {
        ConvertToGrey(image);
    }
    return image;
}

void CXButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, PaintImage(devicePixelRatioF()));
}

void CXButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The first move after the pointer comes in marks where the wait starts. After the timer has
    // fired it is inactive, and further moves change nothing until the pointer leaves.
    if (!tracking) {
        tracking = 1;
        hoverOrigin = at;
        hoverTimer.start(kHoverTimeMs, this);
    } else if (hoverTimer.isActive() &&
               (qAbs(at.x() - hoverOrigin.x()) > kHoverSlack || qAbs(at.y() - hoverOrigin.y()) > kHoverSlack)) {
        // The pointer has not come to rest yet: wait again from where it is now.
        hoverOrigin = at;
        // For example, from an origin of (10, 10) a move to (12, 13) differs by 3 vertically,
        // which is beyond the slack of 2, so the wait restarts at (12, 13).
        hoverTimer.start(kHoverTimeMs, this);
    }
    // The base class still gets the move, so its pressed-state handling keeps working.
    QAbstractButton::mouseMoveEvent(event);
}

void CXButton::leaveEvent(QEvent* event)
{
    // Tracking is only set after a move, so a leave without any earlier move does nothing. The
    // update removes a hover shade that may be showing.
    if (tracking) {
        StopHoverTracking();
        update();
    }
    QAbstractButton::leaveEvent(event);
}

void CXButton::changeEvent(QEvent* event)
{
    // A disabled button hears nothing from the mouse, so it may miss the leave;
    // forgetting the hover keeps it from coming back shaded when enabled again.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        StopHoverTracking();
    }
    QAbstractButton::changeEvent(event);
}

void CXButton::timerEvent(QTimerEvent* event)
{
    // Other timers of the widget go to the base class.
    if (event->timerId() != hoverTimer.timerId()) {
        QAbstractButton::timerEvent(event);
        return;
    }
    // The hover timer acts as a one-shot: it is stopped as soon as it fires.
    hoverTimer.stop();
    // Hovering is set only while tracking is still on, so StopHoverTracking, which clears
    // tracking, has the last word over the timer.
    if (tracking) {
        hovering = 1;
        update();
    }
}

void CXButton::StopHoverTracking()
{
    hoverTimer.stop();
    hovering = 0;
    tracking = 0;
}
