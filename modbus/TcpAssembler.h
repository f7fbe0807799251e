#pragma once

#include "modbus/ReplyAssembler.h"
#include "modbus/ReplyTarget.h"
#include "modbus/Request.h"

namespace mbus {

// Modbus TCP reception over the handle's stream: frames of other
// transactions (late replies of earlier requests) are skipped by their
// transaction identifier.
class TcpAssembler final : public ReplyAssembler
{
public:
    TcpAssembler(const Request& request, ReplyTarget target) : request_(request), target_(target) {}
    std::optional<int32_t> Feed(const uint8_t* stream, uint32_t length) override;
    Span Frame(uint32_t length) const override;

private:
    const Request& request_;
    ReplyTarget target_;
    uint32_t offset_ = 0;
    uint32_t frameEnd_ = 0;  // end of the frame at offset_ once its header is there
};

}  // namespace mbus
