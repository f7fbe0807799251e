// The modbus library against the simulator: what the program meets when a
// device is slow, silent, cut off or sends damaged frames.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "modbus/mbus.h"
#include "tests/tools/TempDir.h"
#include "tools/sim/SerialEndpoint.h"
#include "tools/sim/TcpServer.h"

namespace tk3x0sim {

// Beside the enum, where the test framework looks for it.
static void PrintTo(Framing framing, std::ostream* os)
{
    *os << (framing == Framing::Ascii ? "ASCII" : "RTU");
}

}  // namespace tk3x0sim

namespace tk3x0sim::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each call builds a new device with default options apart from the model, so every fixture starts
// with fresh registers and no faults.
std::shared_ptr<Device> MakeDevice(uint16_t model = ConfigTable::kTk310)
{
    DeviceOptions options;
    options.modelId = model;
    return std::make_shared<Device>(options);
}

struct HandleCloser
{
    // Handle releases its library connection through Mbus_TcpClose when the unique_ptr is
    // destroyed or reset.
    void operator()(ConnectionHandle* h) const { Mbus_TcpClose(h); }
};
using Handle = std::unique_ptr<ConnectionHandle, HandleCloser>;

class LibraryTcpTest : public ::testing::Test
{
protected:
    // AddDevice comes before Start, which refuses later additions; port 0 lets the system choose a
    // free port, which Port() then reports for Mbus_TcpOpen.
    void SetUp() override
    {
        server.AddDevice(device);
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
        handle.reset(Mbus_TcpOpen(L"127.0.0.1", server.Port(), 1000));
        ASSERT_TRUE(handle);
    }

    // A fresh FaultSettings is handed over whole, so any fault that change does not set goes back
    // to its default; an empty lambda clears every fault.
    void SetFaults(const std::function<void(FaultSettings&)>& change)
    {
        FaultSettings faults;
        change(faults);
        device->SetFaults(faults);
    }

    int32_t ReadIdentification(uint32_t timeout = 250, uint32_t attempts = 1)
    {
        // Zeroing first stops values from an earlier successful read from passing a check after a
        // failed one.
        values[0] = values[1] = 0;
        // Reads two registers from address 0 of unit 1 into room for 64, with one attempt by
        // default; the result is the register count on success or an MBUS_E_ code.
        return Mbus_Read03(handle.get(), 1, 0, 2, values, 64, timeout, attempts);
    }

    std::shared_ptr<Device> device = MakeDevice();
    TcpServer server;
    Handle handle;
    uint16_t values[64] = {};
};

TEST_F(LibraryTcpTest, ReadsAndWritesTheDevice)
{
    // Register 0 reads 27, the model the device was built with, and register 1 reads 20.
    ASSERT_EQ(ReadIdentification(), 2);
    EXPECT_EQ(values[0], 27);
    EXPECT_EQ(values[1], 20);
    EXPECT_EQ(Mbus_Write06(handle.get(), 1, 104, 30, 250, 1), 1);
    EXPECT_EQ(device->ReadRegister(104), 30);
    const uint16_t preset[2] = {1, 0};
    // The multi-write reaches the device as separate function-6 writes, one per register, so the
    // last recorded request is unit 1, function 6, register 5, value 0 (the second preset value).
    EXPECT_EQ(Mbus_MultiWrite06(handle.get(), 1, 4, 2, preset, 250, 1), 2);
    EXPECT_EQ(device->Requests().Snapshot().back(), (RecordedRequest{1, 6, 5, 0, Transport::Tcp}));
}

TEST_F(LibraryTcpTest, ExceptionCodeIsKeptInTheHandle)
{
    // Register 150 is outside this model's map, so the device answers with exception code 2, and
    // the library keeps that code for Mbus_GetDeviceError.
    EXPECT_EQ(Mbus_Read03(handle.get(), 1, 150, 1, values, 64, 250, 1), MBUS_E_EXCEPTION);
    uint32_t code = 0;
    ASSERT_EQ(Mbus_GetDeviceError(handle.get(), &code), 1);
    EXPECT_EQ(code, 2u);
    // exceptions maps a register to the exception code the device answers with for it.
    SetFaults([](FaultSettings& f) { f.exceptions[50] = 6; });
    EXPECT_EQ(Mbus_Write06(handle.get(), 1, 50, 0x37B6, 250, 1), MBUS_E_EXCEPTION);
    ASSERT_EQ(Mbus_GetDeviceError(handle.get(), &code), 1);
    EXPECT_EQ(code, 6u);
}

