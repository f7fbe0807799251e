// The main window's buttons and command list, end to end: the real window
// connected through its own link to a simulated device, over loopback TCP or
// a pseudo-terminal in RTU; what the device receives and what the user is
// told.

#include "DeviceWindowFixture.h"
#include "ModalDialogs.h"
#include "tests/params/QtPrinters.h"

#include "link/DeviceCommands.h"
#include "link/DeviceFacts.h"
#include "model/SettingsFileChooser.h"
#include "model/YesNoQuestion.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXValue.h"
#include "ui/controls/ColorRef.h"
#include "ui/controls/NumberField.h"
#include "ui/dialogs/CInputDlg.h"
#include "ui/main/DisplayColours.h"

#include <QComboBox>
#include <QTimer>

#include <gmock/gmock.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using linktest::WaitUntil;
using linktest::Wire;
using Answer = UserMessages::Answer;
using Icon = UserMessages::Icon;

namespace {

// Every command code in these tests is written to this register, so WritesTo(kCommandRegister)
// lists the commands in the order they were sent.
constexpr uint16_t kCommandRegister = tk3x0sim::Device::kCommandRegister;
// The tests also count reads of this register with ReadsOf to tell whether the parameters were
// read from the device.
constexpr uint16_t kBounceRegister = 107;  // the first number row a fresh TK-310 grid lets the user edit

// Choose passes the enumerator straight to setCurrentIndex, so this order must match the entries
// of the command list, with kReboot as index 0.
enum CommandEntry { kReboot, kResetSettings, kResetCounter, kPresetCounter };

// Adds the clicks and request filters that these tests share to the window fixture. Every check of
// what was sent reads the simulated device's request log.
class WindowActions : public ::testing::Test, public DeviceWindowFixture
{
protected:
    // Connects with the button, as the user does, and waits until the read
    // after connecting has filled the grid and freed the button.
    bool ConnectByClick(std::chrono::milliseconds limit = 5s)
    {
        // The fixture's button is clicked as a user would click it. The wait then requires all
        // three conditions, because the first test shows the grid and the connect button stay
        // disabled until the read after connecting has ended.
        Ui().connectButton->click();
        return WaitUntil(
            [&] {
                return Ui().stateLabel->value == ConnectedText() && Ui().grid->isEnabled() &&
                       Ui().connectButton->isEnabled();
            },
            limit);
    }

    // A pick in the command list.
    void Choose(CommandEntry entry) { Ui().commandList->setCurrentIndex(entry); }

    // Empties the device's request log, so that Writes, WritesTo and the read counts see only what
    // happens after this call, not the traffic of connecting.
    void ForgetRequests() { device->Device().Requests().Clear(); }

    // Every write (function 06) the device received, as register and value.
    std::vector<std::pair<uint16_t, uint16_t>> Writes() const
    {
        std::vector<std::pair<uint16_t, uint16_t>> writes;
        // The log's order is kept, so comparing against an expected vector also checks the order
        // in which the writes were sent.
        for (const auto& r : device->Requests())
            if (r.function == 6)
                writes.emplace_back(r.address, r.value);
        return writes;
    }

    // Values written to one register, oldest first. The vector is empty when nothing was written
    // there.
    std::vector<uint16_t> WritesTo(uint16_t address) const
    {
        std::vector<uint16_t> values;
        for (const auto& [reg, value] : Writes())
            if (reg == address)
                values.push_back(value);
        return values;
    }

    // The password entry as the device receives it, register by register.
    static std::vector<std::pair<uint16_t, uint16_t>> Entry(const std::string& text)
    {
        std::vector<std::pair<uint16_t, uint16_t>> writes;
        // Writes one register per entry slot. Slots beyond the text receive 0, so for "zetra" the
        // first five slots get the character codes and the rest get 0. Text longer than
        // kEntryCount is cut off. The uint8_t cast keeps characters above 127 from turning
        // negative.
        for (uint16_t k = 0; k < tk3x0sim::Device::kEntryCount; ++k)
            writes.emplace_back(tk3x0sim::Device::kEntryFirst + k, k < text.size() ? uint8_t(text[k]) : 0);
        return writes;
    }

