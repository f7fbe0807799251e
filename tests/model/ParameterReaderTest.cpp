/*
 * Tests that reading parameters from a simulated device turns its holding registers into row
 * values. Each test connects the fixture's link, sets registers or faults on the device, runs a
 * fresh reader with a commit flag and checks row values, stored values, changed flags, the
 * recorded message boxes and the window calls. A commit of 1 makes what was read the stored value.
 * A commit of 0 leaves the stored value, so a row shows as changed only where the device differs
 * from it. Bad values and failed registers are reported one by one while the walk goes on.
 */
#include "TransferFixture.h"

#include "app/TextFormat.h"
#include "model/ParameterReader.h"
#include "modbus/mbus.h"

#include <gtest/gtest.h>

using namespace transfertest;
using namespace std::chrono_literals;

namespace {

class ParameterRead : public testing::Test, protected TransferFixture
{
protected:
    // A new context is taken for every read, so two reads in one test each start from the
    // fixture's current state.
    void Read(int commit)
    {
        ParameterTransferContext context = Context();
        ParameterReader(context).ReadParametersFromDevice(commit);
    }
};

TEST_F(ParameterRead, RegistersBecomeRowValuesAndCommitMarksThemUnchanged)
{
    ASSERT_TRUE(online.Connect());
    Device().SetRegister(100, 2);
    // 0xFF9D is -99 as a signed 16-bit value; the row shows it with one decimal, as -9.9.
    Device().SetRegister(102, 0xFF9D);
    // 0xFE0C reads as -500.
    Device().SetRegister(104, 0xFE0C);
    Device().SetRegister(107, 250);
    Device().SetRegister(108, 40000);  // above 32767: read as unsigned, as it is written
    // Registers 4 and 5 form one 32-bit value, high word first: 0x0001 and 0x8002 give 0x18002.
    // The high bit of the low word does not make it negative.
    Device().SetRegister(4, 0x0001);
    Device().SetRegister(5, 0x8002);
    // The password spans registers 117 to 124, one character per register; the zeros after "k3y"
    // end the text.
    for (uint16_t k = 0; k < 8; ++k)
        Device().SetRegister(117 + k, k < 3 ? "k3y"[k] : 0);

    Read(1);
    EXPECT_TRUE(online.messages.Entries().empty()) << Texts().front().toStdString();
    EXPECT_EQ(mode->value, CParameterValue::FromInt(2));
    EXPECT_EQ(tempCorr->value, CParameterValue::FromInt(-99));
    EXPECT_EQ(tempCorr->GetValueText(), QStringLiteral("-9.9"));
    EXPECT_EQ(threshold->value, CParameterValue::FromInt(-500));
    EXPECT_EQ(bounce->value, CParameterValue::FromInt(250));
    EXPECT_EQ(pulses->value, CParameterValue::FromInt(40000));
    EXPECT_EQ(counter->value, CParameterValue::FromInt(0x18002));
    EXPECT_EQ(password->value, CParameterValue::FromText("k3y"));
    for (CParameterItem* row : Rows())
        EXPECT_FALSE(row->IsChanged()) << row->name.toStdString();
    // A full read leaves the same sequence of window calls here as on a dead device, whatever the
    // registers held.
    EXPECT_EQ(window.calls, kFrameCalls);
}

TEST_F(ParameterRead, WithoutCommitOnlyRowsDifferingFromTheirStoredValueShowAsChanged)
{
    ASSERT_TRUE(online.Connect());
    // Equal to the stored value, so the read undoes the edit below and the row is no longer
    // changed.
    Device().SetRegister(107, 100);                  // what the row has stored
    Device().SetRegister(104, 300);                  // differs from the stored 25
    bounce->SetValue(CParameterValue::FromInt(42));  // the user's edit

    Read(0);
    EXPECT_EQ(bounce->value, CParameterValue::FromInt(100));
    EXPECT_FALSE(bounce->IsChanged());
    EXPECT_EQ(threshold->value, CParameterValue::FromInt(300));
    EXPECT_TRUE(threshold->IsChanged());
    EXPECT_EQ(threshold->storedValue, CParameterValue::FromInt(25));
}

struct RejectedCase
{
    // Names the case in test output through PrintTo and the generator below.
    const char* name;
    uint16_t address;
    // The raw register value written to the device.
    uint16_t reg;
    // The number the warning names: the register read as signed for the decimal row, so 0xFF9C is
    // reported as -100.
    int32_t reported;
};

void PrintTo(const RejectedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RejectedValue : public ParameterRead, public testing::WithParamInterface<RejectedCase>
{};

TEST_P(RejectedValue, IsReportedAndTheRowKeepsItsValue)
{
    ASSERT_TRUE(online.Connect());
    Device().SetRegister(GetParam().address, GetParam().reg);
    // Address 107 is the bounce row, 108 the pulses row, and anything else the temperature
    // correction at 102.
    CParameterItem* row = GetParam().address == 107 ? bounce : GetParam().address == 108 ? pulses : tempCorr;
    const CParameterValue before = row->value;

    Read(1);
    EXPECT_EQ(row->value, before);
    EXPECT_EQ(row->storedValue, before);
    EXPECT_EQ(Texts(),
              std::vector<QString>{FormatText(Text("MSG_VALUE_INT_ERROR_SKIP"), GetParam().reported, row->name)});
    const auto entry = online.messages.Entries().front();
    EXPECT_EQ(entry.caption, Text("MSG_TITLE_ERROR"));
    EXPECT_EQ(entry.icon, UserMessages::Icon::Warning);
}

// The cases straddle each row's accepted range: bounce takes 250 but not 0 or 251, pulses takes
// 40000 but not 65535, and the decimal row takes -99 but neither 100 nor -100.
INSTANTIATE_TEST_SUITE_P(Values, RejectedValue,
                         testing::Values(RejectedCase{"BelowRange", 107, 0, 0},
                                         RejectedCase{"AboveRange", 107, 251, 251},
                                         RejectedCase{"PulsesAboveRange", 108, 65535, 65535},
                                         RejectedCase{"DecimalAboveRange", 102, 100, 100},
                                         RejectedCase{"DecimalBelowRange", 102, 0xFF9C, -100}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ParameterRead, ListValueWithoutEntryKeepsTheRowSilently)
{
    ASSERT_TRUE(online.Connect());
    // The committed 2 gives the row a known value, which the unlisted 77 below must not replace.
    Device().SetRegister(100, 2);
    Read(1);
    Device().SetRegister(100, 77);
    Read(0);
    EXPECT_EQ(mode->value, CParameterValue::FromInt(2));
    EXPECT_TRUE(online.messages.Entries().empty());
}

TEST_F(ParameterRead, ExceptionReplyIsReportedWithItsCodeAndTheWalkGoesOn)
{
    ASSERT_TRUE(online.Connect());
    Device().SetRegister(104, 1000);
    Device().SetRegister(108, 1234);
    tk3x0sim::FaultSettings faults;
    // Register 107 answers with exception code 2, which the message carries together with the
    // address.
    faults.exceptions[107] = 2;
    Device().SetFaults(faults);

    Read(1);
    EXPECT_EQ(Texts(), std::vector<QString>{
                           FormatText(Text("MSG_DEV_READ_VAL_ERR"), bounce->name, int(MBUS_E_EXCEPTION), 2u, 107u)});
    EXPECT_EQ(threshold->value, CParameterValue::FromInt(1000));
    EXPECT_EQ(pulses->value, CParameterValue::FromInt(1234));
    // The failed row keeps the value it held before the read.
    EXPECT_EQ(bounce->value, CParameterValue::FromInt(100));
}

TEST(ParameterReadOfDeadDevice, GivesOneMessagePerRegisterRow)
{
    // A worker quick to give the device up, so most rows find no connection.
    LinkTiming quick;
    quick.identifyTimeout = 2;
    quick.pollTimeout = 2;
    quick.pollAttempts = 1;
    TransferFixture f(quick);
    ASSERT_TRUE(f.online.Connect());
    f.online.device.SetSilent(true);

    ParameterTransferContext context = f.Context();
    ParameterReader(context).ReadParametersFromDevice(1);
    const std::vector<QString> texts = f.Texts();
    const std::vector<CParameterItem*> rows = f.Rows();
    // Exactly one message per register row, in row order.
    ASSERT_EQ(texts.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // Time-out while the connection lasts, a missing handle once the
        // worker has dropped it: in either case no exception code.
        const bool timedOut = texts[i] == FormatText(f.Text("MSG_DEV_READ_VAL_ERR"), rows[i]->name, int(MBUS_E_TIMEOUT),
                                                     0u, unsigned(rows[i]->descriptor->address));
        const bool noHandle = texts[i] == FormatText(f.Text("MSG_DEV_READ_VAL_ERR"), rows[i]->name, int(MBUS_E_FAILED),
                                                     0u, unsigned(rows[i]->descriptor->address));
        EXPECT_TRUE(timedOut || noHandle) << texts[i].toStdString();
        EXPECT_FALSE(rows[i]->IsChanged());
    }
    EXPECT_EQ(f.window.calls, kFrameCalls);
}

struct PasswordRowCase
{
    const char* name;
    // The value of register 116, which decides where the shown password comes from.
    uint16_t protection;
    std::array<uint16_t, 8> registers;
    QString shown;
};

void PrintTo(const PasswordRowCase& c, std::ostream* os)
{
    *os << c.name;
}

class PasswordRow : public ParameterRead, public testing::WithParamInterface<PasswordRowCase>
{};

TEST_P(PasswordRow, FollowsTheProtectionRow)
{
    // The program's own password, which the row shows whenever protection is on.
    online.settings.password = QStringLiteral("mine");
    ASSERT_TRUE(online.Connect());
    for (uint16_t k = 0; k < 8; ++k)
        Device().SetRegister(117 + k, GetParam().registers[k]);
    Device().SetRegister(116, GetParam().protection);

    Read(1);
    EXPECT_TRUE(online.messages.Entries().empty());
    EXPECT_EQ(password->value, CParameterValue::FromText(GetParam().shown));
    EXPECT_FALSE(password->IsChanged());
}

INSTANTIATE_TEST_SUITE_P(
    Protection, PasswordRow,
    testing::Values(PasswordRowCase{"OnShowsTheProgramsPassword", 1, {'d', 'e', 'v', 0, 0, 0, 0, 0}, "mine"},
                    // only the low bytes count, and the first zero ends the text
                    PasswordRowCase{"OffShowsTheRegisters", 0, {0x4161, 0x0062, 0xFF63, 0, 'x', 'y', 0, 0}, "abc"},
                    PasswordRowCase{"EightCharacters", 0, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, "abcdefgh"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
