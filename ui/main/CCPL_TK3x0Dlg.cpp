/*
 * Builds the main window's controls by hand, in dialog units, and wires each button to a thin
 * handler. The handlers pass the work to the link, the parameter model, the reader and writer, and
 * MainWindowActions. A QBasicTimer tick calls ShowLiveState, which takes a snapshot of the link
 * state, records it in the diagnostics and maps it through DecideTickDisplay onto the controls.
 * Each handler runs inside an ActionScope, and background work such as the read after a connect
 * goes through RunWhenIdle, so it waits until no handler is running. An application-wide event
 * filter routes Enter and Escape to the grid and commits the grid's edit on clicks elsewhere.
 */
#include "ui/main/CCPL_TK3x0Dlg.h"

#include "app/AppSettings.h"
#include "app/CLanguage.h"
#include "app/LanguageFolder.h"
#include "app/ProgramRestart.h"
#include "app/VersionText.h"
#include "model/ParameterModel.h"
#include "model/ParameterReader.h"
#include "model/ParameterTransfer.h"
#include "model/ParameterWriter.h"
#include "params/ParameterCtrl.h"
#include "resources/icons/ProgramIcons.h"
#include "ui/controls/CGroupStatic.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXIcon.h"
#include "ui/controls/CXLabel.h"
#include "ui/controls/CXValue.h"
#include "ui/controls/ColorRef.h"
#include "ui/controls/NumberField.h"
#include "ui/dialogs/CInputDlg.h"
#include "ui/dialogs/CSettingsDialog.h"
#include "ui/main/ControlUpdates.h"
#include "ui/main/DiagnosticsWindows.h"
#include "ui/main/DisplayColours.h"
#include "ui/main/TickDisplay.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTimerEvent>

namespace {

constexpr int kCaptionPoints = 10;
constexpr int kStatePoints = 11;
constexpr int kLargeValuePoints = 24;
constexpr int kSmallValuePoints = 14;
// The command list gets this many entries, with the text keys IDC_COMBO_CMD_LIST_0 to
// IDC_COMBO_CMD_LIST_3.
constexpr int kCommandCount = 4;
const QString kNoValue = QStringLiteral("-");
// This caption is shown untranslated.
const QString kPulseCaption = QStringLiteral("200 ms");

// Where each value row sits in the input and output groups, in dialog units.
struct RowPlace
{
    int top;
    int valuePoints;
};
// The rows are indexed like ui.valueRows and display.rows.rows, so reordering one of them moves
// values into the wrong control.
constexpr std::array<RowPlace, kLiveRowCount> kRowPlaces{{
    {43, kLargeValuePoints},   // input row 1
    {70, kSmallValuePoints},   // input row 2
    {97, kSmallValuePoints},   // threshold row
    {150, kLargeValuePoints},  // output row 1
    {177, kSmallValuePoints},  // output row 2
    {204, kSmallValuePoints},  // output row 3
}};

}  // namespace

