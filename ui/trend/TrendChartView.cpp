/*
 * Draws a dashed vertical marker that follows the mouse over the chart's plot area and reports the
 * position as a share of the plot's width. The marker is a child item of the chart, placed in
 * chart coordinates, and Left is emitted only when a visible marker gets hidden.
 */
#include "ui/trend/TrendChartView.h"

#include <QGraphicsLineItem>
#include <QMouseEvent>
#include <QPen>

TrendChartView::TrendChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent)
{
    setMouseTracking(true);
    setRenderHint(QPainter::Antialiasing, false);
    marker_ = new QGraphicsLineItem(chart);
    marker_->setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
    marker_->setZValue(100);
    marker_->hide();
}

std::optional<double> TrendChartView::PlotShareAt(const QPoint& point) const
{
    const QRectF plot = chart()->plotArea();
    // View point to scene, then scene to chart coordinates, where plotArea lives.
    const QPointF at = chart()->mapFromScene(mapToScene(point));
    if (plot.width() <= 0 || !plot.contains(at))
        return std::nullopt;
    return (at.x() - plot.left()) / plot.width();
}

void TrendChartView::mouseMoveEvent(QMouseEvent* event)
{
    QChartView::mouseMoveEvent(event);
    const std::optional<double> share = PlotShareAt(event->position().toPoint());
    if (!share) {
        HideMarker();
        return;
    }
    const QRectF plot = chart()->plotArea();
    // E.g. share 0.25 on a plot 400 wide starting at x 50 gives x 150.
    const qreal x = plot.left() + *share * plot.width();
    marker_->setLine(x, plot.top(), x, plot.bottom());
    marker_->show();
    emit Hovered(*share);
}

void TrendChartView::leaveEvent(QEvent* event)
{
    QChartView::leaveEvent(event);
    HideMarker();
}

void TrendChartView::HideMarker()
{
    if (marker_->isVisible()) {
        marker_->hide();
        emit Left();
    }
}
