/*
 * Restores and remembers top-level window geometry through WindowPlaces. FitOnScreens keeps a
 * remembered rectangle while a strip along its top edge shows enough on some screen, otherwise
 * centres it, cut to size, on the first screen; RestoreWindowPlace lists the primary screen first
 * so that fallback lands there.
 */
#include "ui/controls/WindowPlacement.h"

#include "app/WindowPlaces.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// How much of a window's top edge must show for the user to grab it.
constexpr int kGrabWidth = 100;
constexpr int kGrabHeight = 20;

}  // namespace

QRect FitOnScreens(const QRect& wanted, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return wanted;
    const QRect grip(wanted.x(), wanted.y(), wanted.width(), kGrabHeight);
    for (const QRect& screen : screens) {
        const QRect shown = grip.intersected(screen);
        // Example: a 300-wide window with only 80 pixels of its top strip on a screen fails here;
        // a 60-wide window needs just its full 60.
        if (shown.width() >= std::min(kGrabWidth, wanted.width()) && shown.height() >= kGrabHeight)
            return wanted;
    }
    const QRect& first = screens.front();
    // boundedTo cuts each side separately: 2000x500 on a 1920x1080 screen becomes 1920x500.
    QRect moved(QPoint(), wanted.size().boundedTo(first.size()));
    moved.moveCenter(first.center());
    return moved;
}

void RestoreWindowPlace(QWidget& window, const WindowPlaces& places, const QString& name)
{
    const auto place = places.Place(name);
    if (!place)
        return;
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    window.setGeometry(FitOnScreens(*place, screens));
}

void RememberWindowPlace(const QWidget& window, WindowPlaces& places, const QString& name)
{
    places.Remember(name, window.geometry());
    places.Save();
}