// Members are built in header order. ownMessages comes before messages, so the fallback reference
// is bound to a constructed object, and busyWait comes before link.
CCPL_TK3x0Dlg::CCPL_TK3x0Dlg(const Services& services, QWidget* parent)
    : TemplateDialog(parent, kWidthUnits, kHeightUnits, true),
      settings(services.settings),
      language(services.language),
      messages(services.messages ? *services.messages : ownMessages),
      dialogMessages(services.messages),
      languageFolder(services.languageFolder.isEmpty() ? LanguageFolder(QCoreApplication::applicationDirPath())
                                                       : services.languageFolder),
      discovery(services.discovery),
      restart(services.restart),
      link(services.settings, *this, messages, services.language, services.timing),
      actions(link, services.settings, services.language, messages, *this)
{
    // The link then waits through busyWait, which keeps painting while it blocks input.
    link.SetTransactionWait(&busyWait);
    // The controls must exist before the model, which is given ui.grid, and the model must exist
    // before InitDialog, which builds the catalogue.
    CreateControls();
    model = std::make_unique<ParameterModel>(
        ParameterModel::Window{ui.grid->groups, *ui.grid, *this, linkStatus,
                               services.fileChooser ? *services.fileChooser : ownFileChooser, messages,
                               services.question ? *services.question : ownQuestion},
        language);
    LoadIcons();
    InitDialog();
    diagnostics = std::make_unique<DiagnosticsWindows>(
        DiagnosticsWindows::Context{*this, *ui.banner, link.Trace(), language, services.messages});
    // This is connected only after InitDialog, so setCurrentIndex(0) there triggers no second
    // catalogue build.
    connect(ui.modelSelector, &QComboBox::currentIndexChanged, this, &CCPL_TK3x0Dlg::BuildParameterCatalogue);
    connect(ui.grid, &CParameterCtrl::parameterChanged, this, &CCPL_TK3x0Dlg::OnParameterChanged);
    // textEdited fires only for user edits, so WriteUidField's SetValue does not read the field
    // back.
    connect(ui.uidField, &QLineEdit::textEdited, this, &CCPL_TK3x0Dlg::ReadUidField);
    connect(ui.settingsButton, &CXButton::clicked, this, &CCPL_TK3x0Dlg::OnSettings);
    connect(ui.connectButton, &CXButton::clicked, this, &CCPL_TK3x0Dlg::OnConnect);
    connect(ui.relayButton, &CXButton::clicked, this, &CCPL_TK3x0Dlg::OnRelay);
    // Each lambda opens an ActionScope, so a deferred read after a connect cannot rebuild the grid
    // while this transfer waits.
    connect(ui.readButton, &CXButton::clicked, this, [this] {
        const ActionScope action(*this);
        ReadParametersFromDevice(0);
    });
    connect(ui.writeButton, &CXButton::clicked, this, [this] {
        const ActionScope action(*this);
        WriteParametersToDevice();
    });
    connect(ui.pulseButton, &CXButton::clicked, this, &CCPL_TK3x0Dlg::OnPulse);
    connect(ui.loadFileButton, &CXButton::clicked, this, [this] {
        const ActionScope action(*this);
        LoadSettingsFromFile();
    });
    connect(ui.saveFileButton, &CXButton::clicked, this, [this] {
        const ActionScope action(*this);
        SaveSettingsToFile();
    });
    // The index is -1 while the placeholder shows; OnCommand treats that as no command.
    connect(ui.commandList, &QComboBox::currentIndexChanged, this, &CCPL_TK3x0Dlg::OnCommand);
    // Keys and clicks meant for the grid are caught before any control of
    // this window handles them.
    qApp->installEventFilter(this);
}

CCPL_TK3x0Dlg::~CCPL_TK3x0Dlg()
{
    // The filter is removed first, so no key or click reaches a half-destroyed grid.
    qApp->removeEventFilter(this);
    // No more event processing while the window is taken apart.
    link.SetTransactionWait(nullptr);
    DisconnectDevice();
}

