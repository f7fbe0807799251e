#pragma once

#include "app/WindowPlaces.h"

#include <QKeyCombination>
#include <QObject>

#include <memory>
#include <optional>

class BannerButton;
class CLanguage;
class QDialog;
class QWidget;
class TraceSink;
class TrafficMonitor;
class TrendRecorder;
class TrendWindow;
class UserMessages;
struct LiveValues;

// The diagnostics beside the main window: the traffic monitor and the live
// trend. Two small buttons at the right end of the banner and the shortcuts
// Ctrl+T and Ctrl+G open them; each is a window of its own, made when it is
// first opened, usable while the main window runs, and back where it was
// last closed. The trend records every display tick, whether its window is
// open or not; the monitor listens to the link's trace only while it is
// shown and not paused.
class DiagnosticsWindows : public QObject
{
    Q_OBJECT

public:
    static constexpr QKeyCombination kTrafficKey = Qt::CTRL | Qt::Key_T;
    static constexpr QKeyCombination kTrendKey = Qt::CTRL | Qt::Key_G;

    struct Context
    {
        // The main window, which owns this object; its banner.
        QDialog& window;
        QWidget& banner;
        TraceSink& trace;
        const CLanguage& language;
        // Null: message boxes owned by each diagnostics window.
        UserMessages* messages = nullptr;
    };

    explicit DiagnosticsWindows(Context context);
    ~DiagnosticsWindows() override;

    // One display tick's snapshot of the live state.
    void Record(const LiveValues& live);

    // Shows the window, brought to the front; made when first asked for.
    TrafficMonitor& OpenTraffic();
    TrendWindow& OpenTrend();

    // The windows once made, else null.
    TrafficMonitor* Traffic() const { return traffic_.get(); }
    TrendWindow* Trend() const { return trend_.get(); }
    BannerButton& TrafficButton() const { return *trafficButton_; }
    BannerButton& TrendButton() const { return *trendButton_; }
    // Made with the first sample, or with the trend's window.
    const TrendRecorder* Recorder() const { return recorder_.get(); }

private:
    void PlaceButtons();
    TrendRecorder& Recording();
    WindowPlaces& Places();
    // A diagnostics window on its source, with its own message boxes unless
    // the main window was given others.
    template <typename Window, typename Source>
    std::unique_ptr<Window> Make(Source& source, std::unique_ptr<UserMessages>& ownMessages);
    // The main window is closing: the windows go with it, remembering where
    // they were.
    void CloseWindows();

    QDialog& window_;
    QWidget& banner_;
    TraceSink& trace_;
    const CLanguage& language_;
    UserMessages* messages_;
    // Beside settings.bin; read when the first window is made.
    std::optional<WindowPlaces> places_;

    BannerButton* trafficButton_ = nullptr;
    BannerButton* trendButton_ = nullptr;
    std::unique_ptr<TrendRecorder> recorder_;
    std::unique_ptr<UserMessages> trafficMessages_;
    std::unique_ptr<UserMessages> trendMessages_;
    std::unique_ptr<TrafficMonitor> traffic_;
    std::unique_ptr<TrendWindow> trend_;
};
