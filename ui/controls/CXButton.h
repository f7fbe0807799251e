#pragma once

#include <QAbstractButton>
#include <QBasicTimer>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QString>

// A rounded push button with half-circle ends, an optional icon left of its
// caption, and hover and pressed shading; greyed as a whole when disabled.
// Clicks arrive as the usual clicked() signal. The fields are set directly by
// the owner; the setters compare first and repaint only when asked.
class CXButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CXButton(QWidget* parent = nullptr);
    explicit CXButton(const QString& windowText, QWidget* parent = nullptr);

    // Changes the caption when it differs from the button's text. A changed
    // caption always repaints: the button's own text changes with it.
    void SetText(const QString& newText, bool redraw);

    // Replaces the icon by the program's image iconId at its default size.
    // Returns 1 with an icon, 0 for iconId 0 or an id that has no image (both
    // leave the button without an icon).
    int SetIcon(int iconId, bool redraw);

    // The whole button as it is painted, at the given device pixel ratio.
    QImage PaintImage(qreal devicePixelRatio) const;

    QString text;
    QColor fillColor{255, 255, 255};
    QColor faceColor{255, 255, 255};
    QColor hoverColor{232, 232, 232};
    QColor pressedColor{144, 144, 144};
    QColor borderColor{167, 167, 167};
    QColor textColor{30, 139, 195};
    int textSize = 9;
    QIcon icon;
    int iconWidth = 0;
    int iconHeight = 0;
    int hovering = 0;
    int tracking = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void StopHoverTracking();

    // Fires once the pointer has rested on the button for the hover time.
    QBasicTimer hoverTimer;
    QPoint hoverOrigin;
};
