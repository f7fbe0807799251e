#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class AppSettings;
class CLanguage;
class DeviceCommands;
class DeviceLink;
class UserMessages;

// What the main window's buttons and command list do, without the window:
// the relay buttons and the device commands (each unlocks the device with
// the settings' password, runs, locks the device again and reports the
// outcome), and what the connect and settings buttons do to the settings.
// The window passes the user's choice on and updates its controls.
class MainWindowActions
{
public:
    // The counter preset's range.
    static constexpr uint32_t kCounterMin = 0;
    static constexpr uint32_t kCounterMax = 999999999;

    // What the actions need of the window.
    class Window
    {
    public:
        // The value input dialog for the counter preset, opened with the
        // current counter: the number confirmed, or nothing when cancelled.
        virtual std::optional<uint32_t> AskCounterValue(const QString& caption, const QString& prompt,
                                                        uint32_t current) = 0;
        // Reads every parameter again and takes the values as stored.
        virtual void ReadParametersAgain() = 0;

    protected:
        ~Window() = default;
    };

    // The four commands of the command list, in its order.
    enum class Command { Reboot, ResetSettings, ResetCounter, PresetCounter };

    MainWindowActions(DeviceLink& link, AppSettings& settings, const CLanguage& language, UserMessages& messages,
                      Window& window);

    // The UID field's number becomes the settings' device address, saved at
    // once when it differs.
    void TakeOverDeviceAddress(uint32_t uidValue);

    // After the settings dialog: confirmed, a change is saved; cancelled, the
    // file is read again, which undoes the dialog's changes. True when the
    // user wants the program restarted for a new language.
    bool ConcludeSettingsDialog(bool confirmed, const QString& languageBefore);

    // The relay button: switches the relay of a TK-310 to the other state.
    // False when no link runs: the button is then to be disabled.
    bool SwitchRelay();
    // The pulse button: pulses the relay; false as for SwitchRelay.
    bool PulseRelay();

    // The command whose list text is text, comparing with the texts of the
    // four keys in order.
    std::optional<Command> CommandOfText(const QString& text) const;
    // Runs the command chosen in the list by its text and reports its
    // success; false when it failed, which the window reports with
    // ReportFailedCommand once it has cleared the list. An unknown text is a
    // failed command.
    bool RunCommand(const QString& text);
    void ReportFailedCommand();

private:
    enum class RelayAction { Switch, Pulse };
    bool RelayCommand(RelayAction action);
    // True unless the command failed (declining is no failure).
    bool RunUnlocked(Command command, DeviceCommands& commands);
    // Asks question; on Yes runs command, and when it gives 1 afterSuccess
    // and the success message. False only when the command failed.
    bool ConfirmAndRun(const char* question, const std::function<int()>& command, const char* success,
                       const std::function<void()>& afterSuccess = {});
    bool Ask(const char* key);
    void Inform(const char* key);
    void Warn(const char* key);
    QString Text(const char* key) const;

    DeviceLink& link;
    AppSettings& settings;
    const CLanguage& language;
    UserMessages& messages;
    Window& window;
};
