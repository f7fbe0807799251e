#pragma once

#include <QChartView>

class QGraphicsLineItem;

// The trend's chart, which follows the mouse: a thin line marks the time
// under the cursor and the view tells where that is.
class TrendChartView : public QChartView
{
    Q_OBJECT

public:
    explicit TrendChartView(QChart* chart, QWidget* parent = nullptr);

    // The share of the plot's width at a point of the view, 0 at its left
    // edge and 1 at its right; nothing outside the plot.
    std::optional<double> PlotShareAt(const QPoint& point) const;

signals:
    // share: as PlotShareAt; the mouse is over the plot.
    void Hovered(double share);
    void Left();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void HideMarker();

    QGraphicsLineItem* marker_ = nullptr;
};
