// The trend's lines as the plot draws them: a value lands at its height on
// its own axis' range, a time at its place in the span, pieces stay apart
// across a gap, and nothing is drawn outside the plot.

#include "ui/trend/TrendPlotItem.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

namespace {

constexpr qint64 kFrom = 1000000;
constexpr qint64 kTo = kFrom + 60000;

class TrendPlotDrawing : public testing::Test
{
protected:
    TrendPlotDrawing()
    {
        chart->setMargins(QMargins(10, 10, 10, 10));
        chart->legend()->hide();
        chart->setBackgroundBrush(Qt::white);
        chart->setPlotAreaBackgroundVisible(false);
        scene.addItem(chart);
        chart->resize(420, 320);
        plot = new TrendPlotItem(chart);
        plot->SetTimeSpan(kFrom, kTo);
    }

    QImage Render()
    {
        QImage image(420, 320, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(image.rect()), chart->geometry());
        return image;
    }

    // Rows of column x in the series' colour.
    static std::vector<int> RowsIn(const QImage& image, int x, QColor color)
    {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == color)
                rows.push_back(y);
        return rows;
    }

    QGraphicsScene scene;
    QChart* chart = new QChart;
    TrendPlotItem* plot = nullptr;
};

TEST_F(TrendPlotDrawing, ValuesLandOnTheirAxisAndTimesInTheSpan)
{
    // The same value 5 is the middle of the volt axis and the top quarter of
    // the counter's.
    plot->SetValueRange(kVoltAxis, 0, 10);
    plot->SetValueRange(kCountAxis, -10, 10);
    plot->SetPieces(kInputVoltage, {{{double(kFrom), 5}, {double(kTo), 5}}});
    plot->SetPieces(kCounter, {{{double(kFrom + 30000), 5}, {double(kTo), 5}}});
    const QImage image = Render();
    const QRectF area = chart->plotArea();

    const QColor volts = SeriesInfo(kInputVoltage).color;
    const int left = int(area.left()) + 2;
    const std::vector<int> atLeft = RowsIn(image, left, volts);
    ASSERT_FALSE(atLeft.empty()) << "the line does not start at the left edge";
    EXPECT_NEAR(atLeft.front(), area.center().y(), 2);

    const QColor counts = SeriesInfo(kCounter).color;
    EXPECT_TRUE(RowsIn(image, int(area.left() + area.width() * 0.25), counts).empty())
        << "drawn before its first sample";
    const std::vector<int> late = RowsIn(image, int(area.left() + area.width() * 0.75), counts);
    ASSERT_FALSE(late.empty());
    EXPECT_NEAR(late.front(), area.top() + area.height() * 0.25, 2);
}

TEST_F(TrendPlotDrawing, PiecesAreNotJoinedAcrossAGap)
{
    plot->SetValueRange(kVoltAxis, 0, 10);
    plot->SetPieces(kInputVoltage,
                    {{{double(kFrom), 2}, {double(kFrom + 20000), 2}}, {{double(kFrom + 40000), 8}, {double(kTo), 8}}});
    const QImage image = Render();
    const QRectF area = chart->plotArea();
    const QColor volts = SeriesInfo(kInputVoltage).color;
    EXPECT_TRUE(RowsIn(image, int(area.left() + area.width() * 0.5), volts).empty()) << "the gap is bridged";
    EXPECT_FALSE(RowsIn(image, int(area.left() + area.width() * 0.8), volts).empty());
}

TEST_F(TrendPlotDrawing, NothingLeavesThePlot)
{
    plot->SetValueRange(kVoltAxis, 0, 10);
    // Far above the range and before the span.
    plot->SetPieces(kInputVoltage, {{{double(kFrom - 60000), 500}, {double(kTo), 500}, {double(kTo), -500}}});
    const QImage image = Render();
    const QRect inside = chart->plotArea().toAlignedRect().adjusted(-2, -2, 2, 2);
    const QColor volts = SeriesInfo(kInputVoltage).color;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == volts) {
                ASSERT_TRUE(inside.contains(x, y)) << "drawn at " << x << "," << y;
            }
    EXPECT_EQ(plot->Points(kInputVoltage), 3u);
}

}  // namespace
