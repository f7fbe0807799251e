/*
 * Shows the rows of a TrafficLog as a flat Qt table; shown_ holds, in ascending order, the
 * sequence numbers of the rows passing the filter, and BySequence maps them to log rows. Append
 * feeds frames to the log, removes from the top the shown rows the log dropped, and inserts new
 * matching rows at the bottom with row signals so the view can update in steps instead of
 * resetting. It also records every unit seen for the unit choice. SetFilter and Clear reset the
 * whole model.
 */
#include "ui/traffic/TrafficTableModel.h"

#include <QFontDatabase>

TrafficTableModel::TrafficTableModel(const CLanguage& language, TraceClock clock, size_t capacity, QObject* parent)
    : QAbstractTableModel(parent),
      log_(capacity),
      texts_(language, clock),
      bytesFont_(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{}

int TrafficTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a child row is asked for; the table is flat, so there are none.
    return parent.isValid() ? 0 : int(shown_.size());
}

int TrafficTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kTrafficColumns;
}

QColor TrafficTableModel::Background(TrafficKind kind)
{
    switch (kind) {
    case TrafficKind::Request:
        return QColor(0xEA, 0xF1, 0xFB);
    case TrafficKind::Reply:
        return QColor(0xEC, 0xF7, 0xEC);
    case TrafficKind::Exception:
        return QColor(0xFD, 0xEB, 0xD3);
    case TrafficKind::Timeout:
        return QColor(0xFB, 0xF5, 0xC8);
    case TrafficKind::Error:
        break;
    }
    // Error and any value not listed above fall through to this colour.
    return QColor(0xF9, 0xD9, 0xD9);
}

QVariant TrafficTableModel::data(const QModelIndex& index, int role) const
{
    // Rows past shown_ give an empty value rather than reading outside it.
    if (!index.isValid() || index.row() >= int(shown_.size()))
        return {};
    const TrafficRow& row = RowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return texts_.Cell(row, index.column());
    case Qt::ToolTipRole:
        // The long cells are cut to the column; the whole text on request.
        if (index.column() == kValuesColumn || index.column() == kBytesColumn)
            return texts_.Cell(row, index.column());
        return {};
    case Qt::BackgroundRole:
        return Background(row.Kind());
    case Qt::TextAlignmentRole:
        if (index.column() == kUnitColumn || index.column() == kRoundTripColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (index.column() == kBytesColumn)
            return bytesFont_;
        return {};
    default:
        return {};
    }
}

QVariant TrafficTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return texts_.Header(section);
}

int TrafficTableModel::Append(const std::deque<TraceSink::Frame>& frames)
{
    if (frames.empty())
        return 0;
    // Rows from `before` on are new in this batch; everything earlier was already handled.
    const uint64_t before = log_.NextSequence();
    const size_t unitsBefore = units_.size();
    for (const TraceSink::Frame& frame : frames)
        log_.Append(frame);

    // Rows the log dropped for room leave the top of the view first.
    const uint64_t first = log_.FirstSequence();
    size_t gone = 0;
    // shown_ is ascending, so the rows the log dropped are always a leading run.
    while (gone < shown_.size() && shown_[gone] < first)
        ++gone;
    if (gone > 0) {
        beginRemoveRows({}, 0, int(gone) - 1);
        shown_.erase(shown_.begin(), shown_.begin() + qsizetype(gone));
        endRemoveRows();
    }

    std::vector<uint64_t> added;
    // Starting at the larger of the two skips new rows the log already dropped in this batch:
    // capacity 3, before 10 and five frames give next 15 and first 12, so only 12 to 14 are read.
    for (uint64_t sequence = std::max(before, first); sequence < log_.NextSequence(); ++sequence) {
        const TrafficRow& row = log_.BySequence(sequence);
        if (row.frame.unit >= 0)
            units_.insert(row.frame.unit);
        if (filter_.Matches(row))
            added.push_back(sequence);
    }
    if (!added.empty()) {
        const int at = int(shown_.size());
        // Rows always go in at the end, which the view's RowsInserted takes as an append and lays
        // out in steps.
        beginInsertRows({}, at, at + int(added.size()) - 1);
        shown_.insert(shown_.end(), added.begin(), added.end());
        endInsertRows();
    }
    // Emitted once per batch, after the rows are in.
    if (units_.size() != unitsBefore)
        emit UnitsSeenChanged();
    // Counts only shown rows that left, not every log drop; AddFrames shifts the scroll bar by it.
    return int(gone);
}

void TrafficTableModel::Clear()
{
    beginResetModel();
    log_.Clear();
    shown_.clear();
    endResetModel();
}

void TrafficTableModel::SetFilter(const TrafficFilter& filter)
{
    // An equal filter skips the reset, so the view keeps its place and selection.
    if (filter == filter_)
        return;
    beginResetModel();
    filter_ = filter;
    shown_.clear();
    // Rebuilt in log order, which keeps shown_ ascending as Append needs.
    for (size_t i = 0; i < log_.Size(); ++i)
        if (filter_.Matches(log_.At(i)))
            shown_.push_back(log_.At(i).sequence);
    endResetModel();
}

std::vector<const TrafficRow*> TrafficTableModel::ShownRows() const
{
    // The pointers refer to rows held by the log, so they are meant for use before the next Append
    // or Clear.
    std::vector<const TrafficRow*> rows;
    rows.reserve(shown_.size());
    for (uint64_t sequence : shown_)
        rows.push_back(&log_.BySequence(sequence));
    return rows;
}
