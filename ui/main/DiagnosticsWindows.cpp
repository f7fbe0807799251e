#include "ui/main/DiagnosticsWindows.h"

#include "app/CLanguage.h"
#include "link/LiveValues.h"
#include "resources/icons/ProgramIcons.h"
#include "ui/controls/BannerButton.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/traffic/TrafficMonitor.h"
#include "ui/trend/TrendRecorder.h"
#include "ui/trend/TrendWindow.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QShortcut>

namespace {

// In dialog units, at the right end of the banner: the buttons' side, the
// room between them and to the banner's right edge.
constexpr int kButtonSide = 18;
constexpr int kButtonGap = 2;
constexpr int kRightMargin = 4;
// The banner's picture ends in a darker rule at its foot.
constexpr int kBannerRulePixels = 2;

// Message boxes of a diagnostics window, which is made after them.
class WindowBoxes : public UserMessages
{
public:
    Answer Show(const QString& text, const QString& caption, Icon icon) override
    {
        return MessageBoxes(owner.data()).Show(text, caption, icon);
    }

    QPointer<QWidget> owner;
};

void BringForward(QWidget& window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

DiagnosticsWindows::DiagnosticsWindows(Context context)
    : window_(context.window),
      banner_(context.banner),
      trace_(context.trace),
      language_(context.language),
      messages_(context.messages)
{
    const auto text = [this](const char* key) { return language_.GetText(QString::fromLatin1(key)); };
    // Made after the banner, so they lie on it.
    trafficButton_ = new BannerButton(ICON_TRAFFIC, text("MAIN_TRAFFIC_TIP"), &window_);
    trendButton_ = new BannerButton(ICON_TREND, text("MAIN_TREND_TIP"), &window_);
    PlaceButtons();
    const auto openTraffic = [this] { OpenTraffic(); };
    const auto openTrend = [this] { OpenTrend(); };
    connect(trafficButton_, &BannerButton::clicked, this, openTraffic);
    connect(trendButton_, &BannerButton::clicked, this, openTrend);
    // From the main window and from either diagnostics window alike; not
    // while a modal dialog of the main window is open.
    new QShortcut(QKeySequence(kTrafficKey), &window_, this, openTraffic, Qt::ApplicationShortcut);
    new QShortcut(QKeySequence(kTrendKey), &window_, this, openTrend, Qt::ApplicationShortcut);
    connect(&window_, &QDialog::finished, this, &DiagnosticsWindows::CloseWindows);
}

DiagnosticsWindows::~DiagnosticsWindows()
{
    CloseWindows();
}

void DiagnosticsWindows::PlaceButtons()
{
    const QRect banner = banner_.geometry();
    const int side = DialogUnits::ToPixelsY(kButtonSide);
    const int top = banner.top() + (banner.height() - kBannerRulePixels - side) / 2;
    const int right = banner.right() + 1 - DialogUnits::ToPixelsX(kRightMargin);
    trendButton_->setGeometry(right - side, top, side, side);
    trafficButton_->setGeometry(right - 2 * side - DialogUnits::ToPixelsX(kButtonGap), top, side, side);
}

void DiagnosticsWindows::Record(const LiveValues& live)
{
    // Nothing to keep before the device is online.
    if (!recorder_ && !live.online)
        return;
    Recording().Add(QDateTime::currentMSecsSinceEpoch(), live);
}

TrendRecorder& DiagnosticsWindows::Recording()
{
    // Eight hours of samples take a few megabytes: made when needed.
    if (!recorder_)
        recorder_ = std::make_unique<TrendRecorder>();
    return *recorder_;
}

WindowPlaces& DiagnosticsWindows::Places()
{
    if (!places_) {
        places_ = WindowPlaces::ForProgram();
        places_->Load();
    }
    return *places_;
}

template <typename Window, typename Source>
std::unique_ptr<Window> DiagnosticsWindows::Make(Source& source, std::unique_ptr<UserMessages>& ownMessages)
{
    auto boxes = std::make_unique<WindowBoxes>();
    auto made = std::make_unique<Window>(source, language_, messages_ ? *messages_ : *boxes, &Places(), &window_);
    boxes->owner = made.get();
    ownMessages = std::move(boxes);
    return made;
}

TrafficMonitor& DiagnosticsWindows::OpenTraffic()
{
    if (!traffic_)
        traffic_ = Make<TrafficMonitor>(trace_, trafficMessages_);
    BringForward(*traffic_);
    return *traffic_;
}

TrendWindow& DiagnosticsWindows::OpenTrend()
{
    if (!trend_)
        trend_ = Make<TrendWindow>(Recording(), trendMessages_);
    BringForward(*trend_);
    return *trend_;
}

void DiagnosticsWindows::CloseWindows()
{
    for (QWidget* window : {static_cast<QWidget*>(traffic_.get()), static_cast<QWidget*>(trend_.get())})
        if (window && window->isVisible())
            window->close();
}
