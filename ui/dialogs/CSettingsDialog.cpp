/*
 * Builds the settings dialog and writes each change into the shared AppSettings as soon as it is
 * made. FillFromSettings fills every list and field under the filling flag, which stops the change
 * handlers, and ends with OnPortChange to enable the serial or TCP controls. Each handler first
 * runs ReadFields, which takes both number fields and reports the first invalid one, and then
 * Store, which marks the settings modified and enables Save only when a value really changed. Save
 * and exit needs valid numbers; closing with changes asks first.
 */
#include "ui/dialogs/CSettingsDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <algorithm>

#include "modbus/mbus.h"
#include "resources/icons/ProgramIcons.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/DialogControls.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/controls/NumberField.h"
#include "ui/dialogs/IpAddressField.h"
#include "ui/dialogs/ListSelection.h"
#include "ui/discovery/CFindDeviceDialog.h"

namespace {

constexpr int kWidthUnits = 207;
constexpr int kHeightUnits = 270;

// Room given to Mbus_ComAvailableList; the loop below also stops here should the returned count be
// larger.
constexpr uint32_t kPortListCapacity = 255;
constexpr int kEtchedLineHeight = 2;

constexpr const char* kParityKeys[] = {"IDC_SETT_ADVANC_STATIC_0", "IDC_SETT_ADVANC_STATIC_1",
                                       "IDC_SETT_ADVANC_STATIC_2"};
// settings.protocol holds the list index, so the order here decides which index means which
// protocol.
constexpr MBUS_PROTOCOL kProtocols[] = {MBUS_PROTOCOL_RTU, MBUS_PROTOCOL_ASCII};

// The password field keeps one character more than the record holds.
constexpr int kPasswordFieldLength = AppSettings::kPasswordCapacity;
constexpr int kPasswordLength = AppSettings::kPasswordCapacity - 1;
// Port and language file names are cut to capacity less one before they are stored.
constexpr int kPortNameLength = AppSettings::kPortNameCapacity - 1;
constexpr int kLanguageFileLength = AppSettings::kLanguageFileCapacity - 1;

QStringList SerialPortNames()
{
    uint8_t ports[kPortListCapacity] = {};
    const int32_t count = Mbus_ComAvailableList(ports, kPortListCapacity);
    QStringList names;
    // A count of zero or less gives an empty list.
    for (int32_t i = 0; i < count && i < int32_t(kPortListCapacity); ++i)
        names << QStringLiteral("COM%1").arg(ports[i]);
    return names;
}

// Shows entry index, or none for an index the list does not have.
void SelectIndex(QComboBox& list, int32_t index)
{
    // Example: index 5 on a three-entry list gives -1, which shows an empty box.
    list.setCurrentIndex(index >= 0 && index < list.count() ? index : -1);
}

void Refill(QComboBox& list, const QStringList& entries)
{
    // clear emits currentIndexChanged with -1; callers hold filling so the handlers ignore it.
    list.clear();
    list.addItems(entries);
}

}  // namespace

CSettingsDialog::CSettingsDialog(QWidget* parent, AppSettings& settings, const CLanguage& language,
                                 const QString& languageFolder, UserMessages* messages, DiscoverySettings discovery)
    : TemplateDialog(parent, kWidthUnits, kHeightUnits),
      settings(settings),
      language(language),
      languageFolder(languageFolder),
      ownMessages(messages ? nullptr : std::make_unique<MessageBoxes>(this)),
      messages(messages ? *messages : *ownMessages),
      discovery(std::move(discovery))
{
    setWindowIcon(ProgramIcon(ICON_SETTINGS));
    setWindowTitle(Text("SETT_TITLE"));
    // The controls must exist before they are filled, and saveButton before any Store reaches it.
    CreateControls();
    FillFromSettings();
}

CSettingsDialog::~CSettingsDialog() = default;

