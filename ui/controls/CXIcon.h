#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QWidget>

// An area filled with one image stretched to its size (the main window's banner).
class CXIcon : public QWidget
{
    Q_OBJECT

public:
    explicit CXIcon(QWidget* parent = nullptr);

    // Replaces the image by the program's banner and repaints.
    void LoadBannerIcon();

    QImage PaintImage(qreal devicePixelRatio) const;

    QColor fillColor;  // the platform's button face until the owner sets it
    QIcon icon;
    int iconWidth = 0;
    int iconHeight = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};
