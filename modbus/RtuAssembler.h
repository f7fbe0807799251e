#pragma once

#include "modbus/ReplyAssembler.h"
#include "modbus/ReplyTarget.h"
#include "modbus/Request.h"

namespace mbus {

class RtuAssembler final : public ReplyAssembler
{
public:
    RtuAssembler(const Request& request, ReplyTarget target) : request_(request), target_(target) {}
    std::optional<int32_t> Feed(const uint8_t* stream, uint32_t length) override;

private:
    const Request& request_;
    ReplyTarget target_;
};

}  // namespace mbus
