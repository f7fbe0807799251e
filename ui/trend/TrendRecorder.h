#pragma once

#include "ui/trend/TrendSeries.h"

#include <QPointF>
#include <QtGlobal>

#include <cstdint>
#include <vector>

struct LiveValues;

// The live values over time: one sample per display tick while the device is
// online, in a ring that holds more than eight hours at four samples a
// second before the oldest drop. Times are milliseconds since the epoch and
// never go back (a clock set back holds the last time).
//
// For drawing, Decimate keeps per pixel column the lowest and the highest
// sample, so a plot of any length costs two points a column and still shows
// every spike.
class TrendRecorder
{
public:
    static constexpr size_t kCapacity = 9 * 3600 * 4;
    // Samples further apart than this are not joined by a line (the device
    // was offline in between).
    static constexpr qint64 kGapMs = 2000;

    explicit TrendRecorder(size_t capacity = kCapacity);

    // A display tick's snapshot; nothing is recorded while offline or when
    // the display shows no value at all.
    void Add(qint64 timeMs, const LiveValues& live);
    void AddValues(qint64 timeMs, const TrendValues& values);
    void Clear();

    size_t Size() const { return size_; }
    size_t Capacity() const { return capacity_; }
    // Sample i, 0 the oldest.
    qint64 TimeAt(size_t i) const { return times_[Slot(i)]; }
    double ValueAt(size_t i, int series) const { return values_[series][Slot(i)]; }
    bool HasAny(int series) const { return present_[size_t(series)] > 0; }

    // The first sample at or after timeMs (Size() when none).
    size_t LowerBound(qint64 timeMs) const;
    // The sample nearest to timeMs; Size() when there is none.
    size_t Nearest(qint64 timeMs) const;

    // The series' line between fromMs and toMs for `columns` pixel columns:
    // pieces that are not joined (gaps, values missing), each a list of
    // points (x: milliseconds since the epoch, y: value) in time order.
    std::vector<std::vector<QPointF>> Decimate(int series, qint64 fromMs, qint64 toMs, int columns) const;

private:
    static constexpr size_t kFirstReserve = 4096;

    size_t Slot(size_t i) const { return (first_ + i) % times_.size(); }
    void Reserve(size_t samples);

    size_t capacity_;

    std::vector<qint64> times_;
    std::vector<double> values_[kTrendSeriesCount];
    // Samples held that carry a value of each series.
    size_t present_[kTrendSeriesCount] = {};
    size_t first_ = 0;
    size_t size_ = 0;
};