    // Finds a row by the texts that Text gives for its group and row keys. Callers assert a
    // non-null result before using it.
    CParameterItem* Row(const char* group, const char* row) const
    {
        return Ui().grid->FindItem(Text(group), Text(row));
    }

    // Turns message keys into the texts the message recorder stores, so the list of shown messages
    // can be compared in order.
    std::vector<QString> Keys(const std::vector<const char*>& keys) const
    {
        std::vector<QString> texts;
        for (const char* key : keys)
            texts.push_back(Text(key));
        return texts;
    }
};

// Runs each test once over loopback TCP and once over RTU, as the instantiation below lists.
class ConnectOverWire : public WindowActions, public ::testing::WithParamInterface<Wire>
{};

TEST_P(ConnectOverWire, TheGridWaitsForTheDevicesValuesAndTheButtonComesBackAfterTheRead)
{
    // Register 151 is preset so that, after the read, the TK320_OUT_VAL_N row can be checked for
    // 1234.
    ASSERT_TRUE(Start(
        DeviceFacts::kTk320, 20, [](tk3x0sim::Device& d) { d.SetRegister(151, 1234); }, "english", GetParam()))
        << device->Error();
    // The address in the field differs from the stored one: connecting takes
    // the field's over and saves it.
    const uint32_t typed = settings.deviceAddress;
    settings.deviceAddress = 1;

    // Everything up to the wait is checked straight after the click, before any events are
    // processed. Connecting must therefore switch the caption and disable the listed controls at
    // once.
    Ui().connectButton->click();
    EXPECT_EQ(Ui().connectButton->text, Text("IDC_BUTTON_CONNECT_1"));
    for (QWidget* off :
         std::initializer_list<QWidget*>{Ui().settingsButton, Ui().uidField, Ui().modelSelector, Ui().grid,
                                         Ui().readButton, Ui().writeButton, Ui().loadFileButton, Ui().saveFileButton})
        EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    EXPECT_EQ(settings.deviceAddress, typed);
    // Loading a fresh settings object shows that the address was written to storage, not only kept
    // in memory.
    AppSettings saved;
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.deviceAddress, typed);

    // The grid being enabled again is the sign that the read after connecting has ended.
    ASSERT_TRUE(WaitUntil([&] { return Ui().grid->isEnabled(); }, 5s)) << "the read after connecting never ended";
    EXPECT_TRUE(Ui().connectButton->isEnabled());
    // Before connecting the selector showed entry 0, as the catalogue test in MainWindowDeviceTest
    // shows. The read switches it to the model the device reports.
    EXPECT_EQ(window->SelectedEntry(), 1) << "the device's own model";
    const CParameterItem* output = Row("TK320_OUT_TITLE", "TK320_OUT_VAL_N");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->value, CParameterValue::FromInt(1234));
    // Values that came from the device must not be marked as edits.
    for (const auto& group : Ui().grid->groups)
        for (const auto& row : group->children)
            EXPECT_FALSE(row->IsChanged()) << row->name.toStdString();
    // The streamed text is evaluated only when the expectation fails, that is when at least one
    // message exists, so front() is never called on an empty list.
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front().toStdString();
}

// The name generator gives each instance a readable suffix taken from WireName.
INSTANTIATE_TEST_SUITE_P(Wires, ConnectOverWire, ::testing::Values(Wire::Tcp, Wire::Rtu),
                         [](const auto& param) { return std::string(linktest::WireName(param.param)); });

