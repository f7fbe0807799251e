#pragma once

#include "modbus/mbus.h"

#include <QByteArrayView>

#include <cstdint>
#include <vector>

enum class FrameDirection { Sent, Received };

// What one traced frame says, as far as it can be read. Frames come from
// the wire, so anything may be cut or broken: such a frame is `malformed`,
// with the fields that could be read before the damage.
struct DecodedFrame
{
    enum class Check { None, Good, Bad };  // None: TCP, or too short to tell

    bool malformed = false;
    int unit = -1;  // -1: unknown
    int function = -1;
    bool exception = false;
    int exceptionCode = -1;
    int firstRegister = -1;
    int registerCount = 0;
    std::vector<uint16_t> values;  // a read reply's registers, a write's value
    Check check = Check::None;
    int transactionId = -1;  // TCP
};

// Decodes a frame of the given framing. A read reply names no registers; it
// takes them from its request when one is given.
DecodedFrame DecodeFrame(QByteArrayView bytes, FrameDirection direction, MBUS_TRACE_FRAMING framing,
                         const DecodedFrame* request = nullptr);
