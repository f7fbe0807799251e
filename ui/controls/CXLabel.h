#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "ui/controls/ControlGeometry.h"

// A line with a bold caption and an optional extra-bold value. With a value the
// caption keeps the left half (by default right-aligned in it) and the value the
// right half; without one the caption has the whole width.
class CXLabel : public QWidget
{
    Q_OBJECT

public:
    explicit CXLabel(QWidget* parent = nullptr);

    void SetCaption(const QString& text, bool redraw);
    void SetValue(const QString& text, bool redraw);

    QImage PaintImage(qreal devicePixelRatio) const;

    QColor fillColor{255, 255, 255};
    QColor captionColor{95, 95, 95};
    QColor valueColor{95, 95, 95};
    int captionSize = 10;
    int valueSize = 10;
    QString caption;
    QString value;
    int captionAlignH = LABEL_ALIGN_RIGHT;
    int captionAlignV = LABEL_ALIGN_MIDDLE;
    int valueAlignH = LABEL_ALIGN_CENTER;
    int valueAlignV = LABEL_ALIGN_MIDDLE;

protected:
    void paintEvent(QPaintEvent* event) override;
};
