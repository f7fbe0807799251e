/*
 * Exercises the simulated device through DeviceHarness, which turns each Read into a function 3
 * PDU and each Write into a function 6 PDU, hands it to Device::Process and decodes the reply. The
 * device's clock is a counter that only Advance and SetTime move, so pulse, counting and reboot
 * timings are checked to the millisecond without real waiting. Most cases build a fresh harness,
 * so configuration, password entry, relay and unsaved changes only carry over within one case, or
 * across harnesses through a state file. Case tables run many model, register and value
 * combinations through one loop and stream the inputs into each failure message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/tools/DeviceHarness.h"
#include "tests/tools/TempDir.h"

namespace tk3x0sim::test {
namespace {

// Short names for the two model ids, passed to the harness and expected back in register 0.
constexpr uint16_t k310 = ConfigTable::kTk310;
constexpr uint16_t k320 = ConfigTable::kTk320;

// Codes for command register 50. Only these exact 16-bit values act; other values written there
// get exception 3.
constexpr uint16_t kRelayOn = 0x37B6;
constexpr uint16_t kRelayOff = 0x37B7;
constexpr uint16_t kRelayPulse = 0x37B8;
constexpr uint16_t kReboot = 0xA4F4;
constexpr uint16_t kFactoryReset = 0xA2C8;
constexpr uint16_t kCounterReset = 0xF225;
constexpr uint16_t kSave = 0x472C;

// Bit masks for the 32-bit status that Status() builds from register 2 (high word) and register 3
// (low word). For example, bit 19 is bit 3 of register 2, a value of 0x0008 there. kThresholdBits
// spans bits 20 to 27, one bit per threshold condition in the live-values table.
constexpr uint32_t kRelayBit = 1u << 19;
constexpr uint32_t kIo2Bit = 1u << 18;
constexpr uint32_t kThresholdBits = 0x0FF00000;

// Gives a negative setting its two's complement register value: Word(-500) is 65036, which is
// 0xFE0C.
uint16_t Word(int v)
{
    return static_cast<uint16_t>(v);
}

// Registers 0 and 1 are read in one two-register request and return exactly the model and version
// the harness was built with.
TEST(DeviceIdentification, ModelAndVersionAtRegistersZeroAndOne)
{
    for (const auto& [model, version] : {std::pair<uint16_t, uint16_t>{k310, 18}, {k320, 21}}) {
        DeviceHarness h(model, version);
        EXPECT_EQ(h.Read(0, 2).values, (std::vector<uint16_t>{model, version}));
    }
}

// Model id 30 is not in ConfigTable, so the constructor throws before any device exists.
TEST(DeviceIdentification, UnknownModelIsRefused)
{
    DeviceOptions options;
    options.modelId = 30;
    EXPECT_THROW(Device{options}, std::invalid_argument);
}

// Factory values depend on the model: register 104, for example, starts at 25 on one model and at
// 250 on the other.
TEST(DeviceConfiguration, StartsWithTheFactoryValuesOfItsModel)
{
    struct Case
    {
        uint16_t model, address, value;
    };
    const Case cases[] = {
        {k310, 100, 0},  {k310, 104, 25}, {k310, 107, 100},  {k310, 108, 8000}, {k310, 111, 3},
        {k310, 113, 3},  {k310, 116, 0},  {k310, 132, 1000}, {k320, 100, 1},    {k320, 104, 250},
        {k320, 107, 10}, {k320, 113, 0},  {k320, 150, 0},    {k320, 154, 1000}, {k320, 156, 1000},
    };
    for (const auto& c : cases) {
        DeviceHarness h(c.model);
        EXPECT_EQ(h.Value(c.address), c.value) << "model " << c.model << " register " << c.address;
    }
    // On both models the password registers 117 to 124 start as "zetra" padded with zeros. The
    // password tests below open the device with this text.
    for (const uint16_t model : {k310, k320}) {
        DeviceHarness h(model);
        EXPECT_EQ(h.Read(117, 8).values, (std::vector<uint16_t>{'z', 'e', 't', 'r', 'a', 0, 0, 0}));
    }
}

// A read is refused with exception 2 when any register in the block is missing. For example, 16
// with count 3 reaches 18, and 65535 with count 2 runs past the address space. Exception 3 is for
// a count of 0 or above 125. The count is checked first: 100 with count 126 would also cover the
// missing 125, yet it gets 3.
TEST(DeviceRegisters, ReadsOfRegistersTheModelLacksOrBadCountsAreExceptions)
{
    struct Case
    {
        uint16_t model, address, count;
        uint8_t exception;
    };
    const Case cases[] = {
        // the blocks a master polls
        {k310, 0, 2, 0},
        {k310, 2, 6, 0},
        {k310, 11, 4, 0},
        {k310, 16, 1, 0},
        {k310, 100, 4, 0},
        {k310, 130, 1, 0},
        {k320, 2, 5, 0},
        {k320, 11, 2, 0},
        {k320, 16, 2, 0},
        {k320, 150, 1, 0},
        {k310, 50, 9, 0},
        {k310, 100, 25, 0},
        // registers it does not have
        {k310, 18, 1, 2},
        {k310, 16, 3, 2},
        {k310, 49, 1, 2},
        {k310, 59, 1, 2},
        {k310, 125, 1, 2},
        {k310, 135, 1, 2},
        {k310, 150, 1, 2},
        {k320, 114, 1, 2},
        {k320, 115, 1, 2},
        {k320, 149, 1, 2},
        {k320, 157, 1, 2},
        {k310, 65535, 2, 2},
        // counts no device serves
        {k310, 0, 0, 3},
        {k310, 100, 126, 3},
    };
    for (const auto& c : cases) {
        DeviceHarness h(c.model);
        const auto result = h.Read(c.address, c.count);
        EXPECT_EQ(result.exception, c.exception) << "model " << c.model << " read " << c.address << "+" << c.count;
        // The number of values is only meaningful for a normal reply. An exception reply leaves
        // values empty.
        if (c.exception == 0) {
            EXPECT_EQ(result.values.size(), c.count);
        }
    }
}

// Limits are per model and per register. On the first model, signed register 104 takes -500 to
// 2500 and register 108 takes 1 to 65534. Register 117 takes 0xFF80, a sign-extended byte, but
// refuses 0x0100. Exception 2 marks registers that cannot be written at all.
TEST(DeviceRegisters, WritesAreCheckedAgainstTheLimitsOfTheModel)
{
    struct Case
    {
        uint16_t model, address, value;
        int exception;
    };
    const Case cases[] = {
        {k310, 104, 2500, 0},
        {k310, 104, 2501, 3},
        {k310, 104, Word(-500), 0},
        {k310, 104, Word(-501), 3},
        {k310, 102, Word(-99), 0},
        {k310, 102, 100, 3},
        {k310, 108, 65534, 0},
        {k310, 108, 65535, 3},
        {k310, 108, 0, 3},
        {k310, 107, 250, 0},
        {k310, 107, 251, 3},
        {k310, 100, 8, 0},
        {k310, 100, 9, 3},
        {k310, 110, 127, 0},
        {k310, 110, 128, 3},
        {k320, 100, 7, 3},
        {k320, 100, 11, 0},
        {k320, 104, Word(-32767), 0},
        {k320, 150, 6, 0},
        {k320, 150, 7, 3},
        {k320, 155, 2001, 3},
        {k310, 117, 0xFF80, 0},
        {k310, 117, 0x0100, 3},
        {k310, 116, 2, 3},
        // registers without a write
        {k310, 150, 0, 2},
        {k320, 114, 0, 2},
        {k310, 6, 0, 2},
        {k310, 0, 28, 2},
        {k310, 17, 0, 2},
        {k310, 200, 0, 2},
    };
    for (const auto& c : cases) {
        DeviceHarness h(c.model);
        // ReadRegister reads the device directly, outside the protocol. This shows that a refused
        // write leaves the old value in place.
        const uint16_t before = h.device->ReadRegister(c.address);
        EXPECT_EQ(h.Write(c.address, c.value), c.exception)
            << "model " << c.model << " register " << c.address << " value " << c.value;
        // Only registers from 100 up are read back. Lower ones hold live values or take commands,
        // so their read-back is not the written value.
        if (c.address >= 100) {
            EXPECT_EQ(h.device->ReadRegister(c.address), c.exception == 0 ? c.value : before) << c.address;
        }
    }
}

// After Protect, writes to configuration (104), the command register (50), the counter preset (4)
// and the protection switch (116) all get exception 1. Reads still work.
TEST(DevicePassword, ProtectionGatesConfigurationCommandsAndPreset)
{
    DeviceHarness h;
    ASSERT_TRUE(h.Protect());
    EXPECT_EQ(h.Write(104, 30), 1);
    EXPECT_EQ(h.Write(50, kRelayOn), 1);
    EXPECT_EQ(h.Write(4, 0), 1);
    EXPECT_EQ(h.Write(116, 0), 1);
    EXPECT_EQ(h.Value(104), 25) << "reads stay open";

    // The entry is written to registers 51 to 58. A mismatch leaves the device locked, and the
    // matching text opens it.
    h.WriteText(51, "zetrb");
    EXPECT_EQ(h.Write(104, 30), 1) << "a wrong password keeps it locked";

    h.WriteText(51, "zetra");
    EXPECT_EQ(h.Write(104, 30), 0);
    EXPECT_EQ(h.Write(50, kRelayOn), 0);
    EXPECT_EQ(h.Write(4, 0), 0);

    h.WriteText(51, "");
    EXPECT_EQ(h.Write(104, 31), 1) << "eight zeros lock it again";
    // The entry registers read back as zeros whatever was written, so the password cannot be read
    // out of them.
    EXPECT_EQ(h.Read(51, 8).values, std::vector<uint16_t>(8, 0)) << "the entry is not readable";
}

// With refusing switched on, only the write of register 58, which completes the entry, is judged.
// The first seven writes are always echoed. An all-zero entry is a relock, so it is echoed and
// leaves the device locked. With refusing off, a wrong entry is echoed but still opens nothing.
TEST(DevicePassword, ARefusingDeviceTurnsAWrongEntryAwayAtItsLastRegister)
{
    const struct
    {
        const char* entry;
        bool refuse;
        int lastWrite;  // what the write of register 58 gets
        bool locked;
    } cases[] = {
        {"zetrb", true, 3, true},  {"zetra", true, 0, false}, {"", true, 0, true},
        {"zetrb", false, 0, true}, {"zet", true, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.entry << "\", refusing " << c.refuse);
        DeviceHarness h;
        ASSERT_TRUE(h.Protect());
        h.device->SetRefuseWrongPassword(c.refuse);
        const std::string entry = c.entry;
        // Only registers 51 to 57 are written here, so that the write of 58 can be checked on its
        // own against lastWrite.
        for (uint16_t k = 0; k < 7; ++k)
            EXPECT_EQ(h.Write(51 + k, k < entry.size() ? static_cast<uint8_t>(entry[k]) : 0), 0)
                << "register " << 51 + k;
        EXPECT_EQ(h.Write(58, 0), c.lastWrite);
        EXPECT_EQ(h.device->Locked(), c.locked);
    }
    // A wrong entry after the right one locks the device again, and a second
    // try of the refused write is refused as well.
    DeviceHarness h;
    ASSERT_TRUE(h.Protect());
    h.device->SetRefuseWrongPassword(true);
    h.WriteText(51, "zetra");
    h.WriteText(51, "zetrb");
    EXPECT_TRUE(h.device->Locked());
    EXPECT_EQ(h.Write(58, 0), 3);
}

TEST(DevicePassword, ChangingThePasswordCharacterByCharacterKeepsTheDeviceOpen)
{
    DeviceHarness h;
    ASSERT_TRUE(h.Protect());
    // Opens the device with the factory password before changing it.
    h.WriteText(51, "zetra");
    // The new text goes to the password and, character by character, to the entry.
    const std::string next = "abc";
    // After each write to 117+k, the stored password briefly differs from the entry, yet every
    // write is accepted. The session stays open until the entry is written again.
    for (uint16_t k = 0; k < 8; ++k) {
        const uint16_t c = k < next.size() ? static_cast<uint8_t>(next[k]) : 0;
        EXPECT_EQ(h.Write(117 + k, c), 0) << "character " << k;
        EXPECT_EQ(h.Write(51 + k, c), 0);
    }
    EXPECT_FALSE(h.device->Locked());
    EXPECT_EQ(h.Read(117, 8).values, (std::vector<uint16_t>{'a', 'b', 'c', 0, 0, 0, 0, 0}));

    // A relock followed by the old password keeps the device locked. Only the new text opens it.
    h.WriteText(51, "");
    h.WriteText(51, "zetra");
    EXPECT_TRUE(h.device->Locked());
    h.WriteText(51, "abc");
    EXPECT_FALSE(h.device->Locked());
}

TEST(DevicePassword, SignExtendedCharactersMatchTheirBytes)
{
    DeviceHarness h;
    ASSERT_EQ(h.Write(117, 0xFFE9), 0);  // a byte 0xE9 widened as a signed number
    ASSERT_TRUE(h.Protect());
    // The entry carries the plain byte 0xE9 while the stored password holds 0xFFE9. The device
    // compares them as bytes, so they match.
    for (uint16_t k = 0; k < 8; ++k)
        h.Write(51 + k, std::vector<uint16_t>{0xE9, 'e', 't', 'r', 'a', 0, 0, 0}[k]);
    EXPECT_FALSE(h.device->Locked());
}

// Switching protection on or off over the wire, as the program's parameter
// write does it: the session that makes the change goes on writing (the new
// password, the save); the change locks or opens from the next session, and a
// reboot keeps only what was saved.
TEST(DevicePassword, ProtectionChangesTakeHoldInTheNextSession)
{
    // Sets how the session ends. None keeps writing in the same session. Relock writes eight
    // zeros. Reboot sends the reboot command and waits the 1500 ms the harness sets as reboot
    // time.
    enum class End { None, Relock, Reboot };
    const struct
    {
        const char* name;
        bool protectedBefore;
        bool save;
        End end;
        bool locked;
        uint16_t protection;   // register 116 afterwards
        const char* password;  // in registers 117-124 afterwards
    } cases[] = {
        {"on, session goes on", false, false, End::None, false, 1, "secret1"},
        {"on, saved, relocked", false, true, End::Relock, true, 1, "secret1"},
        {"on, unsaved, relocked", false, false, End::Relock, true, 1, "secret1"},
        {"on, saved, rebooted", false, true, End::Reboot, true, 1, "secret1"},
        {"on, unsaved, rebooted", false, false, End::Reboot, false, 0, "zetra"},
        {"off, session goes on", true, false, End::None, false, 0, "zetra"},
        {"off, saved, relocked", true, true, End::Relock, false, 0, "zetra"},
        {"off, unsaved, rebooted", true, false, End::Reboot, true, 1, "zetra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceHarness h;
        // Protection is saved while the entry is open, so the reboot case comes back protected.
        // For example, "off, unsaved, rebooted" ends locked with protection 1.
        if (c.protectedBefore) {
            ASSERT_TRUE(h.Protect());
            h.WriteText(51, "zetra");
            ASSERT_EQ(h.Write(50, kSave), 0);
        }
        // Allowed because the device is either unprotected or open with "zetra".
        ASSERT_EQ(h.Write(116, c.protectedBefore ? 0 : 1), 0);
        // Switching on also sets "secret1" in the same session. The entry is written character by
        // character after each password register, so the session stays open.
        if (!c.protectedBefore) {
            const std::string next = "secret1";
            for (uint16_t k = 0; k < 8; ++k) {
                const uint16_t ch = k < next.size() ? static_cast<uint8_t>(next[k]) : 0;
                ASSERT_EQ(h.Write(117 + k, ch), 0) << "character " << k;
                ASSERT_EQ(h.Write(51 + k, ch), 0);
            }
        }
        // Succeeds in every case, which shows the change does not lock the session that made it.
        EXPECT_EQ(h.Write(104, 30), 0) << "the session that made the change";
        if (c.save) {
            ASSERT_EQ(h.Write(50, kSave), 0);
        }
        if (c.end == End::Relock)
            h.WriteText(51, "");
        if (c.end == End::Reboot) {
            ASSERT_EQ(h.Write(50, kReboot), 0);
            // 1500 ms is exactly the reboot time, so the device answers again before the checks.
            h.Advance(1500);
        }

        EXPECT_EQ(h.device->Locked(), c.locked);
        EXPECT_EQ(h.Value(116), c.protection);
        // The expected password registers: the characters of the text, then zeros up to eight.
        std::vector<uint16_t> stored(8, 0);
        for (std::size_t k = 0; c.password[k] != 0; ++k)
            stored[k] = static_cast<uint8_t>(c.password[k]);
        EXPECT_EQ(h.Read(117, 8).values, stored);
        // A locked device must refuse the other candidate text and open only with its own
        // password.
        if (c.locked) {
            EXPECT_EQ(h.Write(104, 31), 1);
            h.WriteText(51, std::string(c.password) == "zetra" ? "secret1" : "zetra");
            EXPECT_EQ(h.Write(104, 31), 1) << "the other password";
            h.WriteText(51, c.password);
            EXPECT_EQ(h.Write(104, 31), 0) << "its own password";
        }
    }
}

TEST(DeviceCommands, RelayFollowsItsCodesAndRefusesOthers)
{
    struct Step
    {
        uint16_t code;
        int exception;
        bool relay;
    };
    // 0x5438 and 0x8B24 are the low halves of the decimal numbers 87096 and
    // 35620 that are easily mistaken for the relay codes: the device refuses them.
    const Step steps[] = {{kRelayOn, 0, true}, {0x8B24, 3, true}, {kRelayOff, 0, false}, {0x5438, 3, false}};
    DeviceHarness h;
    for (const auto& s : steps) {
        EXPECT_EQ(h.Write(50, s.code), s.exception) << std::hex << s.code;
        EXPECT_EQ((h.Status() & kRelayBit) != 0, s.relay) << std::hex << s.code;
    }
}

// The pulse sets the relay bit, which is still set at 199 ms and clears when the clock reaches 200
// ms.
TEST(DeviceCommands, RelayPulseLasts200Milliseconds)
{
    DeviceHarness h;
    ASSERT_EQ(h.Write(50, kRelayPulse), 0);
    EXPECT_NE(h.Status() & kRelayBit, 0u);
    h.Advance(199);
    EXPECT_NE(h.Status() & kRelayBit, 0u);
    h.Advance(1);
    EXPECT_EQ(h.Status() & kRelayBit, 0u);
}

// With version 20, the second model refuses relay commands. The first model refuses the pulse at
// version 18 but accepts it at version 20, the harness default. Unknown codes and 0 are refused on
// any model.
TEST(DeviceCommands, CommandsTheDeviceCannotRunAreRefused)
{
    struct Case
    {
        uint16_t model, version, code;
    };
    const Case cases[] = {
        {k320, 20, kRelayOn}, {k320, 20, kRelayPulse}, {k310, 18, kRelayPulse}, {k310, 20, 0x1234}, {k310, 20, 0},
    };
    for (const auto& c : cases) {
        DeviceHarness h(c.model, c.version);
        EXPECT_EQ(h.Write(50, c.code), 3) << "model " << c.model << " version " << c.version << " code " << c.code;
    }
}

// The first model starts in mode 0, and the counter adds one for every 1000 ms of device time:
// 3000 ms gives 3. Mode 2 freezes it. Back in mode 0, another 2000 ms gives 5.
TEST(DeviceCounter, CountsPulsesOnlyInCountingModes)
{
    DeviceHarness h;
    EXPECT_EQ(h.Counter(), 0u);
    h.Advance(3000);
    EXPECT_EQ(h.Counter(), 3u);
    ASSERT_EQ(h.Write(100, 2), 0);  // voltage input: the counter rests
    h.Advance(5000);
    EXPECT_EQ(h.Counter(), 3u);
    ASSERT_EQ(h.Write(100, 0), 0);
    h.Advance(2000);
    EXPECT_EQ(h.Counter(), 5u);
}

// Mode 2 stops counting so the preset is read back unchanged. Register 4 is the high word and
// register 5 the low word, each written separately: 4=1 with 5=0 gives 65536. After a reset,
// writing only register 5 gives 7, and the next reset clears that too.
TEST(DeviceCounter, PresetThroughRegistersFourAndFiveAndReset)
{
    DeviceHarness h;
    ASSERT_EQ(h.Write(100, 2), 0);
    ASSERT_EQ(h.Write(4, 1), 0);
    ASSERT_EQ(h.Write(5, 0), 0);
    EXPECT_EQ(h.Counter(), 65536u);
    ASSERT_EQ(h.Write(4, 0x1234), 0);
    ASSERT_EQ(h.Write(5, 0x5678), 0);
    EXPECT_EQ(h.Counter(), 0x12345678u);
    ASSERT_EQ(h.Write(50, kCounterReset), 0);
    EXPECT_EQ(h.Counter(), 0u);
    ASSERT_EQ(h.Write(5, 7), 0);
    ASSERT_EQ(h.Write(50, kCounterReset), 0);
    EXPECT_EQ(h.Counter(), 0u);
}

// Each case writes the mode, register 101, the digital parameter in 103, and the upper and lower
// limits in 104 and 105. It then feeds the same value to both the measurement and the sensor. In
// mode 2, above the upper limit sets bit 20 and below the lower limit sets bit 21; mode 3 uses
// bits 22 and 23. Humidity with digital parameter 1 uses bits 26 and 27. Readings of 9999 and
// -9999 set no bit, and neither does counting mode 0.
TEST(DeviceLiveValues, ThresholdBitsFollowTheMeasurementOfTheMode)
{
    struct Case
    {
        uint16_t model;
        uint16_t mode;
        int16_t value;  // measured input, or the digital sensor's temperature
        int16_t humidity;
        uint16_t digitalParameter;
        int16_t upper, lower;
        uint32_t bits;
    };
    const Case cases[] = {
        {k310, 2, 600, 0, 0, 500, 100, 1u << 20},  {k310, 2, 50, 0, 0, 500, 100, 1u << 21},
        {k310, 2, 300, 0, 0, 500, 100, 0},         {k310, 3, 2100, 0, 0, 2000, 400, 1u << 22},
        {k310, 3, 300, 0, 0, 2000, 400, 1u << 23}, {k310, 4, 300, 0, 0, 250, 0, 1u << 24},
        {k310, 5, -100, 0, 0, 250, 0, 1u << 25},   {k310, 4, 9999, 0, 0, 250, 0, 0},
        {k310, 6, -9999, 0, 0, 250, 0, 0},         {k310, 0, 3000, 0, 0, 25, 0, 0},
        {k310, 8, 300, 45, 0, 250, 0, 1u << 24},   {k320, 11, 600, 0, 0, 500, 100, 1u << 20},
        {k320, 8, 200, 60, 1, 50, 20, 1u << 26},   {k320, 8, 200, 10, 1, 50, 20, 1u << 27},
        {k320, 8, 300, 10, 0, 250, 20, 1u << 24},  {k320, 8, 200, 9999, 1, 50, 20, 0},
    };
    for (const auto& c : cases) {
        DeviceHarness h(c.model);
        ASSERT_EQ(h.Write(100, c.mode), 0);
        ASSERT_EQ(h.Write(101, 1), 0);
        ASSERT_EQ(h.Write(103, c.digitalParameter), 0);
        ASSERT_EQ(h.Write(104, Word(c.upper)), 0);
        ASSERT_EQ(h.Write(105, Word(c.lower)), 0);
        h.device->SetMeasurement(c.value);
        h.device->SetSensor(c.value, c.humidity);
        EXPECT_EQ(h.Status() & kThresholdBits, c.bits)
            << "model " << c.model << " mode " << c.mode << " value " << c.value << " humidity " << c.humidity;
    }
}

// With register 103 at 1, the relay follows the upper limit: on at 600, off at 300. With 103 at 2,
// a reading of 50 below the lower limit switches it on.
TEST(DeviceLiveValues, AutomaticRelayControlFollowsTheThresholds)
{
    DeviceHarness h;
    ASSERT_EQ(h.Write(100, 2), 0);
    ASSERT_EQ(h.Write(104, 500), 0);
    ASSERT_EQ(h.Write(105, 100), 0);
    ASSERT_EQ(h.Write(103, 1), 0);
    h.device->SetMeasurement(600);
    EXPECT_NE(h.Status() & kRelayBit, 0u);
    h.device->SetMeasurement(300);
    EXPECT_EQ(h.Status() & kRelayBit, 0u);
    ASSERT_EQ(h.Write(103, 2), 0);
    h.device->SetMeasurement(50);
    EXPECT_NE(h.Status() & kRelayBit, 0u);
}

// Register 7 reads between 2300 and 2500 on the first model and 0 on the second. Register 17 is 0
// on the first model. On the second, mode 3 in register 150 copies register 151 to it. Mode 1 maps
// the measurement of 500, through the setting in 156, to 1000.
TEST(DeviceLiveValues, ModelSpecificRegisters)
{
    DeviceHarness tk310(k310);
    const uint16_t supply = tk310.Value(7);
    EXPECT_GE(supply, 2300);
    EXPECT_LE(supply, 2500);
    EXPECT_EQ(tk310.Value(17), 0);

    DeviceHarness tk320(k320);
    EXPECT_EQ(tk320.Value(7), 0);
    ASSERT_EQ(tk320.Write(100, 2), 0);
    tk320.device->SetMeasurement(500);
    ASSERT_EQ(tk320.Write(150, 3), 0);
    ASSERT_EQ(tk320.Write(151, 1234), 0);
    EXPECT_EQ(tk320.Value(17), 1234) << "manual output";
    ASSERT_EQ(tk320.Write(150, 1), 0);
    ASSERT_EQ(tk320.Write(152, 1), 0);
    ASSERT_EQ(tk320.Write(156, 2000), 0);
    EXPECT_EQ(tk320.Value(17), 1000) << "output follows the input through its conversion";
}

// Register 16 equals the measurement until register 130 enables the conversion. With 133 at -100
// and 134 at 100, 500 reads 0 and 1000 reads 100.
TEST(DeviceLiveValues, ConvertedValueIsTheLinearConversionWhenEnabled)
{
    DeviceHarness h;
    ASSERT_EQ(h.Write(100, 2), 0);
    h.device->SetMeasurement(500);
    EXPECT_EQ(h.Value(16), 500);
    ASSERT_EQ(h.Write(130, 1), 0);
    ASSERT_EQ(h.Write(133, Word(-100)), 0);
    ASSERT_EQ(h.Write(134, 100), 0);
    EXPECT_EQ(static_cast<int16_t>(h.Value(16)), 0);
    h.device->SetMeasurement(1000);
    EXPECT_EQ(static_cast<int16_t>(h.Value(16)), 100);
}

// Samples every 250 ms over five seconds of device time. Register 6 must stay within 1000
// hundredths and take more than five distinct values. The IO2 bit must be seen both set and clear.
TEST(DeviceLiveValues, SignalsAndInputTwoMoveOverTime)
{
    DeviceHarness h;
    ASSERT_EQ(h.Write(100, 2), 0);
    std::set<uint16_t> seen;
    std::set<bool> io2;
    for (int i = 0; i < 20; ++i) {
        const uint16_t v = h.Value(6);
        EXPECT_LE(v, 1000) << "a voltage in hundredths";
        seen.insert(v);
        io2.insert((h.Status() & kIo2Bit) != 0);
        h.Advance(250);
    }
    EXPECT_GT(seen.size(), 5u);
    EXPECT_EQ(io2.size(), 2u);
}

// The reboot command is echoed and its reply asks for connections to be dropped. The device stays
// silent up to 1499 ms and answers at 1500. The unsaved 40 in register 104, the unsaved protection
// and the relay state are all gone, and the saved 30 returns.
TEST(DeviceReboot, SilentForAMomentThenBackWithTheSavedConfiguration)
{
    DeviceHarness h;
    ASSERT_EQ(h.Write(104, 30), 0);
    ASSERT_EQ(h.Write(50, kSave), 0);
    ASSERT_EQ(h.Write(104, 40), 0);
    ASSERT_TRUE(h.Protect());
    ASSERT_EQ(h.Write(50, kRelayOn), 1) << "protection on, nothing entered";
    h.WriteText(51, "zetra");
    ASSERT_EQ(h.Write(50, kRelayOn), 0);

    ASSERT_EQ(h.Write(50, kReboot), 0) << "the reboot is echoed";
    EXPECT_TRUE(h.lastReply->dropConnections);
    EXPECT_FALSE(h.Read(0).answered);
    h.Advance(1499);
    EXPECT_FALSE(h.Read(0).answered);
    h.Advance(1);
    ASSERT_TRUE(h.Read(0).answered);
    EXPECT_EQ(h.Value(104), 30) << "unsaved changes are lost";
    EXPECT_EQ(h.Value(116), 0);
    EXPECT_EQ(h.Status() & kRelayBit, 0u);
}

// Protection is saved while the entry is still open. The reboot forgets the entry, so the device
// comes back locked.
TEST(DeviceReboot, EntryIsForgottenSoAProtectedDeviceIsLockedAgain)
{
    DeviceHarness h;
    ASSERT_EQ(h.Write(116, 1), 0);
    h.WriteText(51, "zetra");
    ASSERT_EQ(h.Write(50, kSave), 0);
    ASSERT_EQ(h.Write(50, kReboot), 0);
    h.Advance(1500);
    EXPECT_TRUE(h.device->Locked());
}

// The file appears only after the save command. The directory then holds exactly one entry. A
// factory reset is also stored, so a third device built from the same file starts with factory
// values.
TEST(DeviceStateFile, SavedConfigurationOutlivesTheDevice)
{
    TempDir dir;
    const std::string file = dir.File("device.state");
    {
        DeviceHarness h(k310, 20, file);
        ASSERT_EQ(h.Write(104, 30), 0);
        ASSERT_EQ(h.Write(117, 'q'), 0);
        EXPECT_FALSE(std::filesystem::exists(file)) << "only the save command writes";
        ASSERT_EQ(h.Write(50, kSave), 0);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";
    {
        DeviceHarness h(k310, 20, file);
        EXPECT_EQ(h.Value(104), 30);
        EXPECT_EQ(h.Value(117), 'q');
        ASSERT_EQ(h.Write(50, kFactoryReset), 0);
        EXPECT_EQ(h.Value(104), 25);
    }
    DeviceHarness h(k310, 20, file);
    EXPECT_EQ(h.Value(104), 25) << "a factory reset is kept too";
}

// The file needs a model line matching the harness model. Each value line is taken only if it
// parses and is within the register's limits. Bad lines are skipped one by one, so "107=50" is
// still taken after malformed lines and without a final newline. CR LF line ends are accepted.
TEST(DeviceStateFile, OnlyTrustworthyValuesAreTaken)
{
    struct Case
    {
        const char* content;
        uint16_t model;
        uint16_t reg104, reg107;
    };
    const Case cases[] = {
        {"model=27\n104=30\n107=50\n", k310, 30, 50},
        {"model=27\r\n104=30\r\n", k310, 30, 100},
        {"model=28\n104=30\n", k310, 25, 100},  // written by the other model
        {"104=30\n107=50\n", k310, 25, 100},    // no model line
        {"model=27\n104=99999\n107=abc\n", k310, 25, 100},
        {"model=27\n104=2501\n107=0\n", k310, 25, 100},  // beyond the limits
        {"model=27\n=\n==\n104=\n=5\n107=50", k310, 25, 50},
        {"\x01\xff\x00garbage", k310, 25, 100},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string file = dir.File("device.state");
        std::ofstream(file, std::ios::binary) << c.content;
        DeviceHarness h(c.model, 20, file);
        EXPECT_EQ(h.Value(104), c.reg104) << c.content;
        EXPECT_EQ(h.Value(107), c.reg107) << c.content;
    }
}

// The folder does not exist, so the save fails and the write is answered with exception 4.
TEST(DeviceStateFile, AFailedSaveIsASlaveDeviceFailure)
{
    TempDir dir;
    DeviceHarness h(k310, 20, dir.File("missing-folder/device.state"));
    EXPECT_EQ(h.Write(50, kSave), 4);
}

// A silent device gives no reply and does not apply the write. modelIdOverride changes only what
// register 0 reports. Chosen exceptions hit any read block that covers the register: 100 with
// count 4 includes 103 and gets 2, while 100 with count 3 stops at 102.
TEST(DeviceFaults, SilenceModelIdAndChosenExceptions)
{
    DeviceHarness h;
    FaultSettings f;
    f.silent = true;
    h.device->SetFaults(f);
    EXPECT_FALSE(h.Read(0).answered);
    EXPECT_EQ(h.Write(104, 30), -1);
    EXPECT_EQ(h.device->ReadRegister(104), 25) << "a silent device does not act either";

    f = {};
    f.modelIdOverride = 5;
    f.exceptions[103] = 2;
    f.exceptions[104] = 6;
    h.device->SetFaults(f);
    EXPECT_EQ(h.Read(0, 2).values, (std::vector<uint16_t>{5, 20}));
    EXPECT_EQ(h.Read(100, 4).exception, 2);
    EXPECT_EQ(h.Read(100, 3).exception, 0);
    EXPECT_EQ(h.Write(104, 30), 6);
    EXPECT_EQ(h.Write(105, 3), 0);
}

// Functions 0x10 and 0x04 get exception 1 in a reply with the function code plus 0x80. A read one
// byte short, or a write with one byte too many, gets exception 3.
TEST(DeviceFaults, RequestsOutsideFunctionsThreeAndSixAreRefused)
{
    DeviceHarness h;
    const std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> cases = {
        {{0x10, 0, 100, 0, 1, 2, 0, 1}, {0x90, 1}},
        {{0x04, 0, 0, 0, 1}, {0x84, 1}},
        {{0x03, 0, 0, 0}, {0x83, 3}},
        {{0x06, 0, 104, 0, 30, 0}, {0x86, 3}},
    };
    for (const auto& [request, reply] : cases) {
        const auto answer = h.device->Process(1, request, Transport::Direct);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->pdu, reply);
    }
}

// Each request is recorded as unit, function, address, count or value, and transport, including
// the one a silent device left unanswered. Clear empties the record.
TEST(DeviceRequests, EveryRequestIsRecordedAnsweredOrNot)
{
    DeviceHarness h;
    h.Read(100, 4);
    h.Write(50, kRelayOn);
    FaultSettings f;
    f.silent = true;
    h.device->SetFaults(f);
    h.Read(0, 2);
    const std::vector<RecordedRequest> expected = {
        {1, 3, 100, 4, Transport::Direct}, {1, 6, 50, kRelayOn, Transport::Direct}, {1, 3, 0, 2, Transport::Direct}};
    EXPECT_EQ(h.device->Requests().Snapshot(), expected);
    h.device->Requests().Clear();
    EXPECT_EQ(h.device->Requests().Count(), 0u);
}

}  // namespace
}  // namespace tk3x0sim::test
