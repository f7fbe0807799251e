/*
 * Tests DeviceCommands against a simulated device reached through an OnlineLink fixture. Each test
 * checks a command's return value and the exact Modbus requests it causes, with the worker's
 * polling filtered out. Parameterized suites cover three cases: the write each command sends on an
 * unprotected device, the eight entry-register writes of an unlock on a protected device, and a
 * command's outcome after a right, wrong or missing password followed by a relock. Further tests
 * check that a device exception fails the command and leaves its code readable, that nothing is
 * sent without a connection, and that an unreadable protection register counts as protected.
 */
#include "OnlineLink.h"

#include "link/DeviceCommands.h"
#include "modbus/mbus.h"

#include <gtest/gtest.h>

using namespace linktest;
using namespace std::chrono_literals;
using tk3x0sim::RecordedRequest;

namespace {

using Requests = std::vector<RecordedRequest>;

// Marks the simulated device as password-protected: the password's bytes go one per register from
// 117 on, with 116 set to 1 after them.
void Protect(tk3x0sim::Device& device, const std::string& password)
{
    // All eight registers are written, so a shorter password is padded with zeros and a longer one
    // is cut. For example, "abc" gives 'a', 'b', 'c' and then five zeros.
    for (uint16_t k = 0; k < 8; ++k)
        device.SetRegister(117 + k, k < password.size() ? uint8_t(password[k]) : 0);
    device.SetRegister(116, 1);
}

// One case of the unprotected-device suite. It holds a name for the test and its printout, a call
// that runs one command and returns its result, and the requests that call must cause.
struct CommandCase
{
    const char* name;
    std::function<int(DeviceCommands&)> run;
    Requests expected;
};

// Lets gtest print a case by its name alone, as the std::function member has no printable form.
void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandOnUnprotectedDevice : public testing::TestWithParam<CommandCase>
{};

// CommandRequests keeps only writes and reads of register 116, so the listed requests must match
// exactly even while the worker polls in between.
TEST_P(CommandOnUnprotectedDevice, SendsItsCodeAndSucceedsOnTheEcho)
{
    OnlineLink f;
    ASSERT_TRUE(f.Connect());
    DeviceCommands commands(f.link, f.settings);
    EXPECT_EQ(GetParam().run(commands), 1);
    EXPECT_EQ(f.CommandRequests(), GetParam().expected);
}

// Here SwitchRelay takes any non-zero argument as on, so -7 sends the same write as 1.
// PresetCounter writes the high word to register 4 before the low word to register 5, so 65536
// gives 1 then 0. UnlockDevice only reads register 116 and writes no password. IsPasswordRequired
// returns 0, which "1 minus" turns into the 1 the suite expects.
INSTANTIATE_TEST_SUITE_P(
    Codes, CommandOnUnprotectedDevice,
    testing::Values(
        CommandCase{"RelayOn", [](DeviceCommands& c) { return c.SwitchRelay(1); }, {Write(50, 0x37B6)}},
        CommandCase{"RelayOnAnyNonZero", [](DeviceCommands& c) { return c.SwitchRelay(-7); }, {Write(50, 0x37B6)}},
        CommandCase{"RelayOff", [](DeviceCommands& c) { return c.SwitchRelay(0); }, {Write(50, 0x37B7)}},
        CommandCase{"RelayPulse", [](DeviceCommands& c) { return c.PulseRelay(); }, {Write(50, 0x37B8)}},
        CommandCase{"Reboot", [](DeviceCommands& c) { return c.RebootDevice(); }, {Write(50, 0xA4F4)}},
        CommandCase{"ResetSettings", [](DeviceCommands& c) { return c.ResetDeviceSettings(); }, {Write(50, 0xA2C8)}},
        CommandCase{"ResetCounter", [](DeviceCommands& c) { return c.ResetCounter(); }, {Write(50, 0xF225)}},
        CommandCase{
            "Preset65536", [](DeviceCommands& c) { return c.PresetCounter(65536); }, {Write(4, 1), Write(5, 0)}},
        CommandCase{"PresetLargest",
                    [](DeviceCommands& c) { return c.PresetCounter(0xFFFFFFFF); },
                    {Write(4, 0xFFFF), Write(5, 0xFFFF)}},
        CommandCase{
            "UnlockSendsNoPassword", [](DeviceCommands& c) { return c.UnlockDevice("secret"); }, {Read(116, 1)}},
        CommandCase{"UnlockWithEmptyText", [](DeviceCommands& c) { return c.UnlockDevice(""); }, {Read(116, 1)}},
        CommandCase{
            "NoPasswordRequired", [](DeviceCommands& c) { return 1 - c.IsPasswordRequired(); }, {Read(116, 1)}}),
    [](const auto& param) { return std::string(param.param.name); });

// Checks that commands reach the worker's live record and not only the registers. After the relay
// is switched on, the status bit this test watches must show within two seconds, and a preset must
// appear both in registers 4 and 5 and in the live counter.
TEST(DeviceCommands, ActOnTheDevice)
{
    OnlineLink f;
    ASSERT_TRUE(f.Connect());
    DeviceCommands commands(f.link, f.settings);

    ASSERT_EQ(commands.SwitchRelay(1), 1);
    EXPECT_TRUE(WaitUntil([&] { return (f.link.linkState->Snapshot().statusBits & 0x80000) != 0; }, 2s))
        << "the relay bit of the live state did not follow";
    ASSERT_EQ(commands.PresetCounter(70000), 1);
    // 70000 is 0x11170, so register 4 holds 1 and register 5 holds 0x1170; shifting the high word
    // by 16 and or-ing in the low word rebuilds 70000.
    EXPECT_EQ(uint32_t(f.device.Device().ReadRegister(4)) << 16 | f.device.Device().ReadRegister(5), 70000u);
    EXPECT_TRUE(WaitUntil([&] { return f.link.linkState->Snapshot().counter == 70000; }, 2s));
}

// The text handed to UnlockDevice and the eight values expected in entry registers 51 to 58.
struct PasswordCase
{
    const char* name;
    QString text;
    std::array<uint16_t, 8> entry;
};

void PrintTo(const PasswordCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnlockOfProtectedDevice : public testing::TestWithParam<PasswordCase>
{};

// IsPasswordRequired must first report protection, then the request log is cleared. That way only
// the unlock is compared: one read of 116, then one write per entry register from 51 to 58, in
// order.
TEST_P(UnlockOfProtectedDevice, WritesOneCharacterPerEntryRegister)
{
    OnlineLink f;
    Protect(f.device.Device(), "abc");
    ASSERT_TRUE(f.Connect());
    DeviceCommands commands(f.link, f.settings);
    EXPECT_EQ(commands.IsPasswordRequired(), 1);
    f.device.Device().Requests().Clear();

    EXPECT_EQ(commands.UnlockDevice(GetParam().text), 1);
    Requests expected{Read(116, 1)};
    for (uint16_t k = 0; k < 8; ++k)
        expected.push_back(Write(51 + k, GetParam().entry[k]));
    EXPECT_EQ(f.CommandRequests(), expected);
}

// Every case expects all eight registers written: text past eight characters is dropped, and an
// empty text writes eight zeros.
INSTANTIATE_TEST_SUITE_P(Texts, UnlockOfProtectedDevice,
                         testing::Values(PasswordCase{"ThreeCharacters", "abc", {'a', 'b', 'c', 0, 0, 0, 0, 0}},
                                         PasswordCase{
                                             "TenCutToEight", "abcdefghij", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
                                         PasswordCase{"EmptyLocks", "", {0, 0, 0, 0, 0, 0, 0, 0}},
                                         // bytes from 0x80 on are sign-extended; a character the
                                         // device cannot hold goes as '?'
                                         PasswordCase{"HighBytes",
                                                      QString::fromUtf8("\xC3\xA9\xC3\xBF"
                                                                        "1\xE2\x82\xAC"),
                                                      {0xFFE9, 0xFFFF, '1', '?', 0, 0, 0, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The password to unlock with, the result ResetCounter must then give, and the device exception
// code read afterwards (0 when the command was accepted).
struct ProtectedCase
{
    const char* name;
    QString password;
    int commandResult;
    uint32_t exception;
};

void PrintTo(const ProtectedCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommandOnProtectedDevice : public testing::TestWithParam<ProtectedCase>
{};

// UnlockDevice returns 1 whatever the password, since it only writes the entry registers. A wrong
// or missing password shows only when ResetCounter then fails with exception 1. Unlocking with an
// empty text afterwards must lock the device again, so a second ResetCounter fails even after the
// right password.
TEST_P(CommandOnProtectedDevice, RunsOnlyWithTheRightPasswordAndRelocks)
{
    OnlineLink f;
    Protect(f.device.Device(), "k3y");
    ASSERT_TRUE(f.Connect());
    DeviceCommands commands(f.link, f.settings);

    EXPECT_EQ(commands.UnlockDevice(GetParam().password), 1);
    EXPECT_EQ(commands.ResetCounter(), GetParam().commandResult);
    uint32_t exception = 0;
    // The device error is read through UseConnection, which hands the live connection handle to
    // the callback; exception starts at 0 so an accepted command expects 0.
    f.link.linkState->UseConnection([&](ConnectionHandle* h) { return Mbus_GetDeviceError(h, &exception); });
    EXPECT_EQ(exception, GetParam().exception);

    EXPECT_EQ(commands.UnlockDevice(""), 1);
    EXPECT_TRUE(f.device.Device().Locked());
    EXPECT_EQ(commands.ResetCounter(), 0) << "the device accepts commands after the relock";
}

INSTANTIATE_TEST_SUITE_P(Passwords, CommandOnProtectedDevice,
                         testing::Values(ProtectedCase{"Right", "k3y", 1, 0}, ProtectedCase{"Wrong", "k3z", 0, 1},
                                         ProtectedCase{"Missing", "", 0, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

// The fault makes the simulator answer any request to register 50 with exception 4. SwitchRelay
// writes register 50, so it must return 0 and leave 4 as the connection's device error.
TEST(DeviceCommands, ExceptionReplyFailsAndLeavesItsCode)
{
    OnlineLink f;
    ASSERT_TRUE(f.Connect());
    tk3x0sim::FaultSettings faults;
    faults.exceptions[50] = 4;
    f.device.Device().SetFaults(faults);
    DeviceCommands commands(f.link, f.settings);
    EXPECT_EQ(commands.SwitchRelay(1), 0);
    uint32_t exception = 0;
    f.link.linkState->UseConnection([&](ConnectionHandle* h) { return Mbus_GetDeviceError(h, &exception); });
    EXPECT_EQ(exception, 4u);
}

// Every command must return 0 and send nothing, both before the first connect and after a
// disconnect. IsPasswordRequired returns 1 then, the same answer as for an unreadable register.
TEST(DeviceCommands, NothingIsSentWithoutAConnection)
{
    OnlineLink f;
    ASSERT_TRUE(f.device.Started());
    DeviceCommands commands(f.link, f.settings);
    auto everything = [&] {
        EXPECT_EQ(commands.IsPasswordRequired(), 1);
        EXPECT_EQ(commands.UnlockDevice("abc"), 0);
        EXPECT_EQ(commands.UnlockDevice(""), 0);
        EXPECT_EQ(commands.SwitchRelay(1), 0);
        EXPECT_EQ(commands.PulseRelay(), 0);
        EXPECT_EQ(commands.RebootDevice(), 0);
        EXPECT_EQ(commands.ResetDeviceSettings(), 0);
        EXPECT_EQ(commands.ResetCounter(), 0);
        EXPECT_EQ(commands.PresetCounter(5), 0);
    };
    everything();  // never connected
    ASSERT_TRUE(f.Connect());
    f.link.DisconnectDevice();
    // Clearing here drops the polling of the connected spell, so the final check sees only what
    // the commands sent.
    f.device.Device().Requests().Clear();
    everything();  // disconnected again
    EXPECT_TRUE(f.device.Requests().empty());
}

// Register 116 answers with exception 2, so IsPasswordRequired reports protection and UnlockDevice
// still writes the password. The expected writes are 'a', 'b' and six zeros to 51 through 58. Only
// function-6 writes are compared, leaving out the reads of the failing 116.
TEST(DeviceCommands, UnreadableProtectionCountsAsProtected)
{
    OnlineLink f;
    ASSERT_TRUE(f.Connect());
    tk3x0sim::FaultSettings faults;
    faults.exceptions[116] = 2;
    f.device.Device().SetFaults(faults);
    DeviceCommands commands(f.link, f.settings);
    EXPECT_EQ(commands.IsPasswordRequired(), 1);
    f.device.Device().Requests().Clear();
    EXPECT_EQ(commands.UnlockDevice("ab"), 1);
    Requests writes;
    for (const auto& r : f.CommandRequests())
        if (r.function == 6)
            writes.push_back(r);
    EXPECT_EQ(writes, (Requests{Write(51, 'a'), Write(52, 'b'), Write(53, 0), Write(54, 0), Write(55, 0), Write(56, 0),
                                Write(57, 0), Write(58, 0)}));
}

}  // namespace
