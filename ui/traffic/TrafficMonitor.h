#pragma once

#include "ui/traffic/TrafficTableModel.h"
#include "ui/traffic/TrafficTableView.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class CLanguage;
class QCheckBox;
class QComboBox;
class StatusLine;
class QPushButton;
class TraceSink;
class UserMessages;
class WindowPlaces;

// The traffic monitor: every frame of the link's connection in a table,
// newest at the bottom, with pause, clear, a filter, copying and saving. A
// window of its own beside the main window; it listens to the trace only
// while it is shown and not paused, and takes the gathered frames a few
// times a second.
class TrafficMonitor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDrainIntervalMs = 250;
    // While more than a page of rows comes in between two drains.
    static constexpr int kBusyDrainIntervalMs = 500;
    static constexpr const char* kPlaceName = "traffic";

    // Asks for the file to save to; gives the path (empty: cancelled) and
    // tells through `csv` which of the two kinds was chosen.
    using SaveChooser = std::function<QString(QWidget* parent, const QString& filter, bool& csv)>;

    TrafficMonitor(TraceSink& sink, const CLanguage& language, UserMessages& messages, WindowPlaces* places,
                   QWidget* parent = nullptr, TraceClock clock = TraceClock::Now(),
                   size_t capacity = TrafficLog::kCapacity);
    ~TrafficMonitor() override;

    void SetSaveChooser(SaveChooser chooser) { chooseSave_ = std::move(chooser); }

    // Takes the frames the sink has gathered into the table.
    void Drain();
    // Adds frames at the bottom of the table, keeping the newest in view
    // while the user is at the bottom and his place while he is not.
    void AddFrames(const std::deque<TraceSink::Frame>& frames);
    bool Paused() const { return paused_; }
    void SetPaused(bool paused);
    void ClearRows();
    // The selected rows as tab-separated lines on the clipboard.
    void CopySelection();
    // Writes the shown rows as aligned text or CSV; tells the user when the
    // file cannot be written.
    bool SaveTo(const QString& path, bool csv);

    TrafficTableModel& Model() { return model_; }
    TrafficTableView& Table() { return *table_; }
    QString StatusText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void SizeColumns();
    void UpdateListening();
    void UpdateStatus();
    void ApplyFilter();
    void FillUnitChoice();
    void Save();
    QString Text(const char* key) const;

    TraceSink& sink_;
    const CLanguage& language_;
    UserMessages& messages_;
    WindowPlaces* places_;
    TrafficTableModel model_;
    bool paused_ = false;
    uint64_t sinkDropped_ = 0;
    QTimer drain_;
    SaveChooser chooseSave_;

    QPushButton* pause_ = nullptr;
    QCheckBox* errorsOnly_ = nullptr;
    QComboBox* unit_ = nullptr;
    QComboBox* function_ = nullptr;
    TrafficTableView* table_ = nullptr;
    StatusLine* status_ = nullptr;
};
