#include "link/DeviceLink.h"

#include "app/AppSettings.h"
#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "app/UserMessages.h"
#include "link/CloseConnection.h"
#include "link/DeviceLinkWorker.h"
#include "link/LiveDisplayTimer.h"
#include "link/TransactionWait.h"
#include "modbus/mbus.h"

#include <system_error>

DeviceLink::DeviceLink(const AppSettings& settings, LiveDisplayTimer& timer, UserMessages& messages,
                       const CLanguage& language, LinkTiming timing)
    : settings_(settings), timer_(timer), messages_(messages), language_(language), timing_(timing)
{}

DeviceLink::~DeviceLink()
{
    DisconnectDevice();
}

int DeviceLink::ConnectDevice()
{
    if (linkRunning.load() == 1)
        return 1;
    auto state = std::make_shared<DeviceLinkState>(LinkProfile::FromSettings(settings_), timing_, trace_);
    try {
        state->workerThread = std::thread([state, this] { DeviceLinkWorker(state, *this).Run(); });
    } catch (const std::system_error&) {
        linkState.reset();
        return 0;
    }
    linkState = std::move(state);
    timer_.StartLiveDisplay(kLiveDisplayPeriodMs);
    linkRunning.store(1);
    return 1;
}

int DeviceLink::DisconnectDevice()
{
    if (linkRunning.load() != 1)
        return 1;
    linkRunning.store(0);
    timer_.StopLiveDisplay();
    if (!linkState)
        return 1;

    std::shared_ptr<DeviceLinkState> state = std::move(linkState);
    state->RequestStop();
    RunWaiting([&state] {
        // The worker sees the stop between transactions; one that is under
        // way ends by its own time-out, so the join below is bounded as well.
        state->WaitForWorkerEnd(kStopWait);
        if (state->workerThread.joinable())
            state->workerThread.join();

        ConnectionHandle* handle = state->TakeConnection();
        CloseConnection(handle, state->profile.tcp);
    });
    return 1;
}

void DeviceLink::RunWaiting(const std::function<void()>& work)
{
    if (wait_)
        wait_->Wait(work);
    else
        work();
}

void DeviceLink::NotifyConnectionFailing(bool portAccessDenied)
{
    // Shown from the GUI thread's event loop, so the worker never waits for
    // the user and no window is made on the worker's thread.
    notices_.Post([this, portAccessDenied] {
        QString text = language_.GetText(QStringLiteral("MSG_DEV_CONN_POOL"));
        if (portAccessDenied)
            text += QStringLiteral("\n\n") +
                    FormatText(language_.GetText(QStringLiteral("MSG_DEV_PORT_ACCESS")), settings_.portName);
        messages_.Show(text, language_.GetText(QStringLiteral("MSG_TITLE_INFORMATION")),
                       UserMessages::Icon::Information);
    });
}
