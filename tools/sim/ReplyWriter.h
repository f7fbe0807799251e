#pragma once

#include <cstdint>
#include <span>

#include "tools/sim/FaultSettings.h"
#include "tools/sim/WakeEvent.h"

namespace tk3x0sim {

// Puts a framed reply on a socket or serial line the way the faults ask:
// after a delay, and in pieces with pauses between them. Every wait ends
// early when `stop` is raised.
class ReplyWriter
{
public:
    ReplyWriter(int fd, bool socket, const WakeEvent& stop) : fd_(fd), socket_(socket), stop_(stop) {}

    // False when the peer is gone, writing failed or stop was raised.
    bool Send(std::span<const uint8_t> frame, const FaultSettings& faults) const;

private:
    bool WriteAll(std::span<const uint8_t> bytes) const;

    int fd_;
    bool socket_;
    const WakeEvent& stop_;
};

}  // namespace tk3x0sim