TEST_F(WindowActions, DisconnectingRestoresTheControlsOfTheUnconnectedWindow)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) { d.SetRegister(100, 2); }));
    ASSERT_TRUE(ConnectByClick());
    // Waits for the relay button and the first value row, so that disconnecting has live values to
    // clear.
    ASSERT_TRUE(WaitUntil([&] { return Ui().relayButton->isEnabled() && !Ui().valueRows[0]->isHidden(); }, 1s));

    // The same button disconnects. Everything below is checked without waiting, so the link and
    // the live display must already have stopped when the click returns.
    Ui().connectButton->click();
    EXPECT_EQ(window->Link().linkRunning.load(), 0);
    EXPECT_FALSE(window->LiveDisplayRunning());
    EXPECT_EQ(Ui().connectButton->text, Text("IDC_BUTTON_CONNECT_0"));
    for (QWidget* on :
         std::initializer_list<QWidget*>{Ui().settingsButton, Ui().uidField, Ui().modelSelector, Ui().grid,
                                         Ui().loadFileButton, Ui().saveFileButton, Ui().connectButton})
        EXPECT_TRUE(on->isEnabled()) << on->metaObject()->className();
    for (QWidget* off : std::initializer_list<QWidget*>{Ui().relayButton, Ui().pulseButton, Ui().commandList,
                                                        Ui().readButton, Ui().writeButton})
        EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    EXPECT_EQ(Ui().stateLabel->value, Text("MAIN_STATUS_DISABLED"));
    EXPECT_EQ(Ui().stateLabel->valueColor, ColorFromColorRef(DisplayColours::kAlarm));
    EXPECT_EQ(Ui().modeLabel->value, "-");
    EXPECT_EQ(Ui().voltageLabel->value, "-");
    for (CXValue* row : Ui().valueRows)
        EXPECT_TRUE(row->isHidden());
    // Nothing of the link is left to change them again.
    WaitUntil([] { return false; }, 300ms);
    EXPECT_EQ(Ui().stateLabel->value, Text("MAIN_STATUS_DISABLED"));
}

TEST_F(WindowActions, AnUnknownModelOnlineDisconnectsLikeTheButton)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310));
    ASSERT_TRUE(ConnectByClick());
    // Feeds the window a live sample by hand that reports the device online but gives a model id
    // the window must treat as unknown. The checks straight after show the link ended within this
    // call.
    window->ShowLiveValues(LiveValues{.online = 1, .modelId = 30, .version = 20});
    EXPECT_EQ(window->Link().linkRunning.load(), 0);
    EXPECT_EQ(Ui().connectButton->text, Text("IDC_BUTTON_CONNECT_0"));
    EXPECT_TRUE(Ui().settingsButton->isEnabled());
    EXPECT_TRUE(Ui().uidField->isEnabled());
    EXPECT_EQ(Ui().stateLabel->value, Text("MAIN_STATUS_DISABLED"));
}

TEST_F(WindowActions, RelaySwitchAndPulseReachTheDeviceAndTheCaptionFollows)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20));
    ASSERT_TRUE(ConnectByClick());
    ASSERT_TRUE(WaitUntil([&] { return Ui().relayButton->isEnabled() && Ui().pulseButton->isEnabled(); }, 1s));
    // The caption names the relay's state through its suffix: _1 while the relay is off, and _0
    // after switching it on, as the next steps show.
    ASSERT_EQ(Ui().relayButton->text, Text("IDC_BUTTON_RELAY_1")) << "off at first";
    ForgetRequests();

    Ui().relayButton->click();
    // The write is checked at once after the click. Only the caption is waited for, because it
    // changes later than the write.
    EXPECT_EQ(WritesTo(kCommandRegister), std::vector<uint16_t>{DeviceCommands::kRelayOn});
    EXPECT_TRUE(WaitUntil([&] { return Ui().relayButton->text == Text("IDC_BUTTON_RELAY_0"); }, 1s));

    Ui().relayButton->click();
    // The log is not cleared between clicks, so each expectation lists every command since
    // ForgetRequests.
    EXPECT_EQ(WritesTo(kCommandRegister), (std::vector<uint16_t>{DeviceCommands::kRelayOn, DeviceCommands::kRelayOff}));
    EXPECT_TRUE(WaitUntil([&] { return Ui().relayButton->text == Text("IDC_BUTTON_RELAY_1"); }, 1s));

    Ui().pulseButton->click();
    EXPECT_EQ(WritesTo(kCommandRegister), (std::vector<uint16_t>{DeviceCommands::kRelayOn, DeviceCommands::kRelayOff,
                                                                 DeviceCommands::kRelayPulse}));
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front().toStdString();
}

