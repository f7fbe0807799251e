#pragma once

#include "link/TraceSink.h"
#include "ui/traffic/TrafficLog.h"
#include "ui/traffic/TrafficTexts.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <deque>
#include <set>
#include <vector>

// The monitor's table: the rows of a TrafficLog that pass the filter, one
// line each, coloured by kind. Rows come in at the bottom and drop out at
// the top as the log makes room, so the view keeps its place.
class TrafficTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TrafficTableModel(const CLanguage& language, TraceClock clock, size_t capacity = TrafficLog::kCapacity,
                      QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Gives how many shown rows left the top to make room.
    int Append(const std::deque<TraceSink::Frame>& frames);
    void Clear();
    void SetFilter(const TrafficFilter& filter);
    const TrafficFilter& Filter() const { return filter_; }

    const TrafficLog& Log() const { return log_; }
    const TrafficTexts& Texts() const { return texts_; }
    // Units that have appeared in the rows, for the filter's choice.
    const std::set<int>& UnitsSeen() const { return units_; }
    // The shown row at a view row.
    const TrafficRow& RowAt(int row) const { return log_.BySequence(shown_[size_t(row)]); }
    std::vector<const TrafficRow*> ShownRows() const;

    static QColor Background(TrafficKind kind);

signals:
    void UnitsSeenChanged();

private:
    TrafficLog log_;
    TrafficTexts texts_;
    TrafficFilter filter_;
    std::deque<uint64_t> shown_;  // sequences of the rows that pass the filter
    std::set<int> units_;
    QFont bytesFont_;
};
