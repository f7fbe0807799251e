/*
 * Judges RTU replies. request_ is a reference, so the Request must outlive the assembler;
 * expected_ is set by Feed once a header passes.
 */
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
    // The frame starts at 0 and is the whole stream until expected_ is known and exceeded; e.g.
    // expected 9 and length 12 gives [0, 9).
    Span Frame(uint32_t length) const override { return {0, expected_ && expected_ < length ? expected_ : length}; }

private:
    const Request& request_;
    ReplyTarget target_;
    uint32_t expected_ = 0;  // length of the reply once its header is known
};

}  // namespace mbus
