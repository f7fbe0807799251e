// Our library as the master of Debian's libmodbus acting as the device: an
// RTU server on a pseudo-terminal line and a TCP server on the loopback
// interface. Nobody here wrote the other side, so these catch misreadings of
// the protocol that tests against our own scripted peers cannot.

#include <gtest/gtest.h>
#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "ComDir.h"
#include "LoopbackSocket.h"
#include "PtyLink.h"
#include "modbus/mbus.h"

namespace mbus_test {
namespace {

constexpr int kUnit = 17;
constexpr int kRegisters = 100;

// Serves requests with one libmodbus context until stopped.
class LibmodbusServer
{
public:
    explicit LibmodbusServer(modbus_t* context) : context_(context)
    {
        mapping_ = modbus_mapping_new(0, 0, kRegisters, 0);
        for (int i = 0; i < kRegisters; ++i)
            mapping_->tab_registers[i] = static_cast<uint16_t>(1000 + i);
        modbus_set_slave(context_, kUnit);
        // Wakes the receive loop now and then to look at the stop flag.
        modbus_set_indication_timeout(context_, 0, 50000);
    }
    ~LibmodbusServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        modbus_mapping_free(mapping_);
        modbus_close(context_);
        modbus_free(context_);
    }
    void Start()
    {
        thread_ = std::thread([this] {
            uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
            while (!stop_) {
                const int length = modbus_receive(context_, query);
                if (length > 0)
                    modbus_reply(context_, query, length, mapping_);
            }
        });
    }

private:
    modbus_t* context_;
    modbus_mapping_t* mapping_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The same checks over whichever connection the fixture made.
void ExerciseDevice(ConnectionHandle* handle)
{
    uint16_t values[64] = {};
    ASSERT_EQ(Mbus_Read03(handle, kUnit, 3, 8, values, 64, 1000, 2), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], 1003 + i);

    EXPECT_EQ(Mbus_Write06(handle, kUnit, 50, 0xFFFE, 1000, 2), 1);
    const uint16_t block[] = {1, 0x8000, 0x7FFF, 42};
    EXPECT_EQ(Mbus_MultiWrite06(handle, kUnit, 60, 4, block, 1000, 2), 4);
    ASSERT_EQ(Mbus_Read03(handle, kUnit, 60, 4, values, 64, 1000, 2), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], block[i]);
    ASSERT_EQ(Mbus_Read03(handle, kUnit, 50, 1, values, 1, 1000, 2), 1);
    EXPECT_EQ(values[0], 0xFFFE);

    // Beyond the device's registers: exception 2 (illegal data address).
    EXPECT_EQ(Mbus_Read03(handle, kUnit, kRegisters + 5, 2, values, 64, 1000, 1), MBUS_E_EXCEPTION);
    EXPECT_EQ(Mbus_Write06(handle, kUnit, kRegisters + 5, 1, 1000, 1), MBUS_E_EXCEPTION);
    uint32_t code = 0;
    EXPECT_EQ(Mbus_GetDeviceError(handle, &code), 1);
    EXPECT_EQ(code, 2u);

    EXPECT_EQ(Mbus_Read03(handle, kUnit, 0, 8, values, 4, 1000, 1), MBUS_E_CAPACITY);
}

TEST(LibmodbusInterop, RtuServerOnASerialLine)
{
    PtyLink link;
    ComDir comDir;
    comDir.Link(5, link.PathB());
    modbus_t* context = modbus_new_rtu(link.PathA().c_str(), 19200, 'E', 8, 1);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(modbus_connect(context), 0);
    LibmodbusServer server(context);
    server.Start();

    ConnectionHandle* handle = Mbus_ComOpen(L"COM5");
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(Mbus_ComSetup(handle, MBUS_COM_SPEED_19200, MBUS_COM_BITS_8, MBUS_COM_PARITY_EVEN, MBUS_COM_STOP_1), 0);
    ExerciseDevice(handle);
    // Another unit on the line: the device stays silent.
    uint16_t values[4] = {};
    EXPECT_EQ(Mbus_Read03(handle, kUnit + 1, 0, 2, values, 4, 150, 1), MBUS_E_TIMEOUT);
    EXPECT_EQ(Mbus_ComClose(handle), 0);
}

TEST(LibmodbusInterop, TcpServerOnLoopback)
{
    modbus_t* context = modbus_new_tcp("127.0.0.1", 0);
    ASSERT_NE(context, nullptr);
    // libmodbus cannot report the port it bound, so listen ourselves on a free one.
    sockaddr_in address{};
    const int listener = BindLoopback(address);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    ConnectionHandle* handle = Mbus_TcpOpen(L"127.0.0.1", ntohs(address.sin_port), 1000);
    ASSERT_NE(handle, nullptr);
    const int accepted = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    ASSERT_GE(accepted, 0);
    ASSERT_EQ(modbus_set_socket(context, accepted), 0);
    LibmodbusServer server(context);
    server.Start();

    ExerciseDevice(handle);
    EXPECT_EQ(Mbus_TcpClose(handle), 0);
}

}  // namespace
}  // namespace mbus_test