void CCPL_TK3x0Dlg::CreateControls()
{
    const QColor back = ColorFromColorRef(settings.backColor);
    // The group, label and button helpers give each control the background fill, so the controls
    // blend into the dialog.
    const auto group = [&](int left, int top, int width, int height) {
        auto* frame = new CGroupStatic(this);
        Place(frame, left, top, width, height);
        frame->fillColor = back;
        frame->titleColor = frame->frameColor = ColorFromColorRef(DisplayColours::kGroupFrame);
        return frame;
    };
    const auto label = [&](int left, int top, int width) {
        auto* control = new CXLabel(this);
        Place(control, left, top, width, 12);
        control->fillColor = back;
        control->captionSize = kCaptionPoints;
        return control;
    };
    const auto button = [&](int left, int top, int width, int height) {
        auto* control = new CXButton(this);
        Place(control, left, top, width, height);
        control->fillColor = back;
        return control;
    };

    ui.banner = new CXIcon(this);
    Place(ui.banner, 0, 0, 608, 26);
    ui.banner->fillColor = back;
    ui.parameterGroup = group(268, 30, 335, 371);
    ui.grid = new CParameterCtrl(this);
    Place(ui.grid, 273, 45, 325, 294);
    ui.inputGroup = group(6, 30, 257, 100);
    ui.outputGroup = group(6, 136, 257, 100);
    for (size_t row = 0; row < kLiveRowCount; ++row) {
        auto* value = new CXValue(this);
        Place(value, 14, kRowPlaces[row].top, 241, 25);
        value->fillColor = back;
        value->valueColor = ColorFromColorRef(DisplayColours::kValue);
        value->valueSize = kRowPlaces[row].valuePoints;
        // All value rows start hidden; ShowTick shows only the rows for which the display has
        // content.
        value->hide();
        ui.valueRows[row] = value;
    }
    ui.relayCaption = label(12, 241, 123);
    ui.relayButton = button(145, 240, 61, 14);
    ui.pulseButton = button(210, 240, 46, 14);
    ui.modelCaption = label(12, 258, 123);
    ui.modelSelector = new QComboBox(this);
    PlaceDropDown(ui.modelSelector, 145, 257, 111);
    ui.stateLabel = label(12, 275, 244);
    ui.stateLabel->valueSize = kStatePoints;
    ui.modeLabel = label(12, 292, 244);
    ui.commandCaption = label(12, 309, 123);
    ui.commandList = new QComboBox(this);
    PlaceDropDown(ui.commandList, 145, 309, 111);
    ui.voltageLabel = label(12, 326, 244);
    ui.uidCaption = label(12, 343, 123);
    // The field accepts only device addresses within the AppSettings range.
    ui.uidField = new NumberField(AppSettings::kDeviceAddressMin, AppSettings::kDeviceAddressMax, this);
    Place(ui.uidField, 166, 343, 53, 14);
    ui.connectButton = button(18, 371, 109, 26);
    ui.settingsButton = button(146, 371, 109, 26);
    ui.loadFileButton = button(297, 343, 136, 24);
    ui.saveFileButton = button(297, 371, 136, 24);
    ui.readButton = button(447, 343, 136, 24);
    ui.writeButton = button(447, 371, 136, 24);
}

void CCPL_TK3x0Dlg::LoadIcons()
{
    // Only these six icons are loaded; a row with any other id gets an empty QIcon in ShowTick.
    for (int id : {ICON_STEP_FALLING, ICON_STEP_RISING, ICON_RELAY_OFF, ICON_RELAY_ON, ICON_BELOW_THRESHOLD,
                   ICON_ABOVE_THRESHOLD})
        icons[id] = ProgramIcon(id);
}

void CCPL_TK3x0Dlg::InitDialog()
{
    const auto text = [this](const char* key) { return language.GetText(QString::fromLatin1(key)); };
    setWindowIcon(ProgramIcon(ICON_PROGRAM));
    setWindowTitle(MainWindowTitle(language));
    ui.banner->LoadBannerIcon();

    ui.parameterGroup->SetTitle(text("IDC_STATIC_PARAM_GROUP"));
    ui.inputGroup->SetTitle(text("IDC_STATIC_INPUT_GROUP"));
    ui.outputGroup->SetTitle(text("IDC_STATIC_OUTPUT_GROUP"));

    ui.relayCaption->SetCaption(text("IDC_STATIC_RELAY"), false);
    ui.modelCaption->SetCaption(text("IDC_STATIC_DEVICE"), false);
    ui.stateLabel->SetCaption(text("IDC_STATIC_STATE"), false);
    ui.modeLabel->SetCaption(text("IDC_STATIC_MODE"), false);
    ui.commandCaption->SetCaption(text("IDC_STATIC_CMD"), false);
    ui.voltageLabel->SetCaption(text("IDC_STATIC_VOLTAGE"), false);
    ui.uidCaption->SetCaption(text("IDC_STATIC_UID"), false);

    // The UID field starts from the saved device address.
    uidValue = settings.deviceAddress;
    WriteUidField();

    ui.relayButton->SetText(text("IDC_BUTTON_RELAY_0"), false);
    ui.pulseButton->SetText(kPulseCaption, false);
    ui.connectButton->SetText(text("IDC_BUTTON_CONNECT_0"), false);
    ui.connectButton->SetIcon(ICON_CONNECT, false);
    ui.settingsButton->SetText(text("IDC_BUTTON_SETTINGS"), false);
    ui.settingsButton->SetIcon(ICON_SETTINGS, false);
    ui.loadFileButton->SetText(text("IDC_BUTTON_FLOAD"), false);
    ui.loadFileButton->SetIcon(ICON_FILE_LOAD, false);
    ui.saveFileButton->SetText(text("IDC_BUTTON_FSAVE"), false);
    ui.saveFileButton->SetIcon(ICON_FILE_SAVE, false);
    ui.readButton->SetText(text("IDC_BUTTON_DLOAD"), false);
    ui.readButton->SetIcon(ICON_DEVICE_READ, false);
    ui.writeButton->SetText(text("IDC_BUTTON_DSAVE"), false);
    ui.writeButton->SetIcon(ICON_DEVICE_WRITE, false);

    ui.modelSelector->addItems({text("IDC_COMBO_DEVICE_LIST_0"), text("IDC_COMBO_DEVICE_LIST_1")});
    // This runs before the selector's signal is connected, hence the explicit build on the next
    // line.
    ui.modelSelector->setCurrentIndex(0);
    BuildParameterCatalogue();

    ui.commandList->setPlaceholderText(text("IDC_COMBO_CMD_LIST"));
    for (int command = 0; command < kCommandCount; ++command)
        ui.commandList->addItem(language.GetText(QStringLiteral("IDC_COMBO_CMD_LIST_%1").arg(command)));
    // Index -1 leaves no entry chosen, so the placeholder text shows.
    ui.commandList->setCurrentIndex(-1);

    ShowNotConnected();
    // Not the model selector: an arrow key meant for somewhere else would
    // switch the model and rebuild the catalogue.
    ui.connectButton->setFocus(Qt::OtherFocusReason);
}

