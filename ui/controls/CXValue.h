#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QWidget>

// A live-value row: a title ending at the middle, then a large value (a text or
// an icon) and a suffix at the right edge, all on the bottom edge.
// The icon is the caller's: the row only shows it (icons are shared values, so
// the caller keeps its own copy alive as long as it likes).
class CXValue : public QWidget
{
    Q_OBJECT

public:
    explicit CXValue(QWidget* parent = nullptr);

    void SetTitle(const QString& text, bool redraw);
    // A new text replaces a shown icon.
    void SetValue(const QString& text, bool redraw);
    // Shows an icon instead of the value text and repaints. Returns 0 and does
    // nothing when that icon is already shown, 1 otherwise.
    int SetIcon(const QIcon& newIcon);
    void SetSuffix(const QString& text, bool redraw);

    QImage PaintImage(qreal devicePixelRatio) const;

    QIcon icon;
    int iconWidth = 0;
    int iconHeight = 0;
    QColor fillColor{225, 255, 255};
    QColor titleColor{95, 95, 95};
    QColor valueColor{18, 23, 134};
    QColor suffixColor{95, 95, 95};
    int titleSize = 11;
    int valueSize = 24;
    int suffixSize = 14;
    QString title;
    QString value;
    QString suffix;

protected:
    void paintEvent(QPaintEvent* event) override;
};
