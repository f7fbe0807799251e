#pragma once

#include "ui/trend/TrendSeries.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CLanguage;
class QChart;
class QCheckBox;
class QComboBox;
class QDateTimeAxis;
class QLabel;
class QPushButton;
class QValueAxis;
class TrendChartView;
class TrendPlotItem;
class TrendRecorder;
class UserMessages;
class WindowPlaces;

// The live trend: the recorded values plotted against time, series chosen by
// check box, over the last 1, 5, 15 or 60 minutes or everything recorded,
// with the value under the cursor, pause, and export of the samples as CSV
// and of the plot as a picture. A window of its own beside the main window;
// it only reads the recorder, which the main window fills on every display
// tick whether this window is open or not.
class TrendWindow : public QWidget
{
    Q_OBJECT

public:
    // Every redraw moves the time axis, and the chart lays out each of its
    // labels anew; once a second keeps the plot live at half the cost of
    // twice.
    static constexpr int kRedrawIntervalMs = 1000;
    static constexpr const char* kPlaceName = "trend";
    // The spans offered, in minutes; 0 shows everything recorded.
    static constexpr int kSpans[] = {1, 5, 15, 60, 0};

    using Clock = std::function<qint64()>;  // now, in milliseconds since the epoch
    // Asks for the file to save to, with the given filter; empty: cancelled.
    using SaveChooser = std::function<QString(QWidget* parent, const QString& filter)>;

    TrendWindow(const TrendRecorder& recorder, const CLanguage& language, UserMessages& messages, WindowPlaces* places,
                QWidget* parent = nullptr, Clock now = {});
    ~TrendWindow() override;

    void SetSaveChooser(SaveChooser chooser) { chooseSave_ = std::move(chooser); }

    void Redraw();
    void SetSpanMinutes(int minutes);
    void SetSeriesShown(int series, bool shown);
    bool Paused() const { return paused_; }
    void SetPaused(bool paused);

    // Write the samples as CSV, or the plot as PNG; the user is told when the
    // file cannot be written.
    bool SaveCsv(const QString& path);
    bool SavePicture(const QString& path);

    // The time and the shown values of the sample nearest to timeMs.
    QString CursorText(qint64 timeMs) const;
    // The time span on the plot.
    qint64 FromMs() const { return fromMs_; }
    qint64 ToMs() const { return toMs_; }
    // Points drawn for a series in the last redraw.
    size_t PointsDrawn(int series) const;
    TrendChartView& ChartView() { return *view_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString Text(const char* key) const;
    void ShowHover(double share);
    void ShowStatus();
    void Choose(const char* filterKey, bool (TrendWindow::*save)(const QString&));

    const TrendRecorder& recorder_;
    const CLanguage& language_;
    UserMessages& messages_;
    WindowPlaces* places_;
    Clock now_;
    SaveChooser chooseSave_;
    int spanMinutes_ = 5;
    bool paused_ = false;
    qint64 fromMs_ = 0;
    qint64 toMs_ = 0;

    QChart* chart_ = nullptr;
    TrendChartView* view_ = nullptr;
    QDateTimeAxis* timeAxis_ = nullptr;
    std::vector<QValueAxis*> valueAxes_;
    TrendPlotItem* plot_ = nullptr;
    QCheckBox* shown_[kTrendSeriesCount] = {};
    QComboBox* span_ = nullptr;
    QPushButton* pause_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer redraw_;
};