void CCPL_TK3x0Dlg::ShowNotConnected()
{
    using namespace ControlUpdates;
    SetLabelValue(*ui.stateLabel, language.GetText(QStringLiteral("MAIN_STATUS_DISABLED")), DisplayColours::kAlarm);
    ui.modeLabel->SetValue(kNoValue, true);
    ui.voltageLabel->SetValue(kNoValue, true);
    // Every control that needs a device is disabled, and every value row is hidden.
    for (QWidget* device :
         std::initializer_list<QWidget*>{ui.relayButton, ui.pulseButton, ui.commandList, ui.readButton, ui.writeButton})
        SetEnabled(*device, false);
    for (CXValue* row : ui.valueRows)
        SetVisible(*row, false);
}

void CCPL_TK3x0Dlg::BuildParameterCatalogue()
{
    model->BuildParameterCatalogue();
}

void CCPL_TK3x0Dlg::FreeRegisterDescriptors()
{
    model->FreeRegisterDescriptors();
}

int CCPL_TK3x0Dlg::OnParameterChanged()
{
    return model->OnParameterChanged();
}

int CCPL_TK3x0Dlg::SelectedEntry() const
{
    return ui.modelSelector->currentIndex();
}

void CCPL_TK3x0Dlg::SelectEntry(int entry)
{
    // Only the user's choice rebuilds the catalogue; this comes from a build.
    const QSignalBlocker quiet(ui.modelSelector);
    ui.modelSelector->setCurrentIndex(entry);
}

void CCPL_TK3x0Dlg::ReadUidField()
{
    // An invalid entry leaves uidValue at the last valid number.
    if (const std::optional<uint32_t> value = ui.uidField->Read(messages, language))
        uidValue = *value;
}

void CCPL_TK3x0Dlg::WriteUidField()
{
    ui.uidField->SetValue(uidValue);
}

void CCPL_TK3x0Dlg::StartLiveDisplay(int periodMs)
{
    // QBasicTimer::start restarts a running timer with the new period, and its ticks arrive in
    // timerEvent.
    liveTimer.start(periodMs, this);
}

void CCPL_TK3x0Dlg::StopLiveDisplay()
{
    liveTimer.stop();
}

void CCPL_TK3x0Dlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == liveTimer.timerId()) {
        ShowLiveState();
        return;
    }
    // Timers other than the live display go to the base class.
    TemplateDialog::timerEvent(event);
}