TEST_F(WindowActions, RelayButtonsTriggeredAnywaySendNothingToATk320OrWithoutALink)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk320));
    // Not connected: the button that was clicked is disabled.
    for (const auto handler : {&CCPL_TK3x0Dlg::OnRelay, &CCPL_TK3x0Dlg::OnPulse}) {
        // The button is enabled by hand before each call, so that each handler, called directly
        // through the member pointer, is seen to disable it again.
        Ui().relayButton->setEnabled(true);
        (window.get()->*handler)();
        EXPECT_FALSE(Ui().relayButton->isEnabled());
    }

    // Once connected to a TK-320, the handlers called directly must send no command and show no
    // message.
    ASSERT_TRUE(ConnectByClick());
    ForgetRequests();
    window->OnRelay();
    window->OnPulse();
    EXPECT_TRUE(WritesTo(kCommandRegister).empty());
    EXPECT_TRUE(messages.Entries().empty());
}

// One row of the command table: the list entry, the answer queued for its question, and the writes
// and messages that must follow.
struct CommandCase
{
    // Used as the instance name and by PrintTo.
    const char* name;
    CommandEntry entry;
    Answer answer;
    // std::nullopt means no command is written, as in every No case.
    std::optional<uint16_t> code;  // what register 50 receives
    // Message key of the confirmation shown first.
    const char* question;
    const char* success;  // information shown afterwards, if any
    // The device asks for the password afterwards and is locked again; a
    // reboot forgets the entry by itself, the factory settings ask for none.
    bool relocked;
};

// Lets gtest print a case by its name in failure output instead of its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeviceCommand : public WindowActions, public ::testing::WithParamInterface<CommandCase>
{};

// A protected device and the right password: unlocked, the command (when
// the user says Yes), locked again.
TEST_P(DeviceCommand, RunsBetweenUnlockAndRelockOnlyOnYes)
{
    const CommandCase& c = GetParam();
    // Register 116 set to 1 makes the device protected, so each command needs the password entry
    // first.
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) { d.SetRegister(116, 1); }));
    // Entry("zetra") below relies on this stored password matching the device's password.
    ASSERT_EQ(settings.password, "zetra");
    ASSERT_TRUE(ConnectByClick());
    ForgetRequests();
    // The answer is queued before the pick, because the question is shown and answered within
    // Choose; the checks follow at once without waiting.
    messages.QueueAnswer(c.answer);

    Choose(c.entry);

    // Every case starts with the password entry. The command code follows only when the case names
    // one, which happens only on Yes.
    auto expected = Entry("zetra");
    if (c.code)
        expected.emplace_back(kCommandRegister, *c.code);
    const auto writes = Writes();
    // Only the leading writes are compared, because a relock appends a further entry afterwards.
    ASSERT_GE(writes.size(), expected.size());
    EXPECT_EQ(std::vector(writes.begin(), writes.begin() + expected.size()), expected);
    std::vector<const char*> shown{c.question};
    if (c.success)
        shown.push_back(c.success);
    EXPECT_EQ(messages.Texts(), Keys(shown));
    EXPECT_EQ(messages.Entries().front().icon, Icon::Question);
    EXPECT_EQ(messages.Entries().front().caption, Text("MSG_TITLE_CONFIRM"));
    if (c.success) {
        EXPECT_EQ(messages.Entries().back().icon, Icon::Information);
    }
    // After every case the list returns to no selection, so the same command can be picked again.
    EXPECT_EQ(Ui().commandList->currentIndex(), -1) << "the placeholder shows again";

    if (c.relocked) {
        // A relocked case ends with kEntryCount writes of 0, the same as Entry with empty text,
        // and the simulated device reports it is locked again.
        EXPECT_EQ(std::vector(writes.end() - tk3x0sim::Device::kEntryCount, writes.end()), Entry(""));
        EXPECT_TRUE(device->Device().Locked());
    }
    // Only a confirmed reset of the settings leads to a fresh read of the parameters, which shows
    // up as reads of kBounceRegister. Every other case must not read that register.
    const bool readAgain = c.entry == kResetSettings && c.answer == Answer::Yes;
    EXPECT_EQ(device->ReadsOf(kBounceRegister) > 0, readAgain) << "the parameters are read again";
}

