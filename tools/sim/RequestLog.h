#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tk3x0sim {

enum class Transport { Tcp, Rtu, Ascii, Direct };

// One request as the device received it. For function 03 `value` is the
// register count, for 06 the value written; other functions carry the first
// two data words as if they were 03/06.
struct RecordedRequest
{
    uint8_t unit = 0;
    uint8_t function = 0;
    uint16_t address = 0;
    uint16_t value = 0;
    Transport transport = Transport::Direct;

    bool operator==(const RecordedRequest&) const = default;
};

// Thread-safe record of the requests a device received, answered or not.
class RequestLog
{
public:
    void Add(const RecordedRequest& request);
    std::vector<RecordedRequest> Snapshot() const;
    std::size_t Count() const;
    void Clear();
    // Waits until at least `count` requests are recorded; false on time-out.
    bool WaitForCount(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace tk3x0sim
