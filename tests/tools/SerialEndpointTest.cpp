/*
 * Checks the serial endpoint that serves devices over a pseudo-terminal, either linked under a COM
 * name in a folder or opened on a given device path. libmodbus acts as an RTU master, and
 * AsciiClient speaks Modbus ASCII by hand; both open the link or port path that the endpoint
 * reports. The cases cover register access, exceptions, broken checksums, units with no device,
 * mismatched line settings and how fast Stop returns. Devices are always added before Start.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "tests/tools/LibmodbusClient.h"
#include "tests/tools/TempDir.h"
#include "tools/sim/RtuFraming.h"
#include "tools/sim/SerialEndpoint.h"
#include "tools/sim/SerialLine.h"

namespace tk3x0sim::test {
namespace {

using namespace std::chrono_literals;

// Builds a device of the given model that answers to the given unit; model 27 reads 27 and model
// 28 reads 28 in register 0.
std::shared_ptr<Device> MakeDevice(uint16_t model, uint8_t unit)
{
    DeviceOptions options;
    options.modelId = model;
    options.unit = unit;
    return std::make_shared<Device>(options);
}

// A client that speaks Modbus ASCII by hand (libmodbus has no ASCII).
class AsciiClient
{
public:
    // Opens the port raw, clears the size, parity and stop-bit flags, then sets the ones in
    // format; CLOCAL ignores modem lines. If the open fails, fd_ is negative and every Transact
    // returns empty.
    AsciiClient(const std::string& path, speed_t speed, tcflag_t format)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        termios t{};
        if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0)
            return;
        ::cfmakeraw(&t);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
        t.c_cflag |= format | CLOCAL | CREAD;
        ::cfsetspeed(&t, speed);
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~AsciiClient()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // The reply line, empty when none comes within the time-out.
    std::string Transact(const std::string& request)
    {
        // A short or failed write gives an empty reply.
        if (::write(fd_, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            return {};
        std::string reply;
        // Reads one byte at a time until the line ends with a newline, allowing 300 ms for each
        // byte, so a reply that stops midway also returns empty.
        while (reply.empty() || reply.back() != '\n') {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 300) <= 0)
                return {};
            char c = 0;
            if (::read(fd_, &c, 1) != 1)
                return {};
            reply.push_back(c);
        }
        return reply;
    }

private:
    int fd_;
};

class SerialEndpointTest : public ::testing::Test
{
protected:
    // The fixture device is added first; EXPECT reports the endpoint's error text, and the return
    // value lets the caller assert.
    bool Start(const LineSettings& line, Framing framing = Framing::Rtu)
    {
        endpoint.AddDevice(device);
        SerialOptions options;
        options.comDir = dir.Path().string();
        options.comName = "COM4";
        options.line = line;
        options.framing = framing;
        std::string error;
        const bool started = endpoint.Start(options, &error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    TempDir dir;
    std::shared_ptr<Device> device = MakeDevice(27, 1);
    SerialEndpoint endpoint;
};

TEST_F(SerialEndpointTest, LibmodbusReadsAndWritesThroughTheComLink)
{
    // Empty LineSettings give the line that libmodbus opens with below: 9600 baud, no parity, 8
    // data bits and one stop bit.
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(endpoint.LinkPath(), dir.File("COM4"));
    // The link in the folder points at the pseudo-terminal path the endpoint opened.
    EXPECT_EQ(std::filesystem::read_symlink(endpoint.LinkPath()).string(), endpoint.PortPath());
    auto client = LibmodbusClient::Rtu(endpoint.LinkPath(), 9600, 'N', 8, 1);
    ASSERT_TRUE(client.Connect());
    EXPECT_EQ(client.Read(0, 2), (std::vector<uint16_t>{27, 20}));
    ASSERT_TRUE(client.Write(104, 30));
    EXPECT_EQ(client.Read(104, 1), (std::vector<uint16_t>{30}));
    // Register 150 is outside the model 27 map, so the device answers with exception 2, which
    // libmodbus reports as EMBXILADD.
    EXPECT_TRUE(client.Read(150, 1).empty());
    EXPECT_EQ(client.Error(), EMBXILADD);
    EXPECT_EQ(device->Requests().Snapshot().front(), (RecordedRequest{1, 3, 0, 2, Transport::Rtu}));

    FaultSettings faults;
    faults.brokenChecksum = true;
    device->SetFaults(faults);
    // With the checksum broken, the reply arrives but fails libmodbus's CRC check.
    EXPECT_TRUE(client.Read(0, 2).empty());
    EXPECT_EQ(client.Error(), EMBBADCRC);
}

TEST_F(SerialEndpointTest, OtherUnitsOnTheLineAreLeftUnanswered)
{
    auto second = MakeDevice(28, 7);
    endpoint.AddDevice(second);
    ASSERT_TRUE(Start({}));
    auto client = LibmodbusClient::Rtu(endpoint.LinkPath(), 9600, 'N', 8, 1, 7);
    ASSERT_TRUE(client.Connect());
    // Both devices share one line, and unit 7 is the model 28 device.
    EXPECT_EQ(client.Read(0, 1), (std::vector<uint16_t>{28}));
    client.SetUnit(8);
    // On a serial line nothing answers for a unit with no device, so libmodbus times out instead
    // of getting an exception.
    EXPECT_TRUE(client.Read(0, 1).empty());
    EXPECT_EQ(client.Error(), ETIMEDOUT);
}

TEST(SerialEndpoint, AnswersOnlyWhenTheLineSettingsMatch)
{
    struct Case
    {
        LineSettings device;
        LineSettings client;
        bool answers;
    };
    const LineSettings plain{};
    // A pseudo-terminal shows speed, stop bits and odd parity; even parity
    // and 7 data bits do not survive it.
    const Case cases[] = {
        {plain, plain, true},
        {{19200, 'E', 8, 1}, {19200, 'E', 8, 1}, true},
        {{115200, 'O', 8, 2}, {115200, 'O', 8, 2}, true},
        {{9600, 'E', 7, 1}, {9600, 'E', 7, 1}, true},
        {plain, {19200, 'N', 8, 1}, false},
        {plain, {9600, 'O', 8, 1}, false},
        {{9600, 'O', 8, 1}, plain, false},
        {plain, {9600, 'N', 8, 2}, false},
        {{9600, 'N', 8, 2}, plain, false},
        {{9600, 'E', 8, 1}, {9600, 'O', 8, 1}, false},
    };
    // Each case gets its own folder, device and endpoint, so the request count starts at zero.
    for (const auto& c : cases) {
        TempDir dir;
        auto device = MakeDevice(27, 1);
        SerialEndpoint endpoint;
        endpoint.AddDevice(device);
        SerialOptions options;
        options.line = c.device;
        // Without comDir the endpoint makes no link, so the client opens the port path directly
        // with a 200 ms timeout.
        ASSERT_TRUE(endpoint.Start(options));
        EXPECT_TRUE(endpoint.LinkPath().empty());
        auto client = LibmodbusClient::Rtu(endpoint.PortPath(), static_cast<int>(c.client.baud), c.client.parity,
                                           c.client.dataBits, c.client.stopBits, 1, 200);
        ASSERT_TRUE(client.Connect());
        // A mismatch shows up as no reply rather than as an error code.
        EXPECT_EQ(client.Read(0, 2).size() == 2, c.answers)
            << "device " << c.device.ToString() << ", client " << c.client.ToString();
        EXPECT_EQ(device->Requests().Count(), c.answers ? 1u : 0u) << "a mismatched line carries only noise";
    }
}

TEST(SerialEndpoint, GivenDeviceIsSetToItsOwnLineSettings)
{
    // The far end of a pseudo-terminal stands in for a serial device here; the
    // test talks on the controlling side, like the wire would.
    const int wire = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(wire, 0);
    char name[128];
    // grantpt, unlockpt and ptsname_r each return 0 on success, so their OR is 0 only when all
    // three succeed; name then holds the far end's path.
    ASSERT_EQ(::grantpt(wire) | ::unlockpt(wire) | ::ptsname_r(wire, name, sizeof name), 0);
    auto device = MakeDevice(27, 1);
    SerialEndpoint endpoint;
    endpoint.AddDevice(device);
    SerialOptions options;
    // devicePath makes the endpoint open this existing terminal instead of making its own
    // pseudo-terminal and link.
    options.devicePath = name;
    options.line = {19200, 'N', 8, 2};
    ASSERT_TRUE(endpoint.Start(options));
    EXPECT_EQ(endpoint.PortPath(), name);
    EXPECT_TRUE(endpoint.LinkPath().empty());
    // Read on the controlling side shows the settings the endpoint applied to the far end.
    const auto line = SerialLine::Read(wire);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->baud, 19200u);
    EXPECT_EQ(line->stopBits, 2);

    // A read of two registers from address 0 of unit 1, with the CRC in the last two bytes.
    const std::vector<uint8_t> request{1, 3, 0, 0, 0, 2, 0xC4, 0x0B};
    ASSERT_EQ(::write(wire, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    // The expected reply is unit 1, function 3 and four data bytes holding 27 and 20, framed by
    // RtuFraming itself.
    const std::vector<uint8_t> expected = RtuFraming::Encode(1, std::vector<uint8_t>{3, 4, 0, 27, 0, 20}, false);
    std::vector<uint8_t> reply;
    // Collects bytes until the whole reply is in, allowing up to 1 s of silence between reads.
    while (reply.size() < expected.size()) {
        pollfd p{wire, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            break;
        uint8_t block[64];
        const ssize_t n = ::read(wire, block, sizeof block);
        if (n <= 0)
            break;
        reply.insert(reply.end(), block, block + n);
    }
    EXPECT_EQ(reply, expected);
    endpoint.Stop();
    ::close(wire);
}

TEST_F(SerialEndpointTest, AsciiFramingWithSevenDataBits)
{
    // ASCII runs here on 7 data bits with even parity, and the client asks for the same through
    // its termios flags.
    ASSERT_TRUE(Start({9600, 'E', 7, 1}, Framing::Ascii));
    AsciiClient client(endpoint.LinkPath(), B9600, CS7 | PARENB);
    // The request reads two registers from address 0 of unit 1; the reply carries 001B and 0014,
    // which are 27 and 20.
    EXPECT_EQ(client.Transact(":010300000002FA\r\n"), ":010304001B0014C9\r\n");
    // Address 0096 is register 150; the reply has function 83, the read function with its high bit
    // set, and exception code 02.
    EXPECT_EQ(client.Transact(":01030096000165\r\n"), ":0183027A\r\n") << "register 150 is a TK-320 one";
    FaultSettings faults;
    faults.brokenChecksum = true;
    device->SetFaults(faults);
    // The broken checksum changes only the final LRC characters, from C9 to CA.
    EXPECT_EQ(client.Transact(":010300000002FA\r\n"), ":010304001B0014CA\r\n");
    EXPECT_EQ(device->Requests().Snapshot().front(), (RecordedRequest{1, 3, 0, 2, Transport::Ascii}));

    // Odd parity does show through the pseudo-terminal, so a client set to it gets no reply from
    // the even-parity endpoint.
    AsciiClient odd(endpoint.LinkPath(), B9600, CS7 | PARENB | PARODD);
    EXPECT_EQ(odd.Transact(":010300000002FA\r\n"), "");
}

TEST_F(SerialEndpointTest, StopRemovesTheLinkAndEndsPromptly)
{
    ASSERT_TRUE(Start({}));
    FaultSettings faults;
    // The 10 s delay keeps the device busy answering while Stop is called.
    faults.delay = 10s;
    device->SetFaults(faults);
    auto client = LibmodbusClient::Rtu(endpoint.LinkPath(), 9600, 'N', 8, 1, 1, 100);
    ASSERT_TRUE(client.Connect());
    // The 100 ms client timeout ends this read long before the delayed reply; WaitForCount
    // confirms that the request reached the device first.
    client.Read(0, 1);
    ASSERT_TRUE(device->Requests().WaitForCount(1, 1s));
    const auto start = std::chrono::steady_clock::now();
    endpoint.Stop();
    // Stop must not wait out the 10 s delay.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // symlink_status checks the link itself, so even a dangling COM4 link would fail this.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.File("COM4"))));
}

}  // namespace
}  // namespace tk3x0sim::test