// Reboot and reset of the settings on Yes are not relocked. Resetting the counter is relocked even
// when the user answers Yes.
INSTANTIATE_TEST_SUITE_P(
    Commands, DeviceCommand,
    ::testing::Values(CommandCase{"RebootYes", kReboot, Answer::Yes, DeviceCommands::kReboot, "MSG_CONFIRM_REBOOT",
                                  "MSG_REBOOT_SUCCESS", false},
                      CommandCase{"RebootNo", kReboot, Answer::No, std::nullopt, "MSG_CONFIRM_REBOOT", nullptr, true},
                      CommandCase{"ResetSettingsYes", kResetSettings, Answer::Yes, DeviceCommands::kResetSettings,
                                  "MSG_CONFIRM_RST_SETT", "MSG_RST_SETT_SUCCESS", false},
                      CommandCase{"ResetSettingsNo", kResetSettings, Answer::No, std::nullopt, "MSG_CONFIRM_RST_SETT",
                                  nullptr, true},
                      CommandCase{"ResetCounterYes", kResetCounter, Answer::Yes, DeviceCommands::kResetCounter,
                                  "MSG_CONFIRM_COUNTER_RST", "MSG_COUNTER_RST_SUCCESS", true},
                      CommandCase{"ResetCounterNo", kResetCounter, Answer::No, std::nullopt, "MSG_CONFIRM_COUNTER_RST",
                                  nullptr, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WindowActions, CounterPresetStartsFromTheDevicesCounterAndCancelSaysNothing)
{
    // Registers 4 and 5 hold the counter's high and low word: 1 and 2 give 1 × 65536 + 2 = 65538,
    // the value awaited below.
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) {
        d.SetRegister(4, 1);
        d.SetRegister(5, 2);
    }));
    ASSERT_TRUE(ConnectByClick());
    // Waits for the link's own snapshot, so the dialog can only propose the device's counter once
    // it has been read.
    ASSERT_TRUE(WaitUntil([&] { return window->Link().linkState->Snapshot().counter == 65538; }, 1s));
    ForgetRequests();

    QString shown;
    // The handler is registered before Choose, which opens the input dialog. It records the
    // proposed value, types 4321 and confirms.
    WhenOpen<CInputDlg>(*window, [&](CInputDlg& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("value"));
        shown = edit->text();
        edit->setText(QStringLiteral("4321"));
        dialog.findChild<CXButton*>(QStringLiteral("ok"))->click();
    });
    Choose(kPresetCounter);
    EXPECT_EQ(shown, "65538");
    // 4321 fits in the low word, so the high register becomes 0 and the low register becomes 4321.
    EXPECT_EQ(device->Device().ReadRegister(4), 0);
    EXPECT_EQ(device->Device().ReadRegister(5), 4321);
    EXPECT_EQ(messages.Texts(), Keys({"MSG_COUNTER_CHANG_SUCCESS"}));
    EXPECT_EQ(Ui().commandList->currentIndex(), -1);

    messages.Clear();
    ForgetRequests();
    // Cancelling must write neither counter register and show nothing.
    WhenOpen<CInputDlg>(*window,
                        [](CInputDlg& dialog) { dialog.findChild<CXButton*>(QStringLiteral("cancel"))->click(); });
    Choose(kPresetCounter);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_TRUE(WritesTo(4).empty());
    EXPECT_TRUE(WritesTo(5).empty());
    EXPECT_EQ(Ui().commandList->currentIndex(), -1);
    EXPECT_TRUE(Ui().commandList->currentText().isEmpty()) << "the placeholder shows";
}

