#pragma once

#include <QPixmap>
#include <QRect>
#include <QScrollBar>

// A scroll bar that costs next to nothing when a view that grows several
// times a second updates it. Such a view changes the range each time, and
// its scroll area lays out and raises its bars each time too, which repaints
// them; the style draws a bar with gradients over its whole length, which
// costs more than the rows that came in. This bar repaints only when its
// handle would stand elsewhere, and repaints that change nothing are a copy
// of the last picture. It paints every pixel, so nothing under it is
// repainted with it.
class SteadyScrollBar : public QScrollBar
{
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look
    {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook() const;

    Look painted_;
    bool lookCheckPending_ = false;
    // The last picture, valid while nothing happened to the bar since.
    QPixmap picture_;
    bool pictureStale_ = true;
    bool picturePending_ = false;
    bool rendering_ = false;
};
