#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <functional>

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget& widget);
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows a widget and lets its first paints pass.
void ShowAndSettle(QWidget& widget);

// Paint events the widget receives while `action` runs and the events it
// posted are delivered.
int PaintsDuring(QWidget& widget, const std::function<void()>& action);

// The widget as it paints itself, at the screen's device pixel ratio, 32-bit.
QImage Grab(QWidget& widget);

bool IsNear(QRgb pixel, const QColor& colour, int tolerance = 2);

// Bounding box of the pixels in `region` whose colour lies near `colour`
// (antialiased text counts where it is at least half covered).
QRect InkBounds(const QImage& image, const QRect& region, const QColor& colour);

// Rows of `region` that hold ink of `colour`, split into runs separated by
// empty rows: one run per line of text.
QList<QRect> InkLines(const QImage& image, const QRect& region, const QColor& colour);

// A plain square icon of one colour, for probing where an icon lands.
QIcon SolidIcon(const QSize& size, const QColor& colour);
