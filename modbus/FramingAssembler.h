#pragma once

#include <variant>

#include "modbus/AsciiAssembler.h"
#include "modbus/ReplyAssembler.h"
#include "modbus/ReplyTarget.h"
#include "modbus/Request.h"
#include "modbus/RtuAssembler.h"
#include "modbus/TcpAssembler.h"

namespace mbus {

// The reply assembler of one framing for one request. It is held in place,
// not allocated, because a transaction allocates no memory.
class FramingAssembler
{
public:
    FramingAssembler(Framing framing, const Request& request, ReplyTarget target);
    // The assembler points into this object.
    FramingAssembler(const FramingAssembler&) = delete;
    FramingAssembler& operator=(const FramingAssembler&) = delete;

    ReplyAssembler& operator*() { return *assembler_; }
    const ReplyAssembler& operator*() const { return *assembler_; }
    ReplyAssembler* operator->() { return assembler_; }

private:
    using Held = std::variant<RtuAssembler, AsciiAssembler, TcpAssembler>;
    static Held Choose(Framing framing, const Request& request, ReplyTarget target);

    Held held_;
    ReplyAssembler* assembler_;
};

}  // namespace mbus
