#include "ui/trend/TrendPlotItem.h"

#include <QChart>
#include <QPaintDevice>
#include <QPainter>

namespace {

// Above the chart's grid and below the cursor's marker.
constexpr qreal kPlotZ = 50;
// In logical pixels; the pen is cosmetic, so it is drawn without stroking,
// which for hours of samples would be most of the drawing.
constexpr qreal kLineWidth = 1.5;

}  // namespace

TrendPlotItem::TrendPlotItem(QChart* chart) : QGraphicsItem(chart), chart_(chart)
{
    setZValue(kPlotZ);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    // The plot moves whenever the axes' labels change their width.
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [this] {
        prepareGeometryChange();
        update();
    });
}

void TrendPlotItem::SetPieces(int series, Pieces pieces)
{
    pieces_[size_t(series)] = std::move(pieces);
    update();
}

void TrendPlotItem::SetTimeSpan(qint64 fromMs, qint64 toMs)
{
    fromMs_ = fromMs;
    toMs_ = std::max(toMs, fromMs + 1);
    update();
}

void TrendPlotItem::SetValueRange(int axis, double low, double high)
{
    ranges_[size_t(axis)] = {low, high > low ? high : low + 1};
    update();
}

size_t TrendPlotItem::Points(int series) const
{
    size_t points = 0;
    for (const auto& piece : pieces_[size_t(series)])
        points += piece.size();
    return points;
}

QRectF TrendPlotItem::boundingRect() const
{
    return chart_->plotArea();
}

void TrendPlotItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF plot = chart_->plotArea();
    if (plot.isEmpty())
        return;
    painter->save();
    painter->setClipRect(plot);
    const double xScale = plot.width() / double(toMs_ - fromMs_);
    const qreal deviceWidth = kLineWidth * (painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    for (int series = 0; series < kTrendSeriesCount; ++series) {
        const Pieces& pieces = pieces_[size_t(series)];
        if (pieces.empty())
            continue;
        const TrendSeriesInfo& info = SeriesInfo(series);
        const Range& range = ranges_[size_t(info.axis)];
        const double yScale = plot.height() / (range.high - range.low);
        QPen pen(info.color, deviceWidth);
        pen.setCosmetic(true);
        painter->setPen(pen);
        for (const auto& piece : pieces) {
            polyline_.resize(qsizetype(piece.size()));
            for (size_t i = 0; i < piece.size(); ++i)
                polyline_[qsizetype(i)] = QPointF(plot.left() + (piece[i].x() - double(fromMs_)) * xScale,
                                                  plot.bottom() - (piece[i].y() - range.low) * yScale);
            // Segment by segment: hours of samples zig-zag over the whole
            // height, and as one polyline the outline of so wide a line
            // would cross itself thousands of times on every scan line.
            if (polyline_.size() == 1)
                painter->drawPoint(polyline_[0]);
            for (qsizetype i = 1; i < polyline_.size(); ++i)
                painter->drawLine(polyline_[i - 1], polyline_[i]);
        }
    }
    painter->restore();
}
