/*
 * Checks ParameterWriter against a simulated TK-310 by comparing the exact Modbus requests it
 * sends, the messages it raises, the rows' changed flags and the stored password. Each test
 * connects through the fixture, edits rows, runs WriteAll and then inspects
 * online.CommandRequests(). In the sequences expected here, a write first reads register 116, then
 * writes the changed, enabled rows in grid order, then writes register 50 (a failure there gives
 * the save error) and finally reads 116 again. A protected device also gets an entry at 51..58
 * before the rows and zeros there afterwards. Failures are tried per row, per password character,
 * at the unlock and at the save, and the guard cases cover both read and write.
 */
#include "TransferFixture.h"

#include "app/TextFormat.h"
#include "link/DeviceCommands.h"
#include "model/ParameterReader.h"
#include "model/ParameterWriter.h"
#include "modbus/mbus.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace transfertest;
using linktest::Read;
using linktest::Write;
using Requests = std::vector<tk3x0sim::RecordedRequest>;

namespace {

// Adds request builders and a settings-file probe to the shared fixture; the TEST_F cases below
// and the PasswordRowWrite suite derive from it.
class ParameterWrite : public testing::Test, protected TransferFixture
{
protected:
    // Builds a fresh context and writer on each call, so a test can write more than once, as the
    // protection test does with different settings passwords.
    void WriteAll()
    {
        ParameterTransferContext context = Context();
        ParameterWriter(context).WriteParametersToDevice();
    }
    // Used after a write to check that the device returns what was written.
    void ReadAll()
    {
        ParameterTransferContext context = Context();
        ParameterReader(context).ReadParametersFromDevice(1);
    }
    // Builds the expected entry writes, with value k going to register 51 + k: {'k','3','y',0,...}
    // gives Write(51,'k'), Write(52,'3'), Write(53,'y') and zeros up to 58.
    Requests Entry(const std::array<uint16_t, 8>& values)
    {
        Requests writes;
        for (uint16_t k = 0; k < 8; ++k)
            writes.push_back(Write(51 + k, values[k]));
        return writes;
    }
    // Concatenates request lists in order, so an expected sequence can be assembled from reads,
    // entries and the save.
    static Requests Join(std::initializer_list<Requests> parts)
    {
        Requests all;
        for (const Requests& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    // A settings save may land in either the machine or the user folder set by the fixture's XDG
    // variables, so either file counts as written.
    bool SettingsFileWritten() const
    {
        return QFileInfo::exists(settingsHome.path() + "/machine/Brennmark/CPL-TK3x0/settings.bin") ||
               QFileInfo::exists(settingsHome.path() + "/user/Brennmark/CPL-TK3x0/settings.bin");
    }
};

// Even with nothing changed, the writer reads the protection register, saves through register 50
// and reads 116 again, and the window goes through its full frame.
TEST_F(ParameterWrite, NothingChangedSendsUnlockSaveAndRelockOnly)
{
    ASSERT_TRUE(online.Connect());
    WriteAll();
    EXPECT_EQ(online.CommandRequests(), (Requests{Read(116, 1), Write(50, 0x472C), Read(116, 1)}));
    EXPECT_TRUE(online.messages.Entries().empty());
    EXPECT_EQ(window.calls, kFrameCalls);
}

TEST_F(ParameterWrite, NothingChangedOnAProtectedDeviceSendsThePasswordAndZeros)
{
    Protect("k3y");
    online.settings.password = QStringLiteral("k3y");
    ASSERT_TRUE(online.Connect());
    WriteAll();
    EXPECT_EQ(online.CommandRequests(), Join({{Read(116, 1)},
                                              Entry({'k', '3', 'y', 0, 0, 0, 0, 0}),
                                              {Write(50, 0x472C), Read(116, 1)},
                                              Entry({0, 0, 0, 0, 0, 0, 0, 0})}));
    EXPECT_TRUE(online.messages.Entries().empty());
    EXPECT_TRUE(Device().Locked());
}

TEST_F(ParameterWrite, OnlyChangedEnabledRowsAreWrittenAndReadBackTheSame)
{
    ASSERT_TRUE(online.Connect());
    ASSERT_TRUE(threshold->SetValue(CParameterValue::FromInt(-500)));
    ASSERT_TRUE(tempCorr->SetValue(CParameterValue::FromInt(-99)));
    ASSERT_TRUE(pulses->SetValue(CParameterValue::FromInt(40000)));
    ASSERT_TRUE(counter->SetValue(CParameterValue::FromInt(0x12345)));
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(7)));
    bounce->flags |= CParameterItem::ROW_DISABLED;

