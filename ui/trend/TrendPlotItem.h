#pragma once

#include "ui/trend/TrendSeries.h"

#include <QGraphicsItem>
#include <QPointF>
#include <QPolygonF>

#include <array>
#include <vector>

class QChart;

// The recorded lines on the trend's chart: per series, the pieces the
// recorder's decimation gives (milliseconds since the epoch, value), drawn
// as polylines over the chart's plot area from the time span and the range
// of each value axis. Qt Charts' own line series outline every line for
// hit-testing whenever its points change, which for hours of samples took
// most of each redraw; the trend needs no hit-testing, the view follows the
// mouse itself.
class TrendPlotItem : public QGraphicsItem
{
public:
    static constexpr int kAxisCount = kPascalAxis + 1;
    using Pieces = std::vector<std::vector<QPointF>>;

    explicit TrendPlotItem(QChart* chart);

    void SetPieces(int series, Pieces pieces);
    void SetTimeSpan(qint64 fromMs, qint64 toMs);
    void SetValueRange(int axis, double low, double high);
    // Points held for a series.
    size_t Points(int series) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Range
    {
        double low = 0;
        double high = 1;
    };

    QChart* chart_;
    std::array<Pieces, kTrendSeriesCount> pieces_;
    std::array<Range, kAxisCount> ranges_;
    qint64 fromMs_ = 0;
    qint64 toMs_ = 1;
    QPolygonF polyline_;  // reused while painting
};
