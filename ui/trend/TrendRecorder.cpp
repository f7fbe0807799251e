/*
 * Keeps samples in a ring of parallel vectors, one of times and one per series, where index i maps
 * to slot (first_ + i) modulo the stored size. Storage grows until the capacity is reached; then
 * the oldest slot is overwritten. present_ counts values per series, so HasAny needs no scan.
 * LowerBound and Nearest search by bisection over the logical order, which relies on times never
 * decreasing, and Decimate walks the ring from there to build the drawing's pieces.
 */
#include "ui/trend/TrendRecorder.h"

#include "link/LiveValues.h"

#include <algorithm>

// A capacity of zero is raised to one, so the ring arithmetic never divides by zero.
TrendRecorder::TrendRecorder(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

void TrendRecorder::Add(qint64 timeMs, const LiveValues& live)
{
    const TrendValues values = TrendValuesOf(live);
    // A snapshot with every series missing is dropped.
    if (std::any_of(values.begin(), values.end(), HasValue))
        AddValues(timeMs, values);
}

void TrendRecorder::AddValues(qint64 timeMs, const TrendValues& values)
{
    // A time that goes back is clamped to the last one stored, keeping times sorted for the
    // bisections.
    if (size_ > 0)
        timeMs = std::max(timeMs, TimeAt(size_ - 1));
    if (size_ < capacity_) {
        // Storage grows with the recording, so that a trend nobody looks at
        // costs little memory; it is never larger than the ring.
        if (times_.size() == times_.capacity())
            Reserve(std::min(capacity_, std::max<size_t>(kFirstReserve, 2 * times_.size())));
        times_.push_back(0);
        for (std::vector<double>& series : values_)
            series.push_back(0);
        ++size_;
    } else {
        // When full, the oldest sample's values leave the counts before first_ moves on; its slot
        // becomes the newest, Slot(size_ - 1).
        for (int s = 0; s < kTrendSeriesCount; ++s)
            present_[s] -= HasValue(values_[s][first_]) ? 1 : 0;
        first_ = (first_ + 1) % capacity_;
    }
    const size_t slot = Slot(size_ - 1);
    times_[slot] = timeMs;
    for (int s = 0; s < kTrendSeriesCount; ++s) {
        values_[s][slot] = values[s];
        present_[s] += HasValue(values[s]) ? 1 : 0;
    }
}

void TrendRecorder::Reserve(size_t samples)
{
    times_.reserve(samples);
    for (std::vector<double>& series : values_)
        series.reserve(samples);
}

void TrendRecorder::Clear()
{
    times_.clear();
    for (std::vector<double>& series : values_)
        series.clear();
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
    // Ties go to the earlier sample, e.g. samples at 1000 and 1200 and a time of 1100 give the one
    // at 1000.
    return timeMs - TimeAt(after - 1) <= TimeAt(after) - timeMs ? after - 1 : after;
}

std::vector<std::vector<QPointF>> TrendRecorder::Decimate(int series, qint64 fromMs, qint64 toMs, int columns) const
{
    std::vector<std::vector<QPointF>> pieces;
    if (columns <= 0 || toMs <= fromMs || series < 0 || series >= kTrendSeriesCount)
        return pieces;
    const std::vector<double>& values = values_[series];
    // E.g. 800 columns over 60000 ms: a sample 30000 ms after fromMs lands in column 400.
    const double columnsPerMs = double(columns) / double(toMs - fromMs);
    const size_t stored = times_.size();

    // The lowest and the highest sample (by slot) of the column being
    // gathered; `lowFirst` keeps them in the order they were taken.
    struct Column
    {
        long index = -1;
        size_t low = 0, high = 0;
        bool lowFirst = true;
    } column;
    std::vector<QPointF>* piece = nullptr;
    const auto flush = [&] {
        if (column.index < 0)
            return;
        const size_t first = column.lowFirst ? column.low : column.high;
        const size_t second = column.lowFirst ? column.high : column.low;
        piece->emplace_back(double(times_[first]), values[first]);
        if (second != first)
            piece->emplace_back(double(times_[second]), values[second]);
        column.index = -1;
    };

    qint64 previousTime = 0;
    size_t i = LowerBound(fromMs);
    // slot steps with i and wraps to 0 at the end of storage, avoiding a modulo per sample.
    for (size_t slot = i < size_ ? Slot(i) : 0; i < size_; ++i, slot = slot + 1 == stored ? 0 : slot + 1) {
        const qint64 time = times_[slot];
        if (time > toMs)
            break;
        const double value = values[slot];
        const bool missing = !HasValue(value);
        // A missing value or a step over kGapMs ends the current piece; the missing sample itself
        // is skipped.
        if (missing || (piece && time - previousTime > kGapMs)) {
            flush();
            piece = nullptr;
            if (missing)
                continue;
        }
        if (!piece) {
            pieces.emplace_back();
            piece = &pieces.back();
        }
        previousTime = time;
        // Clamped so a sample exactly at toMs falls into the last column.
        const long index = std::min(long(double(time - fromMs) * columnsPerMs), long(columns) - 1);
        // A new column flushes the previous one's low and high. Within a column only a new extreme
        // replaces the old, and the one found last is emitted second, keeping time order.
        if (index != column.index) {
            flush();
            column = {index, slot, slot, true};
        } else if (value < values[column.low]) {
            column.low = slot;
            column.lowFirst = false;
        } else if (value > values[column.high]) {
            column.high = slot;
            column.lowFirst = true;
        }
    }
    flush();
    return pieces;
}