TEST_F(LibraryTcpTest, SilentDeviceTimesOutWithinAboutTheTimeout)
{
    SetFaults([](FaultSettings& f) { f.silent = true; });
    const auto start = Clock::now();
    EXPECT_EQ(ReadIdentification(200, 1), MBUS_E_TIMEOUT);
    const auto took = Clock::now() - start;
    // The lower bound shows the library waits out the full 200 ms; the upper bound allows for
    // scheduling slack without letting the wait double.
    EXPECT_GE(took, 200ms);
    EXPECT_LT(took, 600ms);
    // An empty change resets every fault, so the device answers again on the same handle.
    SetFaults([](FaultSettings&) {});
    EXPECT_EQ(ReadIdentification(), 2) << "back once the cable is in again";
}

TEST_F(LibraryTcpTest, DelayedAndSplitRepliesArrive)
{
    struct Case
    {
        std::chrono::milliseconds delay;
        unsigned pieces;
        std::chrono::milliseconds gap;
        int32_t result;
    };
    // With a 250 ms timeout, a 100 ms delay fits. Thirteen pieces with 5 ms gaps add 60 ms and
    // five pieces with 20 ms gaps add 80 ms, and both still arrive in time. A 400 ms delay misses
    // it.
    const Case cases[] = {
        {100ms, 1, 0ms, 2}, {0ms, 9, 0ms, 2}, {0ms, 5, 20ms, 2}, {0ms, 13, 5ms, 2}, {400ms, 1, 0ms, MBUS_E_TIMEOUT},
    };
    for (const auto& c : cases) {
        SetFaults([&](FaultSettings& f) {
            f.delay = c.delay;
            f.splitPieces = c.pieces;
            f.splitGap = c.gap;
        });
        EXPECT_EQ(ReadIdentification(250, 1), c.result) << c.delay.count() << " ms, " << c.pieces << " pieces";
        if (c.result == 2) {
            EXPECT_EQ(values[0], 27);
        }
        std::this_thread::sleep_for(c.delay);  // let a late reply pass before the next case
    }
}

TEST_F(LibraryTcpTest, DroppedConnectionStaysOpenButTheNextReadFails)
{
    ASSERT_EQ(ReadIdentification(), 2);
    server.DropConnections();
    // Waits up to 2 s for the server to close its side before checking how the library sees the
    // handle.
    const auto end = Clock::now() + 2s;
    while (server.ConnectionCount() != 0 && Clock::now() < end)
        std::this_thread::sleep_for(2ms);
    // Mbus_TcpIsOpen still reports 1 after the server has closed its side; only the next request
    // shows the loss.
    EXPECT_EQ(Mbus_TcpIsOpen(handle.get()), 1);
    const int32_t result = ReadIdentification();
    // Either result is accepted, since the library may find the socket closed or simply get no
    // answer.
    EXPECT_TRUE(result == MBUS_E_TIMEOUT || result == MBUS_E_NOT_OPEN) << result;
}

TEST_F(LibraryTcpTest, RebootDropsTheConnectionAfterItsEcho)
{
    // Mbus_Write06 returns 1 because the device echoes this write before dropping the connection;
    // the read that follows then has no live connection.
    EXPECT_EQ(Mbus_Write06(handle.get(), 1, 50, 0xA4F4, 250, 1), 1);
    const int32_t result = ReadIdentification();
    EXPECT_TRUE(result == MBUS_E_TIMEOUT || result == MBUS_E_NOT_OPEN) << result;
}

// Serial: the library opens "COMn" in MBUS_COM_DIR, where the simulator links
// its pseudo-terminal.
class LibrarySerialTest : public ::testing::TestWithParam<Framing>
{
protected:
    // MBUS_COM_DIR must be set before Mbus_ComOpen so the library looks for COM12 in the temporary
    // folder where the endpoint places its link.
    void SetUp() override
    {
        ::setenv("MBUS_COM_DIR", dir.Path().c_str(), 1);
        endpoint.AddDevice(device);
        SerialOptions options;
        options.comDir = dir.Path().string();
        options.comName = "COM12";
        options.framing = GetParam();
        // ASCII framing runs on 7 data bits and RTU on 8; both use 19200 baud, even parity and one
        // stop bit, which are also Open's defaults.
        options.line = {19200, 'E', static_cast<uint8_t>(Ascii() ? 7 : 8), 1};
        ASSERT_TRUE(endpoint.Start(options));
    }
    void TearDown() override { ::unsetenv("MBUS_COM_DIR"); }

    bool Ascii() const { return GetParam() == Framing::Ascii; }