void CCPL_TK3x0Dlg::ShowLiveState()
{
    // The tick shows nothing unless linkRunning is exactly 1.
    if (link.linkRunning.load() != 1)
        return;
    // The copy is taken under the link's lock; everything after works on it.
    const LiveValues live = link.linkState ? link.linkState->Snapshot() : LiveValues{};
    diagnostics->Record(live);
    ShowLiveValues(live);
}

void CCPL_TK3x0Dlg::ShowLiveValues(const LiveValues& live)
{
    const TickDisplay display = DecideTickDisplay(live, language);
    // A model the display logic does not recognise ends the link instead of showing values.
    if (display.unknownModel) {
        // As the button does, so that the window offers to connect again.
        Disconnect();
        return;
    }
    ShowTick(display);
}

void CCPL_TK3x0Dlg::ShowTick(const TickDisplay& display)
{
    using namespace ControlUpdates;
    SetLabelValue(*ui.stateLabel, display.state, display.stateColour);
    ui.voltageLabel->SetValue(display.voltage, true);
    // Without a mode, the label keeps its previous text.
    if (display.rows.mode)
        ui.modeLabel->SetValue(*display.rows.mode, true);

    SetEnabled(*ui.writeButton, display.writeButton);
    SetEnabled(*ui.readButton, display.readButton);
    SetEnabled(*ui.loadFileButton, display.fileButtons);
    SetEnabled(*ui.saveFileButton, display.fileButtons);
    SetEnabled(*ui.commandList, display.commandList);
    SetEnabled(*ui.relayButton, display.relayButton);
    SetEnabled(*ui.pulseButton, display.pulseButton);
    if (display.relayButtonText)
        ui.relayButton->SetText(*display.relayButtonText, true);

    // A row without content is hidden but keeps its last value and icon until it is shown again.
    for (size_t row = 0; row < kLiveRowCount; ++row) {
        const std::optional<LiveRowContent>& content = display.rows.rows[row];
        if (content) {
            const auto icon = icons.find(content->iconId);
            ShowRowContent(*ui.valueRows[row], *content, icon != icons.end() ? icon->second : QIcon());
        }
        SetVisible(*ui.valueRows[row], content.has_value());
    }
}

bool CCPL_TK3x0Dlg::BringForwardIfTitled(const QString& title)
{
    // Only an exact title match brings the window forward; for example, a title that differs only
    // in case is refused.
    if (title != windowTitle())
        return false;
    // This clears only the minimized flag and keeps maximized or full-screen states.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    return true;
}

// Every close ends the link, frees the catalogue, clears the grid and reports Rejected, whatever
// result was passed.
void CCPL_TK3x0Dlg::done(int)
{
    DisconnectDevice();
    FreeRegisterDescriptors();
    ui.grid->Clear();
    TemplateDialog::done(QDialog::Rejected);
}

int CCPL_TK3x0Dlg::DisconnectDevice()
{
    link.DisconnectDevice();
    // Its wait ends with the link; nothing is left to read.
    readAfterConnect.Stop();
    // The result is always 1.
    return 1;
}

QString CCPL_TK3x0Dlg::Text(const char* key) const
{
    return language.GetText(QString::fromLatin1(key));
}

CCPL_TK3x0Dlg::ActionScope::ActionScope(CCPL_TK3x0Dlg& window) : window(window)
{
    ++window.runningActions;
}

CCPL_TK3x0Dlg::ActionScope::~ActionScope()
{
    // Only the last scope to end schedules the deferred work. The zero timer runs it after the
    // handler has returned to the event loop.
    if (--window.runningActions == 0 && !window.deferred.empty())
        QTimer::singleShot(0, &window, &CCPL_TK3x0Dlg::RunDeferred);
}

void CCPL_TK3x0Dlg::RunWhenIdle(std::function<void()> work)
{
    // An action waiting for the device or for the user lets the event loop
    // run; work that rebuilt the grid then would pull it away from under it.
    if (runningActions > 0) {
        deferred.push_back(std::move(work));
        return;
    }
    work();
}

void CCPL_TK3x0Dlg::RunDeferred()
{
    std::vector<std::function<void()>> ready;
    // Swapping first means that work deferred again while this list runs lands in a fresh list
    // instead of the one being walked.
    ready.swap(deferred);
    for (std::function<void()>& work : ready)
        RunWhenIdle(std::move(work));
}

