#pragma once

#include <cstdint>
#include <memory>

class DeviceLinkState;
class LinkNotices;
typedef struct ConnectionHandle ConnectionHandle;

// The connection worker: opens the configured port or TCP connection,
// identifies the device and polls its live registers until asked to stop,
// reopening a lost connection on its own.
class DeviceLinkWorker
{
public:
    // The tenth failed attempt in a row brings the notice.
    static constexpr uint32_t kNoticeAfterFailures = 10;

    DeviceLinkWorker(std::shared_ptr<DeviceLinkState> state, LinkNotices& notices);

    // The thread body. Leaves the connection open; whoever stops the link
    // closes it.
    void Run();

private:
    enum class Identity { Known, Unknown, Lost, Stopped };

    void Open();
    ConnectionHandle* OpenSerial();
    Identity Identify(ConnectionHandle* handle);
    void Poll(ConnectionHandle* handle, uint16_t modelId);
    void DropConnection();

    std::shared_ptr<DeviceLinkState> state_;
    LinkNotices& notices_;
    uint32_t failures_ = 0;
    bool portAccessDenied_ = false;           // the last serial open failed for lack of permission
    ConnectionHandle* connection_ = nullptr;  // the worker's own view; only it changes the record's
    uint16_t modelId_ = 0;
};