QString CSettingsDialog::Text(const char* key) const
{
    return language.GetText(QString::fromLatin1(key));
}

QComboBox* CSettingsDialog::AddList(const char* name, int left, int top, int width)
{
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    PlaceDropDown(list, left, top, width);
    return list;
}

void CSettingsDialog::CreateControls()
{
    const auto label = [this](const char* key, int left, int top, int width, int height) {
        AddLabel(this, Text(key), left, top, width, height);
    };
    const auto separator = [this](int top) {
        auto* line = new QFrame(this);
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        // An etched line needs its dark and its light row, whatever one
        // unit rounds to.
        const QRect place = DialogUnits::ToPixels(7, top, 193, 1);
        line->setGeometry(place.x(), place.y(), place.width(), std::max(place.height(), kEtchedLineHeight));
    };

    label("IDC_SETT_FROM_STATIC", 17, 11, 100, 20);
    portList = AddList("port", 124, 15, 66);
    connect(portList, &QComboBox::currentIndexChanged, this, &CSettingsDialog::OnPortChange);
    label("IDC_SETT_BAUD_STATIC", 17, 34, 100, 12);
    speedList = AddList("speed", 124, 34, 66);
    // Each list stores its index directly: parity into framingIndex, framing into protocol.
    connect(speedList, &QComboBox::currentIndexChanged, this,
            [this] { OnIndexListChange(*speedList, settings.speedIndex); });
    label("IDC_SETT_ADVANC_STATIC", 17, 49, 100, 20);
    parityList = AddList("parity", 124, 53, 66);
    connect(parityList, &QComboBox::currentIndexChanged, this,
            [this] { OnIndexListChange(*parityList, settings.framingIndex); });
    label("IDC_SETT_TYPE_STATIC", 17, 72, 100, 12);
    framingList = AddList("framing", 124, 72, 66);
    connect(framingList, &QComboBox::currentIndexChanged, this,
            [this] { OnIndexListChange(*framingList, settings.protocol); });
    separator(92);

    label("IDC_SETT_IPADDRESS_STATIC", 17, 102, 68, 15);
    addressField = new IpAddressField(this);
    addressField->setObjectName(QStringLiteral("address"));
    Place(addressField, 90, 102, 100, 15);
    connect(addressField, &IpAddressField::FieldChanged, this, &CSettingsDialog::OnAddressChange);
    label("IDC_SETT_PORT_STATIC", 17, 122, 68, 12);
    tcpPortField = new NumberField(AppSettings::kTcpPortMin, AppSettings::kTcpPortMax, this);
    tcpPortField->setObjectName(QStringLiteral("tcpPort"));
    Place(tcpPortField, 142, 122, 48, 14);
    // Each keystroke goes through ReadFields, so a text that is momentarily not a valid number
    // brings up the range message.
    connect(tcpPortField, &QLineEdit::textChanged, this,
            [this] { OnNumberChange(*tcpPortField, tcpPortValue, settings.tcpPort); });
    separator(142);

    label("IDC_SETT_UID_STATIC", 17, 147, 100, 20);
    deviceAddressField = new NumberField(AppSettings::kDeviceAddressMin, AppSettings::kDeviceAddressMax, this);
    deviceAddressField->setObjectName(QStringLiteral("uid"));
    Place(deviceAddressField, 142, 151, 48, 14);
    connect(deviceAddressField, &QLineEdit::textChanged, this,
            [this] { OnNumberChange(*deviceAddressField, deviceAddressValue, settings.deviceAddress); });
    label("IDC_SETT_PASSW_STATIC", 17, 170, 100, 20);
    passwordField = new QLineEdit(this);
    passwordField->setObjectName(QStringLiteral("password"));
    passwordField->setEchoMode(QLineEdit::Password);
    passwordField->setAlignment(Qt::AlignCenter);
    Place(passwordField, 142, 172, 48, 14);
    connect(passwordField, &QLineEdit::textChanged, this, &CSettingsDialog::OnPasswordChange);
    separator(196);

    label("IDC_SETT_LANG_STATIC", 17, 201, 70, 20);
    languageList = AddList("language", 95, 205, 95);
    connect(languageList, &QComboBox::currentIndexChanged, this, &CSettingsDialog::OnLanguageChange);
    separator(227);

    saveButton = AddButton(this, Text("IDC_SETT_CLOSE_BUTTON"), ICON_SAVE_EXIT, 106, 237, 94, 25);
    saveButton->setObjectName(QStringLiteral("saveAndExit"));
    // Stays disabled until Store records a real change.
    saveButton->setEnabled(false);
    connect(saveButton, &QAbstractButton::clicked, this, &CSettingsDialog::OnSaveAndExit);
    discoveryButton = AddButton(this, Text("IDC_SETT_FIND_BUTTON"), ICON_DISCOVERY, 7, 237, 90, 25);
    discoveryButton->setObjectName(QStringLiteral("discovery"));
    connect(discoveryButton, &QAbstractButton::clicked, this, &CSettingsDialog::OnDiscovery);
}

