#pragma once

#include "app/AppSettings.h"
#include "link/DeviceLink.h"
#include "link/LinkTiming.h"
#include "link/LiveDisplayTimer.h"
#include "link/ReadAfterConnect.h"
#include "model/DeviceLinkStatusOfLink.h"
#include "model/ModelSelector.h"
#include "model/ParameterTransferWindow.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/controls/TemplateDialog.h"
#include "ui/discovery/DiscoverySettings.h"
#include "ui/main/BusyWait.h"
#include "ui/main/FileDialogChooser.h"
#include "ui/main/LiveValueDisplay.h"
#include "ui/main/MainWindowActions.h"
#include "ui/main/MessageBoxQuestion.h"

#include <QBasicTimer>
#include <QIcon>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CGroupStatic;
class CLanguage;
class CParameterCtrl;
class CXButton;
class CXIcon;
class CXLabel;
class CXValue;
class DiagnosticsWindows;
class NumberField;
class ParameterModel;
class ProgramRestart;
class QComboBox;
struct ParameterTransferContext;
struct TickDisplay;

// The program's main window: the connected device's live values and status
// on the left, the parameter grid with the file and device buttons on the
// right. It runs modally for the program's whole life. Its handlers are thin:
// the link, the parameter model, the actions and the display logic do the
// work. While it talks to the device it takes no input but keeps painting.
class CCPL_TK3x0Dlg : public TemplateDialog,
                      public LiveDisplayTimer,
                      public ModelSelector,
                      public ParameterTransferWindow,
                      private MainWindowActions::Window
{
    Q_OBJECT

public:
    static constexpr int kWidthUnits = 609;
    static constexpr int kHeightUnits = 407;

    // What the window works with, none of it owned.
    struct Services
    {
        AppSettings& settings;
        const CLanguage& language;
        // Null: message boxes owned by the window (and by its dialogs).
        UserMessages* messages = nullptr;
        LinkTiming timing = {};
        // Where the settings dialog lists the language files; empty: where
        // the program finds them.
        QString languageFolder = {};
        // Where the discovery dialog's scans look.
        DiscoverySettings discovery = {};
        // Null: the window's own file dialogs and Yes/No box for
        // device-settings files.
        SettingsFileChooser* fileChooser = nullptr;
        YesNoQuestion* question = nullptr;
        // Starts the program anew after a change of language; null: the
        // window cannot.
        ProgramRestart* restart = nullptr;
    };

    // The controls, by their role.
    struct Controls
    {
        CXIcon* banner = nullptr;
        CGroupStatic* parameterGroup = nullptr;
        CParameterCtrl* grid = nullptr;
        CGroupStatic* inputGroup = nullptr;
        CGroupStatic* outputGroup = nullptr;
        std::array<CXValue*, kLiveRowCount> valueRows{};  // by LiveRow
        CXLabel* relayCaption = nullptr;
        CXButton* relayButton = nullptr;
        CXButton* pulseButton = nullptr;
        CXLabel* modelCaption = nullptr;
        QComboBox* modelSelector = nullptr;
        CXLabel* stateLabel = nullptr;
        CXLabel* modeLabel = nullptr;
        CXLabel* commandCaption = nullptr;
        QComboBox* commandList = nullptr;
        CXLabel* voltageLabel = nullptr;
        CXLabel* uidCaption = nullptr;
        NumberField* uidField = nullptr;
        CXButton* connectButton = nullptr;
        CXButton* settingsButton = nullptr;
        CXButton* loadFileButton = nullptr;
        CXButton* saveFileButton = nullptr;
        CXButton* readButton = nullptr;
        CXButton* writeButton = nullptr;
    };

    explicit CCPL_TK3x0Dlg(const Services& services, QWidget* parent = nullptr);
    ~CCPL_TK3x0Dlg() override;

    const Controls& Ui() const { return ui; }
    DiagnosticsWindows& Diagnostics() const { return *diagnostics; }

    // The device link, started with the settings as they are and this
    // window's live display.
    int ConnectDevice() { return link.ConnectDevice(); }
    int DisconnectDevice();
    const DeviceLink& Link() const { return link; }

    void BuildParameterCatalogue();
    void FreeRegisterDescriptors();
    int OnParameterChanged();
    void ReadParametersFromDevice(int commit);
    void WriteParametersToDevice();
    void LoadSettingsFromFile();
    void SaveSettingsToFile();

    // The handlers of the buttons and the command list.
    void OnConnect();
    void OnSettings();
    void OnRelay();
    void OnPulse();
    void OnCommand(int index);

    // One tick of the live display: shows a copy of the running link's
    // state. Does nothing while no link runs.
    void ShowLiveState();
    // Shows the state of a running link.
    void ShowLiveValues(const LiveValues& live);

    // Brings the window to the foreground, restored from the task bar, when
    // its title is exactly title.
    bool BringForwardIfTitled(const QString& title);

    // LiveDisplayTimer
    void StartLiveDisplay(int periodMs) override;
    void StopLiveDisplay() override;
    bool LiveDisplayRunning() const { return liveTimer.isActive(); }

    // ModelSelector
    int SelectedEntry() const override;
    void SelectEntry(int entry) override;

    // ParameterTransferWindow
    void SetGridEnabled(bool enabled) override;
    void SetConnectButtonEnabled(bool enabled) override;
    void ApplyDependencyRules() override;

    // The UID field's last valid number.
    uint32_t uidValue = AppSettings::kDeviceAddressMin;

public slots:
    // Closing ends the link, frees the catalogue and clears the grid; nothing
    // is asked and nothing saved.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Marks a handler as running: work that arrives from the background
    // meanwhile (the read after a connect) waits until the last one ends.
    class ActionScope
    {
    public:
        explicit ActionScope(CCPL_TK3x0Dlg& window);
        ~ActionScope();
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        CCPL_TK3x0Dlg& window;
    };

    // MainWindowActions::Window
    std::optional<uint32_t> AskCounterValue(const QString& caption, const QString& prompt, uint32_t current) override;
    void ReadParametersAgain() override;

    void Connect();
    void Disconnect();
    void Restart();
    void RunWhenIdle(std::function<void()> work);
    void RunDeferred();
    ParameterTransferContext TransferContext();
    QString Text(const char* key) const;
    void CreateControls();
    void InitDialog();
    void LoadIcons();
    // Data exchange of the UID field: every change of its text is checked
    // at once.
    void ReadUidField();
    void WriteUidField();
    // The status block and rows as before the first connection.
    void ShowNotConnected();
    void ShowTick(const TickDisplay& display);
    bool InsideGrid(const QPointF& globalPosition) const;

    AppSettings& settings;
    const CLanguage& language;
    MessageBoxes ownMessages{this};
    UserMessages& messages;
    // What the dialogs this window opens are given: null, they show their own.
    UserMessages* const dialogMessages;
    const QString languageFolder;
    const DiscoverySettings discovery;
    ProgramRestart* const restart;
    FileDialogChooser ownFileChooser{this};
    MessageBoxQuestion ownQuestion{this};
    Controls ui;
    // Loaded once; a row showing the same icon again keeps it without a repaint.
    std::map<int, QIcon> icons;
    QBasicTimer liveTimer;
    // Before the link: it waits through this until the link is gone.
    BusyWait busyWait;
    DeviceLink link;
    DeviceLinkStatusOfLink linkStatus{link};
    // The traffic monitor and the live trend; they go before the link.
    std::unique_ptr<DiagnosticsWindows> diagnostics;
    std::unique_ptr<ParameterModel> model;
    MainWindowActions actions;
    ReadAfterConnect readAfterConnect;
    int runningActions = 0;
    std::vector<std::function<void()>> deferred;
};
