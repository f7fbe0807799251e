/*
 * Helpers the control tests share for watching paints and reading pixels. PaintsDuring attaches a
 * PaintCounter event filter for the length of one action, after ShowAndSettle has brought the
 * widget on screen. Grab, InkBounds and InkLines turn the painted widget into a 32-bit image and
 * find where text or icons of one colour landed.
 */
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <cstdlib>

namespace {

// A pixel is ink of `colour` when it is opaque and close to it; antialiased
// edges that are mostly background do not count.
bool IsInk(QRgb pixel, const QColor& colour)
{
    // Channel differences are summed: (200, 0, 0) is 55 from pure red and counts as ink, while
    // (255, 128, 128), halfway from red to white, is 254 off and does not.
    const int distance = std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
                         std::abs(qBlue(pixel) - colour.blue());
    return qAlpha(pixel) > 128 && distance < 120;
}

}  // namespace

PaintCounter::PaintCounter(QWidget& widget)
{
    widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        ++count;
    }
    // Returning false lets the paint event go on to the widget, so counting does not change what
    // is drawn.
    return false;
}

void ShowAndSettle(QWidget& widget)
{
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
}

int PaintsDuring(QWidget& widget, const std::function<void()>& action)
{
    // The counter lives only for this call, and destroying it as a QObject removes the filter from
    // the widget.
    PaintCounter counter(widget);
    action();
    // Posted update requests are flushed first, so repaints the action scheduled are counted here
    // and not in a later call.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return counter.count;
}

QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool IsNear(QRgb pixel, const QColor& colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

QRect InkBounds(const QImage& image, const QRect& region, const QColor& colour)
{
    QRect bounds;
    const QRect clipped = region.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (IsInk(image.pixel(x, y), colour)) {
                // A null QRect united with a pixel gives that pixel, so the result stays null when
                // nothing matches.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QList<QRect> InkLines(const QImage& image, const QRect& region, const QColor& colour)
{
    QList<QRect> lines;
    QRect current;
    const QRect clipped = region.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const QRect row = InkBounds(image, QRect(clipped.left(), y, clipped.width(), 1), colour);
        if (!row.isEmpty()) {
            // Consecutive rows with ink merge into one run, and the first empty row closes it.
            current |= row;
        } else if (!current.isEmpty()) {
            lines.append(current);
            current = QRect();
        }
    }
    // A run reaching the last row has no empty row after it, so it is appended here.
    if (!current.isEmpty()) {
        lines.append(current);
    }
    return lines;
}

QIcon SolidIcon(const QSize& size, const QColor& colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return QIcon(pixmap);
}