    WriteAll();
    EXPECT_TRUE(online.messages.Entries().empty());
    // The 16-bit encoding traced here: -99 becomes 65536 - 99 = 0xFF9D, -500 becomes 0xFE0C, and
    // 40000 fits as it is. The two-register counter 0x12345 is split high word first into Write(4,
    // 0x0001) and Write(5, 0x2345). The disabled bounce row is skipped, and the unchanged mode,
    // protection and password rows are not sent.
    EXPECT_EQ(online.CommandRequests(),
              (Requests{Read(116, 1), Write(102, 0xFF9D), Write(104, 0xFE0C), Write(108, 40000), Write(4, 0x0001),
                        Write(5, 0x2345), Write(50, 0x472C), Read(116, 1)}));
    // Only the skipped disabled row keeps its changed flag; every written row counts as stored.
    for (CParameterItem* row : Rows())
        EXPECT_EQ(row->IsChanged(), row == bounce) << row->name.toStdString();

    // What was written reads back as it was, the pulse count above 32767 too.
    bounce->flags &= ~CParameterItem::ROW_DISABLED;
    // Bounce is read too now; it was never sent, so it reads back 100 rather than the 7 set above.
    ReadAll();
    EXPECT_TRUE(online.messages.Entries().empty());
    EXPECT_EQ(threshold->value, CParameterValue::FromInt(-500));
    EXPECT_EQ(tempCorr->value, CParameterValue::FromInt(-99));
    EXPECT_EQ(pulses->value, CParameterValue::FromInt(40000));
    EXPECT_EQ(bounce->value, CParameterValue::FromInt(100));
}

// One case of the password-row suite: the settings password before the write, the row text, the
// eight register values expected for it, and whether the settings file must appear.
struct PasswordChange
{
    const char* name;
    QString before;  // AppSettings.password
    QString text;    // typed into the password row
    std::array<uint16_t, 8> registers;
    bool saved;
};

// Makes gtest print the case by its label.
void PrintTo(const PasswordChange& c, std::ostream* os)
{
    *os << c.name;
}

class PasswordRowWrite : public ParameterWrite, public testing::WithParamInterface<PasswordChange>
{};

// The device is unprotected, so no entry precedes the row. Each character k is written to 117 + k
// and then to 51 + k before the save. Afterwards the settings take the typed text, and a settings
// file is written only when that text differed from the old settings password; the reloaded file
// must then hold it.
TEST_P(PasswordRowWrite, WritesBothRangesAndTakesTheNewPasswordOver)
{
    online.settings.password = GetParam().before;
    ASSERT_TRUE(online.Connect());
    // Gives the row a stored value that differs from each case's text, so the typed text marks it
    // changed.
    password->storedValue = CParameterValue::FromText("old");
    ASSERT_TRUE(password->SetValue(CParameterValue::FromText(GetParam().text)));

    WriteAll();
    EXPECT_TRUE(online.messages.Entries().empty());
    Requests expected{Read(116, 1)};
    for (uint16_t k = 0; k < 8; ++k) {
        expected.push_back(Write(117 + k, GetParam().registers[k]));
        expected.push_back(Write(51 + k, GetParam().registers[k]));
    }
    expected.push_back(Write(50, 0x472C));
    expected.push_back(Read(116, 1));
    EXPECT_EQ(online.CommandRequests(), expected);
    EXPECT_FALSE(password->IsChanged());
    EXPECT_EQ(online.settings.password, GetParam().text);
    EXPECT_EQ(SettingsFileWritten(), GetParam().saved);
    if (GetParam().saved) {
        AppSettings reloaded;
        ASSERT_TRUE(reloaded.Load());
        EXPECT_EQ(reloaded.password, GetParam().text);
    }
}

// Short texts are padded with zero registers, and "Abcdefg8" fills all eight. SameAsSettings still
// writes the device, but it writes no settings file.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasswordRowWrite,
    testing::Values(PasswordChange{"NewText", "zetra", "abc", {'a', 'b', 'c', 0, 0, 0, 0, 0}, true},
                    PasswordChange{"SameAsSettings", "abc", "abc", {'a', 'b', 'c', 0, 0, 0, 0, 0}, false},
                    PasswordChange{
                        "EightCharacters", "zetra", "Abcdefg8", {'A', 'b', 'c', 'd', 'e', 'f', 'g', '8'}, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The user switches protection on with a new password and writes; the device
// keeps writing for that session, and after a reboot only the new password
// opens it.
TEST_F(ParameterWrite, ProtectionSwitchedOnWithANewPasswordHoldsAfterAReboot)
{
    ASSERT_TRUE(online.Connect());
    // Protection set to 1 and a new password go out together in one write.
    ASSERT_TRUE(protection->SetValue(CParameterValue::FromInt(1)));
    ASSERT_TRUE(password->SetValue(CParameterValue::FromText("secret1")));

    WriteAll();
    ASSERT_TRUE(online.messages.Entries().empty()) << Texts().front().toStdString();
    EXPECT_FALSE(protection->IsChanged());
    EXPECT_FALSE(password->IsChanged());
    EXPECT_EQ(online.settings.password, QStringLiteral("secret1"));
    EXPECT_TRUE(Device().Locked()) << "locked again after the write";

    // Rebooted the way the main window does it, then connected anew.
    DeviceCommands commands(online.link, online.settings);
    // Unlock with the new password, reboot, clear the entry with an empty unlock, then disconnect
    // and advance the simulated clock two seconds before connecting again.
    ASSERT_EQ(commands.UnlockDevice(online.settings.password), 1);
    ASSERT_EQ(commands.RebootDevice(), 1);
    commands.UnlockDevice(QString());
    online.link.DisconnectDevice();
    online.device.AdvanceClock(std::chrono::seconds(2));
    ASSERT_TRUE(online.Connect());
    EXPECT_TRUE(Device().Locked());
    // Register 116 still reads 1 after the reboot, so the protection setting was saved.
    EXPECT_EQ(Device().ReadRegister(116), 1);

    // The old password opens nothing: the row and the save are refused.
    online.settings.password = QStringLiteral("zetra");
    ASSERT_TRUE(threshold->SetValue(CParameterValue::FromInt(600)));
    WriteAll();
    // With the old password, the row write is rejected with exception code 1 at register 104 and
    // the save fails too, giving two messages in that order.
    EXPECT_EQ(Texts(), (std::vector<QString>{
                           FormatText(Text("MSG_DEV_WRITE_VAL_ERR"), threshold->name, int(MBUS_E_EXCEPTION), 1u, 104u),
                           Text("MSG_DEV_CMD_SAVE_ERR")}));
    EXPECT_TRUE(threshold->IsChanged());
    // 104 keeps the default 25 the grid was built with.
    EXPECT_EQ(Device().ReadRegister(104), 25);
    ASSERT_EQ(commands.UnlockDevice(online.settings.password), 1) << "this device takes any entry";
    // UnlockDevice reports success for any entry, so the refusal shows only in the following
    // command, which returns 0.
    EXPECT_EQ(commands.ResetCounter(), 0);

    // The new one opens both.
    online.messages.Clear();
    // The same write with the new password: threshold reaches the device, the counter reset is
    // accepted, and the final empty unlock locks the device again.
    online.settings.password = QStringLiteral("secret1");
    WriteAll();
    EXPECT_TRUE(online.messages.Entries().empty()) << Texts().front().toStdString();
    EXPECT_FALSE(threshold->IsChanged());
    EXPECT_EQ(Device().ReadRegister(104), 600);
    ASSERT_EQ(commands.UnlockDevice(online.settings.password), 1);
    EXPECT_EQ(commands.ResetCounter(), 1);
    commands.UnlockDevice(QString());
    EXPECT_TRUE(Device().Locked());
}

// An exception on one row gives a single message carrying exception code 3 and register 104. The
// other changed row is still written, and the save and the closing read of 116 still follow.
TEST_F(ParameterWrite, FailedRowIsReportedStaysChangedAndTheOthersAreWritten)
{
    ASSERT_TRUE(online.Connect());
    tk3x0sim::FaultSettings faults;
    faults.exceptions[104] = 3;
    Device().SetFaults(faults);
    ASSERT_TRUE(threshold->SetValue(CParameterValue::FromInt(600)));
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(9)));

    WriteAll();
    EXPECT_EQ(Texts(), std::vector<QString>{FormatText(Text("MSG_DEV_WRITE_VAL_ERR"), threshold->name,
                                                       int(MBUS_E_EXCEPTION), 3u, 104u)});
    EXPECT_TRUE(threshold->IsChanged());
    EXPECT_FALSE(bounce->IsChanged());
    EXPECT_EQ(Device().ReadRegister(107), 9);
    const Requests sent = online.CommandRequests();
    EXPECT_EQ(sent.back(), Read(116, 1));
    EXPECT_EQ(sent[sent.size() - 2], Write(50, 0x472C));
}

// Exception 2 at register 119, the third character. The row stops there: 'c' never reaches
// register 53 and 'd' is never sent. The message names the row's first register 117, the settings
// password stays "zetra" and no settings file appears.
TEST_F(ParameterWrite, FailedPasswordCharacterEndsThePasswordRow)
{
    ASSERT_TRUE(online.Connect());
    tk3x0sim::FaultSettings faults;
    faults.exceptions[119] = 2;
    Device().SetFaults(faults);
    ASSERT_TRUE(password->SetValue(CParameterValue::FromText("abcd")));

    WriteAll();
    EXPECT_EQ(Texts(), std::vector<QString>{
                           FormatText(Text("MSG_DEV_WRITE_VAL_ERR"), password->name, int(MBUS_E_EXCEPTION), 2u, 117u)});
    EXPECT_TRUE(password->IsChanged());
    EXPECT_EQ(online.settings.password, QStringLiteral("zetra"));
    EXPECT_FALSE(SettingsFileWritten());
    Requests writes;
    // Keeps only function-6 writes other than the save at 50, leaving the two password ranges.
    for (const auto& r : online.CommandRequests())
        if (r.function == 6 && r.address != 50)
            writes.push_back(r);
    EXPECT_EQ(writes, (Requests{Write(117, 'a'), Write(51, 'a'), Write(118, 'b'), Write(52, 'b'), Write(119, 'c'),
                                Write(119, 'c')}));
}

TEST_F(ParameterWrite, RefusedUnlockWritesNothing)
{
    // Protect makes the writer unlock first. Exception 4 on register 58, the last register of the
    // entry, makes that unlock fail.
    Protect("k3y");
    ASSERT_TRUE(online.Connect());
    // The unlock's result is that of its last register.
    tk3x0sim::FaultSettings faults;
    faults.exceptions[58] = 4;
    Device().SetFaults(faults);
    ASSERT_TRUE(threshold->SetValue(CParameterValue::FromInt(600)));

    WriteAll();
    // A failed unlock is reported as the password error under the error caption and ends the
    // write. Threshold stays changed, only 116 and the entry registers are touched, and the window
    // frame still runs in full.
    EXPECT_EQ(Texts(), std::vector<QString>{Text("MSG_DEV_PASSW_ERR")});
    EXPECT_EQ(online.messages.Entries().front().caption, Text("MSG_TITLE_ERROR"));
    EXPECT_TRUE(threshold->IsChanged());
    for (const auto& r : online.CommandRequests())
        EXPECT_TRUE(r.address == 116 || (r.address >= 51 && r.address <= 58)) << r.address;
    EXPECT_EQ(window.calls, kFrameCalls);
}

// Exception 4 on register 50 fails only the save. Rows written before it count as stored, and on
// this unprotected device the closing read of 116 is followed by no relock.
TEST_F(ParameterWrite, FailedSaveIsReportedAndTheWrittenRowsStayWritten)
{
    ASSERT_TRUE(online.Connect());
    tk3x0sim::FaultSettings faults;
    faults.exceptions[50] = 4;
    Device().SetFaults(faults);
    ASSERT_TRUE(threshold->SetValue(CParameterValue::FromInt(600)));

    WriteAll();
    EXPECT_EQ(Texts(), std::vector<QString>{Text("MSG_DEV_CMD_SAVE_ERR")});
    EXPECT_FALSE(threshold->IsChanged());
    EXPECT_EQ(online.CommandRequests().back(), Read(116, 1)) << "the device is not locked again";
}

// Both operations refuse to start without an online device of the selected
// model, and leave the window as they found it.
struct GuardCase
{
    const char* name;
    bool connect;
    int selectorEntry;
    const char* message;
};

void PrintTo(const GuardCase& c, std::ostream* os)
{
    *os << c.name;
}

// Not derived from ParameterWrite, because it runs both the reader and the writer on one context.
class TransferGuard : public testing::TestWithParam<GuardCase>, protected TransferFixture
{};

TEST_P(TransferGuard, ReportsAndTouchesNothing)
{
    // Entry 0 matches the simulated TK-310; the other cases set 1 or -1, named as another model
    // and no model.
    selector.entry = GetParam().selectorEntry;
    if (GetParam().connect)
        ASSERT_TRUE(online.Connect());
    else
        ASSERT_TRUE(online.device.Started());
    // Register 104 differs from threshold's 25 and bounce is changed. Any read would therefore
    // alter threshold, and any write would clear bounce's flag.
    Device().SetRegister(104, 600);
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(9)));
    ParameterTransferContext context = Context();

    // Operation 0 reads and 1 writes. Messages, window calls and recorded requests are cleared
    // before each, so each operation is checked on its own.
    for (int operation = 0; operation < 2; ++operation) {
        online.messages.Clear();
        window.calls.clear();
        online.device.Device().Requests().Clear();
        if (operation == 0)
            ParameterReader(context).ReadParametersFromDevice(1);
        else
            ParameterWriter(context).WriteParametersToDevice();
        EXPECT_EQ(Texts(), std::vector<QString>{Text(GetParam().message)});
        EXPECT_EQ(online.messages.Entries().front().icon, UserMessages::Icon::Information);
        EXPECT_EQ(online.messages.Entries().front().caption, Text("MSG_TITLE_INFORMATION"));
        EXPECT_EQ(window.calls, kFrameCalls);
        EXPECT_TRUE(online.CommandRequests().empty());
        EXPECT_EQ(threshold->value, CParameterValue::FromInt(25));
        EXPECT_TRUE(bounce->IsChanged());
    }
}

// A link that is not connected gives the connection-needed text; a connected device with another
// or no selected model gives the offline text.
INSTANTIATE_TEST_SUITE_P(States, TransferGuard,
                         testing::Values(GuardCase{"NoLink", false, 0, "MSG_DEV_CONN_NEEDED"},
                                         GuardCase{"OtherModelSelected", true, 1, "MSG_DEV_OFFLINE"},
                                         GuardCase{"NoModelSelected", true, -1, "MSG_DEV_OFFLINE"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
