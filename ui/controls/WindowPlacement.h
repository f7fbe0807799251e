#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;
class WindowPlaces;

// Where a window goes from a remembered place: there, while its top edge
// (where it is grabbed) shows on one of the screens; otherwise with its size
// (cut to the screen) in the middle of the first screen.
QRect FitOnScreens(const QRect& wanted, const QList<QRect>& screens);

// Puts a top-level window where it was last, if that is remembered.
void RestoreWindowPlace(QWidget& window, const WindowPlaces& places, const QString& name);
// Remembers where the window is now and saves the places.
void RememberWindowPlace(const QWidget& window, WindowPlaces& places, const QString& name);
