#pragma once

#include <QTableView>

// The monitor's table. Rows only come in at the bottom and leave at the top,
// all one line high, so a batch of them needs no layout of the whole table:
// the rows already on screen keep their pixels and move with the scroll, and
// only rows that were not on screen before are painted. Any other change of
// the model (a reset for the filter or a clear) lays the table out as usual.
class TrafficTableView : public QTableView
{
    Q_OBJECT

public:
    explicit TrafficTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void doItemsLayout() override;

    int RowHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RowsInserted(const QModelIndex& parent, int first, int last);
    void RowsRemoved(const QModelIndex& parent, int first, int last);

    // Rows that arrived at the end since the last layout; -1: none.
    int firstNewRow_ = -1;
    // Something other than rows at the ends changed since the last layout.
    bool fullLayout_ = false;
    int offsetBeforeRemoval_ = 0;
};
