#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "modbus/ReceiveBuffer.h"
#include "modbus/Request.h"
#include "modbus/Trace.h"
#include "modbus/Transport.h"
#include "modbus/mbus.h"

// One serial or TCP connection, handed out as an opaque pointer.
struct ConnectionHandle
{
    // Read by transactions while another thread may change it.
    std::atomic<int32_t> protocol{MBUS_PROTOCOL_RTU};
    // Serialises whole transactions, all attempts included.
    std::mutex lock;
    uint32_t transactionCounter = 0;
    // Read without the lock by Mbus_GetDeviceError.
    std::atomic<uint32_t> lastException{0};
    uint8_t transmit[mbus::kBufferSize];
    uint32_t transmitLength = 0;
    mbus::ReceiveBuffer receive;
    mbus::Trace trace;
    // Declared last so it is destroyed first: a TCP receive thread has ended
    // before the buffers it writes go away.
    std::unique_ptr<mbus::Transport> transport;

    bool Has(mbus::Transport::Kind kind) const { return transport && transport->GetKind() == kind; }
};
