#pragma once

#include "link/DeviceLink.h"
#include "link/LinkTiming.h"
#include "link/LiveDisplayTimer.h"
#include "model/DeviceLinkStatusOfLink.h"
#include "model/ModelSelector.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/controls/TemplateDialog.h"
#include "ui/main/FileDialogChooser.h"
#include "ui/main/LiveValueDisplay.h"
#include "ui/main/MessageBoxQuestion.h"

#include <QBasicTimer>
#include <QIcon>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class AppSettings;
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
class QComboBox;
struct TickDisplay;

// The program's main window: the connected device's live values and status
// on the left, the parameter grid with the file and device buttons on the
// right. It runs modally for the program's whole life. Its handlers are thin:
// the link, the parameter model and the display logic do the work.
class CCPL_TK3x0Dlg : public TemplateDialog, public LiveDisplayTimer, public ModelSelector
{
    Q_OBJECT

public:
    static constexpr int kWidthUnits = 609;
    static constexpr int kHeightUnits = 407;
    static constexpr uint32_t kMinUid = 1;
    static constexpr uint32_t kMaxUid = 247;

    // What the window works with, none of it owned.
    struct Services
    {
        AppSettings& settings;
        const CLanguage& language;
        // Null: message boxes owned by the window.
        UserMessages* messages = nullptr;
        LinkTiming timing = {};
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
    int DisconnectDevice() { return link.DisconnectDevice(); }
    const DeviceLink& Link() const { return link; }

    void BuildParameterCatalogue();
    void FreeRegisterDescriptors();
    int OnParameterChanged();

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

    // The UID field's last valid number.
    uint32_t uidValue = kMinUid;

public slots:
    // Closing ends the link, frees the catalogue and clears the grid; nothing
    // is asked and nothing saved.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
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
    FileDialogChooser fileChooser{this};
    MessageBoxQuestion question{this};
    Controls ui;
    // Loaded once; a row showing the same icon again keeps it without a repaint.
    std::map<int, QIcon> icons;
    QBasicTimer liveTimer;
    DeviceLink link;
    DeviceLinkStatusOfLink linkStatus{link};
    // The traffic monitor and the live trend; they go before the link.
    std::unique_ptr<DiagnosticsWindows> diagnostics;
    std::unique_ptr<ParameterModel> model;
};