void CCPL_TK3x0Dlg::OnConnect()
{
    const ActionScope action(*this);
    // The button toggles: it disconnects while linkRunning is 1 and connects otherwise.
    if (link.linkRunning.load() == 1)
        Disconnect();
    else
        Connect();
}

void CCPL_TK3x0Dlg::Connect()
{
    using namespace ControlUpdates;
    // The controls switch to the connected layout before the link starts. The grid and the
    // transfer buttons stay disabled until the read after the connect enables them.
    ui.connectButton->SetText(Text("IDC_BUTTON_CONNECT_1"), true);
    ui.connectButton->SetIcon(ICON_DISCONNECT, true);
    SetEnabled(*ui.settingsButton, false);
    SetEnabled(*ui.uidField, false);
    SetEnabled(*ui.modelSelector, false);
    SetEnabled(*ui.commandList, true);
    SetGridEnabled(false);
    for (QWidget* button :
         std::initializer_list<QWidget*>{ui.writeButton, ui.readButton, ui.saveFileButton, ui.loadFileButton})
        SetEnabled(*button, false);

    // The UID field's address is handed over before ConnectDevice, because the link starts with
    // the settings as they are.
    actions.TakeOverDeviceAddress(uidValue);
    ConnectDevice();
    // The grid waits, disabled, until the device is online and its
    // parameters are read; the read enables it and the connect button.
    const std::shared_ptr<DeviceLinkState> state = link.linkState;
    readAfterConnect.Start(state, [this, state] {
        RunWhenIdle([this, state] {
            if (link.linkRunning.load() != 1 || link.linkState != state)
                return;
            const ActionScope action(*this);
            BuildParameterCatalogue();
            // This is the same commit argument as ReadParametersAgain uses, unlike the read
            // button, which passes 0.
            ReadParametersFromDevice(1);
        });
    });
}

void CCPL_TK3x0Dlg::Disconnect()
{
    using namespace ControlUpdates;
    // The link ends first, then the controls return to their offline layout.
    DisconnectDevice();
    ui.connectButton->SetText(Text("IDC_BUTTON_CONNECT_0"), true);
    ui.connectButton->SetIcon(ICON_CONNECT, true);
    SetEnabled(*ui.settingsButton, true);
    SetEnabled(*ui.uidField, true);
    SetEnabled(*ui.modelSelector, true);
    SetGridEnabled(true);
    SetEnabled(*ui.saveFileButton, true);
    SetEnabled(*ui.loadFileButton, true);
    // Relay buttons, command list, read and write button, state, mode,
    // voltage and value rows.
    ShowNotConnected();
}

void CCPL_TK3x0Dlg::OnSettings()
{
    const ActionScope action(*this);
    // Before the dialog reads the settings, so that it shows this address.
    actions.TakeOverDeviceAddress(uidValue);
    // ConcludeSettingsDialog compares the language file with this to decide whether a restart is
    // needed.
    const QString languageBefore = settings.languageFile;
    CSettingsDialog dialog(this, settings, language, languageFolder, dialogMessages, discovery);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    const bool restartWanted = actions.ConcludeSettingsDialog(confirmed, languageBefore);
    // The discovery dialog may have changed the address.
    uidValue = settings.deviceAddress;
    WriteUidField();
    if (restartWanted)
        Restart();
}

void CCPL_TK3x0Dlg::Restart()
{
    // The new copy starts while this one closes; this one's marker is gone
    // by then, so the new copy does not take it for a running copy.
    if (!restart || !restart->StartNewCopy()) {
        messages.Show(Text("MSG_CANT_RESTART"), Text("MSG_TITLE_ERROR"), UserMessages::Icon::Error);
        return;
    }
    // close ends in done, which disconnects and frees the catalogue.
    close();
}

void CCPL_TK3x0Dlg::OnRelay()
{
    const ActionScope action(*this);
    // A failed switch disables the button until the next tick's display enables it again.
    if (!actions.SwitchRelay())
        ControlUpdates::SetEnabled(*ui.relayButton, false);
}