    // Returns an empty Handle when the port cannot be opened, which lets callers retry; otherwise
    // it sets the line and framing to match the endpoint.
    Handle Open(MBUS_COM_SPEED speed = MBUS_COM_SPEED_19200, MBUS_COM_PARITY parity = MBUS_COM_PARITY_EVEN)
    {
        Handle h(Mbus_ComOpen(L"COM12"));
        if (!h)
            return h;
        EXPECT_EQ(Mbus_ComSetup(h.get(), speed, Ascii() ? MBUS_COM_BITS_7 : MBUS_COM_BITS_8, parity, MBUS_COM_STOP_1),
                  0);
        Mbus_SetProtocol(h.get(), Ascii() ? MBUS_PROTOCOL_ASCII : MBUS_PROTOCOL_RTU);
        return h;
    }

    TempDir dir;
    std::shared_ptr<Device> device = MakeDevice(ConfigTable::kTk320);
    SerialEndpoint endpoint;
    uint16_t values[64] = {};
};

TEST_P(LibrarySerialTest, ReadsThroughTheComLink)
{
    auto h = Open();
    ASSERT_TRUE(h);
    ASSERT_EQ(Mbus_Read03(h.get(), 1, 0, 2, values, 64, 250, 1), 2);
    // The model used by this fixture reports 28 in register 0.
    EXPECT_EQ(values[0], 28);
    EXPECT_EQ(device->Requests().Snapshot().back().transport, Ascii() ? Transport::Ascii : Transport::Rtu);
}

TEST_P(LibrarySerialTest, BrokenChecksumIsReported)
{
    auto h = Open();
    ASSERT_TRUE(h);
    FaultSettings faults;
    faults.brokenChecksum = true;
    device->SetFaults(faults);
    EXPECT_EQ(Mbus_Read03(h.get(), 1, 0, 2, values, 64, 250, 1), MBUS_E_CHECKSUM);
    EXPECT_EQ(Mbus_Write06(h.get(), 1, 104, 30, 250, 1), MBUS_E_CHECKSUM);
}

TEST_P(LibrarySerialTest, SplitReplyIsAssembled)
{
    auto h = Open();
    ASSERT_TRUE(h);
    FaultSettings faults;
    faults.splitPieces = 3;
    faults.splitGap = 10ms;
    device->SetFaults(faults);
    // Four registers from address 100 arrive in three pieces 10 ms apart, well within the 250 ms
    // timeout.
    EXPECT_EQ(Mbus_Read03(h.get(), 1, 100, 4, values, 64, 250, 1), 4);
    EXPECT_EQ(values[0], 1) << "TK-320 factory mode";
}

TEST_P(LibrarySerialTest, WrongLineSettingsGetNoAnswer)
{
    // Each pair differs from the endpoint's 19200 baud, even parity line in one setting, speed or
    // parity, and gets no answer within 100 ms.
    for (const auto& [speed, parity] :
         {std::pair{MBUS_COM_SPEED_9600, MBUS_COM_PARITY_EVEN}, std::pair{MBUS_COM_SPEED_19200, MBUS_COM_PARITY_ODD}}) {
        auto h = Open(speed, parity);
        ASSERT_TRUE(h);
        EXPECT_EQ(Mbus_Read03(h.get(), 1, 0, 2, values, 64, 100, 1), MBUS_E_TIMEOUT) << speed << " " << parity;
    }
}

TEST_P(LibrarySerialTest, PortOpensAgainAfterAClose)
{
    // The library opens ports exclusively; the simulator keeps the pseudo-
    // terminal alive and must let the next program in.
    for (int round = 0; round < 3; ++round) {
        // The simulator notices the close a moment later.
        Handle h = Open();
        // Retries the open every 2 ms for up to 1 s while the previous round's close is still
        // being noticed.
        for (const auto end = Clock::now() + 1s; !h && Clock::now() < end; h = Open())
            std::this_thread::sleep_for(2ms);
        ASSERT_TRUE(h) << "round " << round;
        EXPECT_EQ(Mbus_Read03(h.get(), 1, 0, 1, values, 64, 250, 1), 1);
    }
}

// The name generator gives the instances readable Rtu and Ascii suffixes.
INSTANTIATE_TEST_SUITE_P(Framings, LibrarySerialTest, ::testing::Values(Framing::Rtu, Framing::Ascii),
                         [](const auto& param) { return param.param == Framing::Ascii ? "Ascii" : "Rtu"; });

}  // namespace
}  // namespace tk3x0sim::test
