#include "ui/trend/TrendRecorder.h"

#include "link/LiveValues.h"

#include <algorithm>

TrendRecorder::TrendRecorder(size_t capacity) : times_(std::max<size_t>(capacity, 1))
{
    for (std::vector<double>& series : values_)
        series.resize(times_.size());
}

void TrendRecorder::Add(qint64 timeMs, const LiveValues& live)
{
    const TrendValues values = TrendValuesOf(live);
    if (std::any_of(values.begin(), values.end(), HasValue))
        AddValues(timeMs, values);
}

void TrendRecorder::AddValues(qint64 timeMs, const TrendValues& values)
{
    if (size_ > 0)
        timeMs = std::max(timeMs, TimeAt(size_ - 1));
    size_t slot = 0;
    if (size_ == times_.size()) {
        slot = first_;
        for (int s = 0; s < kTrendSeriesCount; ++s)
            present_[s] -= HasValue(values_[s][slot]) ? 1 : 0;
        first_ = (first_ + 1) % times_.size();
    } else {
        slot = Slot(size_++);
    }
    times_[slot] = timeMs;
    for (int s = 0; s < kTrendSeriesCount; ++s) {
        values_[s][slot] = values[s];
        present_[s] += HasValue(values[s]) ? 1 : 0;
    }
}

void TrendRecorder::Clear()
{
    first_ = 0;
    size_ = 0;
    std::fill(std::begin(present_), std::end(present_), 0);
}

size_t TrendRecorder::LowerBound(qint64 timeMs) const
{
    size_t low = 0, high = size_;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (TimeAt(middle) < timeMs)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

size_t TrendRecorder::Nearest(qint64 timeMs) const
{
    if (size_ == 0)
        return size_;
    const size_t after = LowerBound(timeMs);
    if (after == 0)
        return 0;
    if (after == size_)
        return size_ - 1;
    return timeMs - TimeAt(after - 1) <= TimeAt(after) - timeMs ? after - 1 : after;
}

std::vector<std::vector<QPointF>> TrendRecorder::Decimate(int series, qint64 fromMs, qint64 toMs, int columns) const
{
    std::vector<std::vector<QPointF>> pieces;
    if (columns <= 0 || toMs <= fromMs || series < 0 || series >= kTrendSeriesCount)
        return pieces;
    const std::vector<double>& values = values_[series];
    const double span = double(toMs - fromMs);

    // The samples of the column being gathered: first, lowest, highest, last.
    struct Column
    {
        long index = -1;
        size_t first = 0, low = 0, high = 0, last = 0;
    } column;
    std::vector<QPointF>* piece = nullptr;
    const auto flush = [&] {
        if (column.index < 0 || !piece)
            return;
        size_t picked[4] = {column.first, column.low, column.high, column.last};
        std::sort(std::begin(picked), std::end(picked));
        for (size_t k = 0; k < 4; ++k)
            if (k == 0 || picked[k] != picked[k - 1])
                piece->emplace_back(double(TimeAt(picked[k])), values[Slot(picked[k])]);
        column.index = -1;
    };

    qint64 previousTime = 0;
    for (size_t i = LowerBound(fromMs); i < size_ && TimeAt(i) <= toMs; ++i) {
        const double value = values[Slot(i)];
        const qint64 time = TimeAt(i);
        if (!HasValue(value)) {
            flush();
            piece = nullptr;
            continue;
        }
        if (piece && time - previousTime > kGapMs) {
            flush();
            piece = nullptr;
        }
        if (!piece) {
            pieces.emplace_back();
            piece = &pieces.back();
        }
        previousTime = time;
        const long index = std::min(long(double(time - fromMs) / span * columns), long(columns) - 1);
        if (index != column.index) {
            flush();
            column = {index, i, i, i, i};
            continue;
        }
        column.last = i;
        if (value < values[Slot(column.low)])
            column.low = i;
        if (value > values[Slot(column.high)])
            column.high = i;
    }
    flush();
    return pieces;
}
