#include "link/ReadAfterConnect.h"

#include "link/DeviceLinkState.h"

ReadAfterConnect::ReadAfterConnect() = default;

ReadAfterConnect::~ReadAfterConnect()
{
    Stop();
}

void ReadAfterConnect::Stop()
{
    cancel_.store(true);
    if (thread_.joinable())
        thread_.join();
    link_.reset();
    cancel_.store(false);
}

void ReadAfterConnect::Start(std::shared_ptr<DeviceLinkState> link, std::function<void()> buildAndRead)
{
    Stop();
    if (!link)
        return;
    link_ = std::move(link);
    finished_.store(false);
    thread_ = std::thread([this, link = link_, work = std::move(buildAndRead)]() mutable {
        while (!link->StopRequested() && !cancel_.load()) {
            if (link->IsOnline()) {
                // Checked again when the GUI thread gets to it: a disconnect
                // in between means there is no device to read from.
                queue_.Post([link, work = std::move(work)] {
                    if (!link->StopRequested())
                        work();
                });
                break;
            }
            link->Pause(kPollInterval);
        }
        finished_.store(true);
    });
}
