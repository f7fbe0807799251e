/*
 * Turns the main window's button presses and command-list choices into device commands and
 * settings changes, with every message text looked up in the language by key. The relay buttons
 * and the list commands each build a DeviceCommands on the link, unlock the device with the
 * settings' password, run, send an empty password to lock it again, and only then show a message.
 * RunCommand maps the list text to a Command through the translated entry texts, and RunUnlocked
 * sends each command through ConfirmAndRun or the counter dialog. The settings are saved, or read
 * again from the file, as the dialogs end.
 */
#include "ui/main/MainWindowActions.h"

#include "app/AppSettings.h"
#include "app/CLanguage.h"
#include "app/UserMessages.h"
#include "link/DeviceCommands.h"
#include "link/DeviceFacts.h"
#include "link/DeviceLink.h"
#include "link/DeviceLinkState.h"

#include <array>

namespace {

// The command list's entries, in the order of MainWindowActions::Command.
constexpr std::array<const char*, 4> kCommandKeys = {"IDC_COMBO_CMD_LIST_0", "IDC_COMBO_CMD_LIST_1",
                                                     "IDC_COMBO_CMD_LIST_2", "IDC_COMBO_CMD_LIST_3"};

}  // namespace

MainWindowActions::MainWindowActions(DeviceLink& link, AppSettings& settings, const CLanguage& language,
                                     UserMessages& messages, Window& window)
    : link(link), settings(settings), language(language), messages(messages), window(window)
{}

QString MainWindowActions::Text(const char* key) const
{
    return language.GetText(QString::fromLatin1(key));
}

bool MainWindowActions::Ask(const char* key)
{
    return messages.Show(Text(key), Text("MSG_TITLE_CONFIRM"), UserMessages::Icon::Question) ==
           UserMessages::Answer::Yes;
}

void MainWindowActions::Inform(const char* key)
{
    messages.Show(Text(key), Text("MSG_TITLE_INFORMATION"), UserMessages::Icon::Information);
}

void MainWindowActions::Warn(const char* key)
{
    messages.Show(Text(key), Text("MSG_TITLE_ERROR"), UserMessages::Icon::Warning);
}

void MainWindowActions::TakeOverDeviceAddress(uint32_t uidValue)
{
    // An unchanged address returns early, so the settings file is not written again.
    if (uidValue == settings.deviceAddress)
        return;
    settings.deviceAddress = uidValue;
    settings.modified = true;
    settings.Save();
}

bool MainWindowActions::ConcludeSettingsDialog(bool confirmed, const QString& languageBefore)
{
    // Cancelled: the modified flag shows the dialog changed the settings object, and Load brings
    // back the stored values.
    if (!confirmed) {
        if (settings.modified)
            settings.Load();
        return false;
    }
    if (settings.modified)
        settings.Save();
    // A confirmed dialog that kept the language file asks nothing and returns false; any other
    // language file asks whether to restart.
    if (settings.languageFile == languageBefore)
        return false;
    return messages.Show(Text("MSG_CHANGE_LANGUAGE"), Text("MSG_TITLE_WARNING"), UserMessages::Icon::WarningQuestion) ==
           UserMessages::Answer::Yes;
}

bool MainWindowActions::SwitchRelay()
{
    return RelayCommand(RelayAction::Switch);
}

bool MainWindowActions::PulseRelay()
{
    return RelayCommand(RelayAction::Pulse);
}

