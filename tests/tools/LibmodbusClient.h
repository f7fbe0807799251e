#pragma once

// Debian's libmodbus as an independent master for the simulator.

#include <modbus/modbus.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace tk3x0sim::test {

class LibmodbusClient
{
public:
    static LibmodbusClient Tcp(uint16_t port, int unit = 1, int timeoutMs = 300)
    {
        return LibmodbusClient(modbus_new_tcp("127.0.0.1", port), unit, timeoutMs);
    }
    static LibmodbusClient Rtu(const std::string& path, int baud, char parity, int bits, int stop, int unit = 1,
                               int timeoutMs = 300)
    {
        return LibmodbusClient(modbus_new_rtu(path.c_str(), baud, parity, bits, stop), unit, timeoutMs);
    }

    // Moving leaves the source with a null context, so only the new owner's destructor closes and
    // frees it; copying is deleted for the same reason.
    LibmodbusClient(LibmodbusClient&& other) noexcept : ctx_(other.ctx_) { other.ctx_ = nullptr; }
    LibmodbusClient(const LibmodbusClient&) = delete;
    LibmodbusClient& operator=(const LibmodbusClient&) = delete;
    ~LibmodbusClient()
    {
        if (!ctx_)
            return;
        modbus_close(ctx_);
        modbus_free(ctx_);
    }

    bool Connect() { return ctx_ && modbus_connect(ctx_) == 0; }
    void Close() { modbus_close(ctx_); }
    void SetUnit(int unit) { modbus_set_slave(ctx_, unit); }

    // The registers read; empty on failure, with the reason in Error().
    std::vector<uint16_t> Read(int address, int count)
    {
        std::vector<uint16_t> values(static_cast<std::size_t>(count));
        const int n = modbus_read_registers(ctx_, address, count, values.data());
        error_ = n < 0 ? errno : 0;
        values.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        return values;
    }
    bool Write(int address, uint16_t value)
    {
        const bool ok = modbus_write_register(ctx_, address, value) == 1;
        error_ = ok ? 0 : errno;
        return ok;
    }
    int Error() const { return error_; }

private:
    LibmodbusClient(modbus_t* ctx, int unit, int timeoutMs) : ctx_(ctx)
    {
        if (!ctx_)
            return;
        modbus_set_slave(ctx_, unit);
        // libmodbus takes the timeout as seconds plus microseconds: 300 ms gives 0 s and 300000
        // µs, and 1500 ms gives 1 s and 500000 µs.
        modbus_set_response_timeout(ctx_, static_cast<uint32_t>(timeoutMs / 1000),
                                    static_cast<uint32_t>(timeoutMs % 1000) * 1000);
    }

    modbus_t* ctx_;
    int error_ = 0;
};

}  // namespace tk3x0sim::test