void CSettingsDialog::FillFromSettings()
{
    // Held until every control is filled, so clearing, refilling and setText do not reach the
    // handlers.
    filling = true;
    QStringList ports = SerialPortNames();
    // The TCP entry follows the serial ports, so it is the last entry.
    ports << AppSettings::kTcpPortName.toString();
    Refill(*portList, ports);
    portList->setCurrentIndex(EntryToSelect(ports, settings.portName));

    QStringList speeds;
    for (int32_t speed = 0; speed < AppSettings::kSpeedCount; ++speed)
        speeds << QString::fromWCharArray(Mbus_SpeedToName(MBUS_COM_SPEED(speed)));
    Refill(*speedList, speeds);
    SelectIndex(*speedList, settings.speedIndex);

    QStringList parities;
    for (const char* key : kParityKeys)
        parities << Text(key);
    Refill(*parityList, parities);
    SelectIndex(*parityList, settings.framingIndex);

    QStringList framings;
    for (const MBUS_PROTOCOL protocol : kProtocols)
        framings << QString::fromWCharArray(Mbus_ProtocolToName(protocol));
    Refill(*framingList, framings);
    SelectIndex(*framingList, settings.protocol);

    addressField->SetAddress(settings.ipAddress);
    // ReadFields overwrites these only with valid field values, so an invalid text leaves the last
    // valid number here.
    tcpPortValue = settings.tcpPort;
    deviceAddressValue = settings.deviceAddress;
    passwordText = settings.password;
    tcpPortField->SetValue(tcpPortValue);
    deviceAddressField->SetValue(deviceAddressValue);
    passwordField->setText(passwordText);

    // Listing the files does not change the stored choice.
    const QStringList files = QDir(languageFolder).entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    Refill(*languageList, files);
    languageList->setCurrentIndex(EntryToSelect(files, settings.languageFile));
    filling = false;

    // Run after filling is cleared so it acts: it sets which controls are enabled, and if the
    // selected entry differs from the stored port name, stores it and marks the settings modified
    // already at opening.
    OnPortChange();
}

bool CSettingsDialog::ReadFields()
{
    // The password is taken every time, whatever the numbers hold.
    passwordText = passwordField->text();
    // Each valid number is taken even when another field is not valid, so a
    // correction of one field never waits for the other.
    bool valid = true;
    for (const auto& [field, target] :
         {std::pair{tcpPortField, &tcpPortValue}, std::pair{deviceAddressField, &deviceAddressValue}}) {
        if (const auto number = field->Value()) {
            *target = *number;
        } else if (valid) {
            // Only the first invalid field shows its message and takes the focus: with both empty,
            // one message comes, for the TCP port.
            valid = false;
            // Called for its message; its result is known to be empty here.
            field->Read(messages, language);
            field->setFocus();
        }
    }
    return valid;
}

