#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// A rounded group frame with its title sitting on the top line. Only the frame
// and the title box are painted; the controls inside show through, and mouse
// events pass to them.
class CGroupStatic : public QWidget
{
    Q_OBJECT

public:
    explicit CGroupStatic(QWidget* parent = nullptr);

    // Takes the title; the owner repaints when it wants the change shown.
    void SetTitle(const QString& text);

    // Transparent wherever the frame does not paint.
    QImage PaintImage(qreal devicePixelRatio) const;

    QColor fillColor;  // the platform's button face until the owner sets it
    QColor titleColor{201, 175, 137};
    QColor frameColor{201, 175, 137};
    QString title;

protected:
    void paintEvent(QPaintEvent* event) override;
};