void CCPL_TK3x0Dlg::OnPulse()
{
    const ActionScope action(*this);
    if (!actions.PulseRelay())
        ControlUpdates::SetEnabled(*ui.relayButton, false);
}

void CCPL_TK3x0Dlg::OnCommand(int index)
{
    // A negative index chooses no command; focus just returns to the window.
    if (index < 0) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    const ActionScope action(*this);
    // The command is chosen by the entry's shown text.
    const bool ran = actions.RunCommand(ui.commandList->itemText(index));
    {
        // The placeholder shows again; clearing is no choice of the user's.
        const QSignalBlocker quiet(ui.commandList);
        ui.commandList->setCurrentIndex(-1);
    }
    WriteUidField();
    if (!ran)
        actions.ReportFailedCommand();
    // Focus leaves the list, so it does not stay on the combo box.
    setFocus(Qt::OtherFocusReason);
}

// This returns nullopt when the user cancels; the dialog limits the value to kCounterMin through
// kCounterMax.
std::optional<uint32_t> CCPL_TK3x0Dlg::AskCounterValue(const QString& caption, const QString& prompt, uint32_t current)
{
    CInputDlg dialog(caption, prompt, MainWindowActions::kCounterMin, MainWindowActions::kCounterMax, current, this,
                     dialogMessages, language);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.value;
}

void CCPL_TK3x0Dlg::ReadParametersAgain()
{
    ReadParametersFromDevice(1);
}

// A fresh context is built for each transfer from the grid's groups and this window's services.
ParameterTransferContext CCPL_TK3x0Dlg::TransferContext()
{
    return {ui.grid->groups, *this, link, settings, language, messages, *this};
}

void CCPL_TK3x0Dlg::ReadParametersFromDevice(int commit)
{
    const ParameterTransferContext context = TransferContext();
    ParameterReader(context).ReadParametersFromDevice(commit);
}

void CCPL_TK3x0Dlg::WriteParametersToDevice()
{
    const ParameterTransferContext context = TransferContext();
    ParameterWriter(context).WriteParametersToDevice();
}

void CCPL_TK3x0Dlg::LoadSettingsFromFile()
{
    model->LoadSettingsFromFile();
}

void CCPL_TK3x0Dlg::SaveSettingsToFile()
{
    model->SaveSettingsToFile();
}

void CCPL_TK3x0Dlg::SetGridEnabled(bool enabled)
{
    ControlUpdates::SetEnabled(*ui.grid, enabled);
    // The grid is repainted at once.
    ui.grid->update();
}

void CCPL_TK3x0Dlg::SetConnectButtonEnabled(bool enabled)
{
    ControlUpdates::SetEnabled(*ui.connectButton, enabled);
}

void CCPL_TK3x0Dlg::ApplyDependencyRules()
{
    OnParameterChanged();
}

bool CCPL_TK3x0Dlg::InsideGrid(const QPointF& globalPosition) const
{
    // The grid's rectangle in screen coordinates is its top-left corner mapped to global
    // coordinates, together with its size.
    const QRect area(ui.grid->mapToGlobal(QPoint(0, 0)), ui.grid->size());
    return area.contains(globalPosition.toPoint());
}

bool CCPL_TK3x0Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application, so it sees events for every object before they are
    // handled.
    const auto* widget = qobject_cast<QWidget*>(watched);
    // Only what happens in this window; its message boxes and the opened
    // lists of its drop-downs are windows of their own.
    if (!widget || widget->window() != this)
        return TemplateDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter or Escape aimed at the grid itself goes on normally; the same keys aimed at any
        // other control of this window are redirected to the grid.
        if (!IsEnterOrEscape(*key) || watched == ui.grid)
            break;
        // Either key ends the grid's edit; neither closes the window.
        QCoreApplication::sendEvent(ui.grid, key);
        // The key is consumed, so the other control never sees it.
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A left or right press outside the grid commits the edit. The event still passes on, so
        // the click also does its usual work; other buttons commit nothing.
        if ((mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) &&
            !InsideGrid(mouse->globalPosition()))
            ui.grid->CommitEdit();
        break;
    }
    default:
        break;
    }
    return TemplateDialog::eventFilter(watched, event);
}
