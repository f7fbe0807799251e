/*
 * Records a device's exception code on the handle and reports it as MBUS_E_EXCEPTION.
 */
#include "modbus/ReplyTarget.h"

#include "modbus/mbus.h"

namespace mbus {

int32_t ReplyTarget::Exception(uint8_t code)
{
    lastException_.store(code, std::memory_order_relaxed);
    return MBUS_E_EXCEPTION;
}

}  // namespace mbus