TEST_F(WindowActions, RebootConfirmedWhileTheDeviceFallsSilentStillReportsSuccess)
{
    // The worker gives a silent device up quickly and so holds the line only
    // briefly between the window's transactions.
    timing.identifyTimeout = 40;
    // Two identification tries and a single poll, each of 40 ms.
    timing.identifyAttempts = 2;
    timing.pollTimeout = 40;
    timing.pollAttempts = 1;
    ASSERT_TRUE(Start(DeviceFacts::kTk310));
    ASSERT_TRUE(ConnectByClick());
    // The cable is pulled while the question waits for the user.
    messages.OnShow([this](const QString& text) {
        if (text == Text("MSG_CONFIRM_REBOOT"))
            device->SetSilent(true);
    });
    messages.QueueAnswer(Answer::Yes);
    ForgetRequests();

    Choose(kReboot);
    // The success message is still expected, even though the device never replied.
    EXPECT_EQ(messages.Texts(), Keys({"MSG_CONFIRM_REBOOT", "MSG_REBOOT_SUCCESS"}));
    // Sent (and tried again), never answered.
    EXPECT_THAT(WritesTo(kCommandRegister),
                ::testing::AllOf(::testing::Not(::testing::IsEmpty()), ::testing::Each(DeviceCommands::kReboot)));
}

TEST_F(WindowActions, ResetRefusedByTheDeviceReportsTheFailureAndReadsNothing)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310));
    ASSERT_TRUE(ConnectByClick());
    // The fault table makes the device answer requests to the command register with exception code
    // 3 instead of carrying them out.
    tk3x0sim::FaultSettings faults;
    faults.exceptions[kCommandRegister] = 3;
    device->Device().SetFaults(faults);
    ForgetRequests();
    messages.QueueAnswer(Answer::Yes);

    Choose(kResetSettings);
    EXPECT_EQ(messages.Texts(), Keys({"MSG_CONFIRM_RST_SETT", "MSG_CANT_CMD"}));
    EXPECT_EQ(messages.Entries().back().caption, Text("MSG_TITLE_ERROR"));
    EXPECT_EQ(messages.Entries().back().icon, Icon::Warning);
    // A refused reset must not lead to a read of the parameters.
    EXPECT_EQ(device->ReadsOf(kBounceRegister), 0u);
    EXPECT_EQ(Ui().commandList->currentIndex(), -1);
}

TEST_F(WindowActions, AWrongPasswordFailsEveryCommandWithoutSendingIt)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) {
        d.SetRegister(116, 1);
        // The device is protected and refuses a wrong password.
        d.SetRefuseWrongPassword(true);
    }));
    // Set after Start, so connecting uses this wrong password for every unlock.
    settings.password = QStringLiteral("zetrb");
    ASSERT_TRUE(ConnectByClick());
    ASSERT_TRUE(WaitUntil([&] { return Ui().relayButton->isEnabled() && Ui().pulseButton->isEnabled(); }, 1s));
    // Records whether the preset's input dialog opens. A failed unlock must stop the command
    // before the dialog opens, and rejecting the dialog keeps the test from blocking if it does
    // open.
    bool dialogOpened = false;
    WhenOpen<CInputDlg>(*window, [&](CInputDlg& dialog) {
        dialogOpened = true;
        dialog.reject();
    });
    ForgetRequests();

    for (const CommandEntry entry : {kReboot, kResetSettings, kResetCounter, kPresetCounter}) {
        // Prints the enumerator's number with any failure inside the loop.
        SCOPED_TRACE(entry);
        messages.Clear();
        messages.QueueAnswer(Answer::Yes);
        Choose(entry);
        // The unlock fails before the question, so the failure message is the only one shown.
        EXPECT_EQ(messages.Texts(), Keys({"MSG_CANT_CMD"})) << "no question either";
        EXPECT_EQ(Ui().commandList->currentIndex(), -1);
    }
    EXPECT_FALSE(dialogOpened);

    // Pairs each relay button with the message key expected when its command cannot be sent.
    const struct
    {
        CXButton* button;
        const char* message;
    } relays[] = {{Ui().relayButton, "MSG_CANT_CMD_ON_RELAY"}, {Ui().pulseButton, "MSG_CANT_CMD_PULSE_RELAY"}};
    for (const auto& relay : relays) {
        messages.Clear();
        relay.button->click();
        EXPECT_EQ(messages.Texts(), Keys({relay.message}));
        EXPECT_EQ(messages.Entries().front().caption, Text("MSG_TITLE_ERROR"));
        EXPECT_EQ(messages.Entries().front().icon, Icon::Warning);
    }
    // Neither the command register nor the counter registers received anything, and the device is
    // still locked.
    EXPECT_TRUE(WritesTo(kCommandRegister).empty());
    EXPECT_TRUE(WritesTo(4).empty());
    EXPECT_TRUE(WritesTo(5).empty());
    EXPECT_TRUE(device->Device().Locked());
}