template <typename Field>
void CSettingsDialog::Store(Field& field, const Field& value)
{
    // Equal values leave modified and Save as they are, so choosing the same entry again changes
    // nothing; modified is never cleared here.
    if (field == value)
        return;
    field = value;
    settings.modified = true;
    saveButton->setEnabled(true);
}

void CSettingsDialog::OnPortChange()
{
    if (filling)
        return;
    ReadFields();
    // No selection leaves the enabled controls and the stored port as they were.
    if (portList->currentIndex() < 0)
        return;
    const QString port = portList->currentText();
    // Any entry other than kTcpPortName counts as a serial port.
    const bool tcp = port == AppSettings::kTcpPortName;
    for (QWidget* serialOnly :
         {static_cast<QWidget*>(speedList), static_cast<QWidget*>(parityList), static_cast<QWidget*>(framingList)})
        serialOnly->setEnabled(!tcp);
    addressField->setEnabled(tcp);
    tcpPortField->setEnabled(tcp);
    Store(settings.portName, port.left(kPortNameLength));
}

void CSettingsDialog::OnIndexListChange(const QComboBox& list, int32_t& stored)
{
    if (filling)
        return;
    ReadFields();
    // -1 means no entry is chosen and is not stored.
    if (list.currentIndex() >= 0)
        Store(stored, int32_t{list.currentIndex()});
}

void CSettingsDialog::OnAddressChange()
{
    if (filling)
        return;
    ReadFields();
    Store(settings.ipAddress, addressField->Address());
}

void CSettingsDialog::OnNumberChange(const NumberField& field, const uint32_t& value, uint32_t& stored)
{
    if (filling)
        return;
    ReadFields();
    // value refers to the cached number, so it is read after ReadFields refreshed it; for an
    // invalid text it is still the last valid number, and Store then finds nothing new.
    if (value >= field.MinValue() && value <= field.MaxValue())
        Store(stored, value);
}

void CSettingsDialog::OnPasswordChange()
{
    if (filling)
        return;
    ReadFields();
    // A longer text is cut and written back under filling so the write-back does not rerun this
    // handler; the setting keeps one character less than the field.
    if (passwordText.size() > kPasswordFieldLength) {
        passwordText.truncate(kPasswordFieldLength);
        filling = true;
        passwordField->setText(passwordText);
        filling = false;
    }
    Store(settings.password, passwordText.left(kPasswordLength));
}

void CSettingsDialog::OnLanguageChange()
{
    if (filling)
        return;
    ReadFields();
    if (languageList->currentIndex() < 0)
        return;
    // Cut to capacity less one like the port name.
    Store(settings.languageFile, languageList->currentText().left(kLanguageFileLength));
}

void CSettingsDialog::OnSaveAndExit()
{
    // Every valid change is in the settings already.
    if (ReadFields())
        accept();
}

void CSettingsDialog::OnDiscovery()
{
    // The finder edits the same settings; it gets the caller's messages only when one was given,
    // otherwise null so it makes its own boxes.
    CFindDeviceDialog finder(this, settings, language, ownMessages ? nullptr : &messages, discovery);
    // The finder's changes did not go through Store, so the controls are refilled from them and
    // Save is enabled here.
    if (finder.exec() == QDialog::Accepted && settings.modified) {
        FillFromSettings();
        saveButton->setEnabled(true);
    }
}

void CSettingsDialog::closeEvent(QCloseEvent* event)
{
    // The close itself is always ignored; reject closes the dialog, and with unsaved changes only
    // after a Yes.
    event->ignore();
    if (settings.modified && messages.Show(Text("MSG_SETTINGS_LOSS_APP"), Text("MSG_TITLE_WARNING"),
                                           UserMessages::Icon::WarningQuestion) != UserMessages::Answer::Yes)
        return;
    reject();
}