bool MainWindowActions::RelayCommand(RelayAction action)
{
    // The shared state is used only while linkRunning is 1; otherwise it stays null and the false
    // result disables the button.
    const std::shared_ptr<DeviceLinkState> state = link.linkRunning.load() == 1 ? link.linkState : nullptr;
    if (!state)
        return false;
    const LiveValues live = state->Snapshot();
    // A running link with any other model returns true: the button stays enabled, but no command
    // is sent and no warning is shown.
    if (live.modelId != DeviceFacts::kTk310)
        return true;  // the TK-320 has no relay

    DeviceCommands commands(link, settings);
    // Only a result of 1 counts as unlocked; a locked device leaves result at 0, so the matching
    // warning still appears.
    const bool unlocked = commands.UnlockDevice(settings.password) == 1;
    int result = 0;
    const char* failure = "MSG_CANT_CMD_PULSE_RELAY";
    if (action == RelayAction::Pulse) {
        if (unlocked)
            result = commands.PulseRelay();
    } else {
        // The reported relay bit picks the opposite state: on sends 0 with the off warning, off
        // sends 1 with the on warning.
        const bool on = (live.statusBits & LiveValues::kRelayOn) != 0;
        failure = on ? "MSG_CANT_CMD_OFF_RELAY" : "MSG_CANT_CMD_ON_RELAY";
        if (unlocked)
            result = commands.SwitchRelay(on ? 0 : 1);
    }
    // Locked again before the message, which waits for the user.
    commands.UnlockDevice(QString());
    if (result != 1)
        Warn(failure);
    return true;
}

std::optional<MainWindowActions::Command> MainWindowActions::CommandOfText(const QString& text) const
{
    // The loop index becomes the Command, so kCommandKeys must keep the enum's order; text that
    // matches no translated entry gives nothing.
    for (size_t i = 0; i < kCommandKeys.size(); ++i) {
        if (text == Text(kCommandKeys[i]))
            return Command(i);
    }
    return std::nullopt;
}

bool MainWindowActions::RunCommand(const QString& text)
{
    DeviceCommands commands(link, settings);
    // A device that refuses the password is not locked again: it was never
    // unlocked.
    if (commands.UnlockDevice(settings.password) != 1)
        return false;
    const std::optional<Command> command = CommandOfText(text);
    // An unknown text runs nothing and returns false, but the device is still locked again below.
    const bool ran = command && RunUnlocked(*command, commands);
    commands.UnlockDevice(QString());
    return ran;
}

void MainWindowActions::ReportFailedCommand()
{
    Warn("MSG_CANT_CMD");
}

bool MainWindowActions::ConfirmAndRun(const char* question, const std::function<int()>& command, const char* success,
                                      const std::function<void()>& afterSuccess)
{
    // Declining returns true, so the window reports no failure; only a command result other than 1
    // returns false, with no follow-up and no message.
    if (!Ask(question))
        return true;
    if (command() != 1)
        return false;
    if (afterSuccess)
        afterSuccess();
    Inform(success);
    return true;
}

bool MainWindowActions::RunUnlocked(Command command, DeviceCommands& commands)
{
    switch (command) {
    case Command::Reboot:
        return ConfirmAndRun(
            "MSG_CONFIRM_REBOOT",
            [&] {
                // A rebooting device may not answer; the request went out.
                commands.RebootDevice();
                return 1;
            },
            "MSG_REBOOT_SUCCESS");
    case Command::ResetSettings:
        return ConfirmAndRun(
            "MSG_CONFIRM_RST_SETT", [&] { return commands.ResetDeviceSettings(); }, "MSG_RST_SETT_SUCCESS",
            [this] { window.ReadParametersAgain(); });
    case Command::ResetCounter:
        return ConfirmAndRun(
            "MSG_CONFIRM_COUNTER_RST", [&] { return commands.ResetCounter(); }, "MSG_COUNTER_RST_SUCCESS");
    case Command::PresetCounter: {
        // The current counter comes from the link state without checking linkRunning; with no
        // state the dialog opens at 0.
        const std::shared_ptr<DeviceLinkState> state = link.linkState;
        const uint32_t current = state ? state->Snapshot().counter : 0;
        const std::optional<uint32_t> value =
            window.AskCounterValue(Text("MSG_TITLE_INPUT"), Text("MSG_INP_NEW_COUNTER"), current);
        // A cancelled dialog counts as declined, not as a failure, and sends nothing.
        if (!value)
            return true;
        if (commands.PresetCounter(*value) != 1)
            return false;
        Inform("MSG_COUNTER_CHANG_SUCCESS");
        return true;
    }
    }
    // Reached only for a value outside the four commands, which counts as a failure.
    return false;
}