TEST_F(WindowActions, AnEditedValueIsWrittenStoredAndReadBack)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310));
    ASSERT_TRUE(ConnectByClick());
    CParameterItem* bounce = Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE_N");
    ASSERT_NE(bounce, nullptr);
    // The bounce row must be the first number row that can be edited, as kBounceRegister's note
    // says.
    ASSERT_EQ(EditableNumberRow(), bounce);
    QLineEdit* editor = OpenEditor(bounce);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("42"));
    // Return commits the typed 42, which marks the row as changed.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(bounce->IsChanged());
    ForgetRequests();

    // Checked at once after the click: the changed value is written first, then the store command.
    Ui().writeButton->click();
    EXPECT_EQ(WritesTo(kBounceRegister), std::vector<uint16_t>{42});
    EXPECT_EQ(WritesTo(kCommandRegister), std::vector<uint16_t>{DeviceCommands::kStoreParameters});
    EXPECT_EQ(device->Device().ReadRegister(kBounceRegister), 42);
    // A successful write clears the changed mark and gives the controls back.
    EXPECT_FALSE(bounce->IsChanged());
    EXPECT_TRUE(Ui().grid->isEnabled());
    EXPECT_TRUE(Ui().connectButton->isEnabled());

    // Changed on the device: the read button brings it back.
    device->Device().SetRegister(kBounceRegister, 77);
    // The read is checked straight after the click, without waiting.
    Ui().readButton->click();
    EXPECT_EQ(bounce->value, CParameterValue::FromInt(77));
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front().toStdString();
}

// The file dialogs answered with one file, the question with Yes.
class OneFile : public SettingsFileChooser, public YesNoQuestion
{
public:
    // Both file choosers return this one path, and the test checks the saved file at the same
    // path.
    explicit OneFile(QString path) : path(std::move(path)) {}
    QString ChooseSaveFile(const QString&, const QString&) override { return path; }
    QString ChooseOpenFile(const QString&, const QString&) override { return path; }
    // Answers Yes to any question that saving or loading asks.
    bool AskYesNo(const QString&, const QString&) override { return true; }

    const QString path;
};

TEST_F(WindowActions, ASavedFileLoadsTheValuesBack)
{
    // QTemporaryDir removes the folder and the saved file when it goes out of scope.
    QTemporaryDir folder;
    OneFile file(folder.filePath(QStringLiteral("device.TK310")));
    // Both hooks point at the same object and are set before Start.
    fileChooser = &file;
    question = &file;
    ASSERT_TRUE(Start(DeviceFacts::kTk310, 20, [](tk3x0sim::Device& d) { d.SetRegister(kBounceRegister, 33); }));
    ASSERT_TRUE(ConnectByClick());
    CParameterItem* bounce = Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE_N");
    ASSERT_NE(bounce, nullptr);
    ASSERT_EQ(bounce->value, CParameterValue::FromInt(33));

    Ui().saveFileButton->click();
    ASSERT_TRUE(QFile::exists(file.path));
    // The grid is overwritten after saving, so the load is seen to restore 33 and not merely keep
    // it.
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(99)));

    Ui().loadFileButton->click();
    EXPECT_EQ(bounce->value, CParameterValue::FromInt(33));
    EXPECT_TRUE(Ui().grid->isEnabled());
    EXPECT_TRUE(messages.Entries().empty()) << messages.Texts().front().toStdString();
}

