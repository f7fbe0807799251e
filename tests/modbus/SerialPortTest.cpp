// Port names, exclusive opening, line settings, the port list, display names
// and the answers to a missing handle.

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ComDir.h"
#include "PtyResponder.h"
#include "modbus/mbus.h"

namespace mbus_test {
namespace {

// A script that never answers. These tests need the port only as a device to open and configure.
std::vector<ScriptedReply> Silent(const SeenRequest&)
{
    return {};
}

// Widens each char on its own, which is enough for the plain ASCII paths used here.
std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

class SerialPorts : public testing::Test
{
protected:
    ComDir comDir_;
    // The fixture's port never answers. Each test links COMn names to its slave path as it needs.
    PtyResponder port1_{Silent};
};

TEST_F(SerialPorts, PortNames)
{
    // COM1 and COM200 lead to the same pseudo-terminal. COM2 is a dangling link, so a name that
    // resolves to nothing must not open.
    comDir_.Link(1, port1_.SlavePath());
    comDir_.Link(200, port1_.SlavePath());
    comDir_.Link(2, comDir_.Path() + "/nothing-here");
    // An absolute path of exactly 59 characters, and one of 60.
    const std::string prefix = comDir_.Path() + "/";
    // The padding brings the whole path to exactly 59 characters. The check below makes sure the
    // prefix left room for at least ten padding characters.
    const std::string name59 = prefix + std::string(59 - prefix.size(), 'p');
    const std::string name60 = prefix + std::string(60 - prefix.size(), 'q');
    ASSERT_LT(prefix.size(), 50u);
    std::filesystem::create_symlink(port1_.SlavePath(), name59);
    std::filesystem::create_symlink(port1_.SlavePath(), name60);
    const std::string plainFile = prefix + "not-a-port";
    // A regular file that exists but is no terminal, so an existing path alone must not be enough
    // to open.
    std::fclose(std::fopen(plainFile.c_str(), "w"));

    struct NameCase
    {
        std::wstring name;
        bool opens;
    };
    // The letters of "COMn" count in any case, as on the device's own platform.
    const NameCase cases[] = {
        {L"COM1", true},   {L"\\\\.\\COM1", true}, {L"COM200", true}, {Wide(name59), true},   {Wide(name60), false},
        {L"COM2", false},  {L"COM3", false},       {L"COM0", false},  {L"COM01", false},      {L"COM256", false},
        {L"COM1x", false}, {L"", false},           {L"ttyS0", false}, {L"\\\\.\\", false},    {Wide(plainFile), false},
        {L"com1", true},   {L"Com200", true},      {L"cOM1", true},   {L"\\\\.\\com1", true}, {L"com01", false},
        {L"com2", false},  {L"cm1", false},        {L"kom1", false},
    };
    // Each name is opened. When it opens, it must report as a serial connection and not TCP, and
    // it must close cleanly so the next case can open the same device again.
    for (const NameCase& c : cases) {
        ConnectionHandle* handle = Mbus_ComOpen(c.name.c_str());
        // The name is narrowed back to bytes only for the failure message.
        EXPECT_EQ(handle != nullptr, c.opens) << std::string(c.name.begin(), c.name.end());
        if (handle) {
            EXPECT_EQ(Mbus_ComIsOpen(handle), 1);
            EXPECT_EQ(Mbus_TcpIsOpen(handle), 0);
            EXPECT_EQ(Mbus_ComClose(handle), 0);
        }
    }
    EXPECT_EQ(Mbus_ComOpen(nullptr), nullptr);
}

TEST_F(SerialPorts, APortIsHeldExclusively)
{
    comDir_.Link(1, port1_.SlavePath());
    comDir_.Link(2, port1_.SlavePath());
    ConnectionHandle* first = Mbus_ComOpen(L"COM1");
    ASSERT_NE(first, nullptr);
    // A second open fails both under the same name and under COM2, which links to the same
    // pseudo-terminal. The hold follows the device, not the name.
    EXPECT_EQ(Mbus_ComOpen(L"COM1"), nullptr);
    EXPECT_EQ(Mbus_ComOpen(L"COM2"), nullptr);  // the same device by another name
    EXPECT_EQ(Mbus_ComClose(first), 0);
    // Closing releases the hold, so the port opens again.
    ConnectionHandle* again = Mbus_ComOpen(L"COM1");
    EXPECT_NE(again, nullptr);
    Mbus_ComClose(again);
}

TEST_F(SerialPorts, AvailableListHasPresentAndHeldPorts)
{
    PtyResponder port3(Silent), port4(Silent);
    comDir_.Link(1, port1_.SlavePath());
    comDir_.Link(2, comDir_.Path() + "/gone");
    comDir_.Link(3, port3.SlavePath());
    comDir_.Link(4, port4.SlavePath());
    // COM4 is held during all the list calls below.
    ConnectionHandle* held = Mbus_ComOpen(L"COM4");
    ASSERT_NE(held, nullptr);

    uint8_t list[8] = {};
    // With room for two entries the list stops at two: COM1 and COM3 in ascending order, with the
    // dangling COM2 left out and the slot after them untouched.
    EXPECT_EQ(Mbus_ComAvailableList(list, 2), 2);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 3);
    EXPECT_EQ(list[2], 0);
    // With room for eight, the held COM4 is listed too, so being held does not hide a present
    // port.
    EXPECT_EQ(Mbus_ComAvailableList(list, 8), 3);
    EXPECT_EQ(list[2], 4);
    // A zero size or a null list yields 0 entries.
    EXPECT_EQ(Mbus_ComAvailableList(list, 0), 0);
    EXPECT_EQ(Mbus_ComAvailableList(nullptr, 8), 0);
    Mbus_ComClose(held);
}

TEST_F(SerialPorts, LineSettingsReachTheDevice)
{
    comDir_.Link(1, port1_.SlavePath());
    ConnectionHandle* handle = Mbus_ComOpen(L"COM1");
    ASSERT_NE(handle, nullptr);
    const uint32_t rates[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
    // There is one pass per speed index from 0 to 11. Parity cycles through 0, 1 and 2, while data
    // bits and stop bits alternate. For example, index 5 asks for 19200 baud, 8 data bits, even
    // parity and one stop bit.
    for (int32_t speed = 0; speed < 12; ++speed) {
        const auto parity = static_cast<MBUS_COM_PARITY>(speed % 3);
        const auto bits = static_cast<MBUS_COM_BITS>(speed % 2);
        const auto stop = static_cast<MBUS_COM_STOP>((speed / 2) % 2);
        ASSERT_EQ(Mbus_ComSetup(handle, static_cast<MBUS_COM_SPEED>(speed), bits, parity, stop), 0) << speed;
        termios2 tio{};
        // The settings are read through the responder's own slave descriptor. TCGETS2 gives the
        // speeds as plain numbers, so rates with no standard B-constant, such as 14400, can still
        // be compared exactly.
        ASSERT_EQ(::ioctl(port1_.SlaveFd(), TCGETS2, &tio), 0);
        // A pseudo-terminal always reports 8 data bits without parity, so of the
        // character format only the stop bits can be seen here.
        EXPECT_EQ(tio.c_ospeed, rates[speed]);
        EXPECT_EQ(tio.c_ispeed, rates[speed]);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, stop == MBUS_COM_STOP_2);
        // Canonical mode and echo must be off whatever settings were chosen, so the line stays
        // raw.
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    }

    struct BadSetup
    {
        int32_t speed, bits, parity, stop;
    };
    // Each bad case puts one value just out of range and keeps the rest valid: speed 12 and -1,
    // bits 2 and -1, parity 3, stop 2.
    const BadSetup bad[] = {{12, 1, 0, 0}, {-1, 1, 0, 0}, {3, 2, 0, 0}, {3, 1, 3, 0}, {3, 1, 0, 2}, {3, -1, 0, 0}};
    for (const BadSetup& b : bad) {
        EXPECT_EQ(Mbus_ComSetup(handle, static_cast<MBUS_COM_SPEED>(b.speed), static_cast<MBUS_COM_BITS>(b.bits),
                                static_cast<MBUS_COM_PARITY>(b.parity), static_cast<MBUS_COM_STOP>(b.stop)),
                  MBUS_E_SETUP)
            << b.speed << " " << b.bits << " " << b.parity << " " << b.stop;
    }
    Mbus_ComClose(handle);
}

TEST(MissingHandle, EveryFunctionAnswersWithACode)
{
    uint16_t values[4] = {};
    uint32_t code = 0;
    MBUS_PROTOCOL protocol{};
    // With no handle, every call returns a code instead of acting. Most give MBUS_E_FAILED, while
    // SetProtocol and GetDeviceError give 0.
    EXPECT_EQ(Mbus_ComSetup(nullptr, MBUS_COM_SPEED_9600, MBUS_COM_BITS_8, MBUS_COM_PARITY_NONE, MBUS_COM_STOP_1),
              MBUS_E_FAILED);
    EXPECT_EQ(Mbus_ComIsOpen(nullptr), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_TcpIsOpen(nullptr), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_ComClose(nullptr), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_TcpClose(nullptr), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_SetProtocol(nullptr, MBUS_PROTOCOL_ASCII), 0);
    EXPECT_EQ(Mbus_GetProtocol(nullptr, &protocol), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_Read03(nullptr, 1, 0, 2, values, 4, 10, 1), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_Write06(nullptr, 1, 0, 2, 10, 1), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_MultiWrite06(nullptr, 1, 0, 2, values, 10, 1), MBUS_E_FAILED);
    EXPECT_EQ(Mbus_GetDeviceError(nullptr, &code), 0);
}

TEST(DisplayNames, ValuesAndUnknown)
{
    struct NameCase
    {
        const wchar_t* (*function)(int32_t);
        int32_t value;
        const wchar_t* name;
    };
    // Each lambda casts a plain integer back to its enum, so one table covers all five name
    // functions, including values outside each enum.
    auto protocol = [](int32_t v) { return Mbus_ProtocolToName(static_cast<MBUS_PROTOCOL>(v)); };
    auto speed = [](int32_t v) { return Mbus_SpeedToName(static_cast<MBUS_COM_SPEED>(v)); };
    auto bits = [](int32_t v) { return Mbus_BitsToName(static_cast<MBUS_COM_BITS>(v)); };
    auto parity = [](int32_t v) { return Mbus_ParityToName(static_cast<MBUS_COM_PARITY>(v)); };
    auto stop = [](int32_t v) { return Mbus_StopToName(static_cast<MBUS_COM_STOP>(v)); };
    // Values out of range on either side, such as speed 12 and -1, must all read Unknown.
    const NameCase cases[] = {
        {protocol, 0, L"RTU"},   {protocol, 1, L"ASCII"}, {protocol, 2, L"Unknown"}, {speed, 0, L"1200"},
        {speed, 4, L"14400"},    {speed, 7, L"56000"},    {speed, 11, L"256000"},    {speed, 12, L"Unknown"},
        {speed, -1, L"Unknown"}, {bits, 0, L"7"},         {bits, 1, L"8"},           {bits, 2, L"Unknown"},
        {parity, 0, L"N"},       {parity, 1, L"O"},       {parity, 2, L"E"},         {parity, -1, L"Unknown"},
        {stop, 0, L"1"},         {stop, 1, L"2"},         {stop, 2, L"Unknown"},
    };
    for (const NameCase& c : cases)
        EXPECT_STREQ(c.function(c.value), c.name) << c.value;
}

}  // namespace
}  // namespace mbus_test
