#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

// Every control paints into one image of its own size at the screen's device
// pixel ratio and copies it in one step, so that a repaint never flickers.
QImage MakeOffscreenImage(const QSize& logicalSize, qreal devicePixelRatio, const QColor& fill);

// Draws an icon stretched to `target`, rendered at the painter's device pixel
// ratio so that it stays crisp.
void DrawIcon(QPainter& painter, const QIcon& icon, const QRect& target);

// The size an icon is drawn at by default: its first available size, or for
// icons without fixed sizes the size it offers for a large request.
QSize IconNaturalSize(const QIcon& icon);

// Setters of the controls compare first: a text is only replaced (and the
// control only repainted) when it changes. Returns whether it changed.
bool ReplaceIfDifferent(QString& field, const QString& text);