TEST_F(WindowActions, ClosingWhileTheDeviceIsSilentEndsTheWorkerInTimeAndKeepsTheWindowPainting)
{
    ASSERT_TRUE(Start(DeviceFacts::kTk310));
    // The device is silent from the start, so connecting stays inside the identification's
    // timed-out tries.
    device->SetSilent(true);
    Ui().connectButton->click();
    // Well into the identification's longer attempts.
    WaitUntil([] { return false; }, 2s);
    // Holds its own reference to the state, so the worker thread and the connection can be checked
    // after close clears the window's pointer.
    const std::shared_ptr<DeviceLinkState> state = window->Link().linkState;
    ASSERT_NE(state, nullptr);

    // A 20 ms timer counts how often the event loop ran during close. A close of 800 ms gives room
    // for about 40 ticks, and the check below asks for a quarter of that, 10.
    int ticks = 0;
    QTimer painter;
    QObject::connect(&painter, &QTimer::timeout, [&ticks] { ++ticks; });
    painter.start(20);
    const auto started = std::chrono::steady_clock::now();
    window->close();
    const auto took = std::chrono::steady_clock::now() - started;

    // Closing must return within the link's stop wait and leave the worker joined and the
    // connection closed.
    EXPECT_LE(took, DeviceLink::kStopWait);
    EXPECT_EQ(window->Link().linkState, nullptr);
    EXPECT_FALSE(state->workerThread.joinable());
    EXPECT_FALSE(state->HasConnection());
    // The event loop ran on while the window waited.
    EXPECT_GE(ticks, int(std::chrono::duration_cast<std::chrono::milliseconds>(took).count() / 20 / 4));
    // A close of more than 100 ms shows it had to wait for a transaction that was in progress.
    EXPECT_GT(took, 100ms) << "the worker was not inside a transaction";
}

// Work from the background (the read after connecting) waits until a
// running handler has ended, so that it never rebuilds the grid under one.
class ConnectingChooser : public SettingsFileChooser
{
public:
    // Returning an empty path cancels the save.
    QString ChooseSaveFile(const QString&, const QString&) override { return {}; }
    // Does the work while the load handler waits for it, then cancels.
    QString ChooseOpenFile(const QString&, const QString&) override
    {
        // Runs the test's work inside the load handler, then cancels the load by returning an
        // empty path.
        work();
        return {};
    }
    std::function<void()> work;
};

TEST_F(WindowActions, TheReadAfterConnectingWaitsForARunningHandler)
{
    ConnectingChooser chooser;
    fileChooser = &chooser;
    ASSERT_TRUE(Start(DeviceFacts::kTk310));
    // Starts as true, so the check below fails if the work never ran.
    bool readWhileOpen = true;
    chooser.work = [&] {
        // Connecting starts from inside the load handler, which is still running.
        Ui().connectButton->click();
        EXPECT_TRUE(WaitUntil([&] { return Ui().stateLabel->value == ConnectedText(); }, 2s));
        // Online for a while: the read has long been handed to this thread.
        WaitUntil([] { return false; }, 300ms);
        // Reads of kBounceRegister after 300 ms online would mean the grid was read while the
        // handler was still open.
        readWhileOpen = device->ReadsOf(kBounceRegister) > 0;
    };

    Ui().loadFileButton->click();
    EXPECT_FALSE(readWhileOpen);
    // Once the handler has returned, the held-back read runs and frees the connect button.
    EXPECT_TRUE(WaitUntil([&] { return device->ReadsOf(kBounceRegister) > 0 && Ui().connectButton->isEnabled(); }, 2s));
    EXPECT_TRUE(Ui().grid->isEnabled());
}

}  // namespace
