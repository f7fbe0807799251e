// The connection settings window: how it fills its lists from the settings,
// how each change goes into them, and how it ends. Serial ports are
// pseudo-terminals linked into the folder MBUS_COM_DIR names.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

#include "DialogTestSupport.h"
#include "DiscoveryTestSupport.h"
#include "PtyBus.h"
#include "RecordingMessages.h"
#include "app/AppSettings.h"
#include "ui/controls/CXButton.h"
#include "ui/dialogs/CSettingsDialog.h"
#include "ui/dialogs/IpAddressField.h"
#include "ui/discovery/CFindDeviceDialog.h"

namespace {

// The last entry of the port list, after every serial port found. Choosing it enables the address
// and TCP port controls instead of the serial ones.
const QString kTcp = QStringLiteral("Modbus TCP");

// Collects a combo box's entries in order so that whole lists can be compared at once.
QStringList Entries(const QComboBox& list)
{
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    return entries;
}

// Each test builds its own settings, language folder and serial ports, then calls Open. Ports and
// settings must be in place before Open, since the window fills its lists and selections as it
// opens.
class SettingsDialogTest : public ::testing::Test
{
protected:
    SettingsDialogTest()
    {
        // Present whatever the ports: opening then changes nothing.
        settings.portName = kTcp;
        // Two language files and one other file, each created empty by opening it for writing. A
        // failed open is reported but the test goes on.
        for (const char* name : {"russian.lng", "english.lng", "notes.txt"}) {
            QFile file(languages.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    void AddPorts(const std::vector<int>& numbers)
    {
        // Each PtyBus gets the COM folder's path and a port number; holding it in ports keeps it
        // alive until the fixture is destroyed.
        for (const int number : numbers)
            ports.push_back(std::make_unique<discovery_test::PtyBus>(comFolder.Path(), number));
    }

    // Discovery never scans here: no ports and no addresses.
    static DiscoverySettings NoScan()
    {
        DiscoverySettings discovery;
        // Both sources report zero items whatever buffer they are given.
        discovery.addressSource = [](uint32_t*, uint32_t) { return 0; };
        discovery.portSource = [](uint8_t*, uint32_t) { return 0; };
        return discovery;
    }

    std::unique_ptr<CSettingsDialog> Open()
    {
        // The window writes each change into this same settings object, which lets the tests read
        // settings right after every edit.
        auto dialog =
            std::make_unique<CSettingsDialog>(nullptr, settings, language, languages.path(), &messages, NoScan());
        // Shown so that focus, visibility and closing behave as for a live window.
        dialog->show();
        return dialog;
    }

    template <typename Widget>
    static Widget* Control(const CSettingsDialog& dialog, const char* name)
    {
        auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function
        // that returns a value.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static bool SaveEnabled(const CSettingsDialog& dialog)
    {
        // Whether Save is enabled stands for whether the window holds a change to save.
        return Control<CXButton>(dialog, "saveAndExit")->isEnabled();
    }

    // Enabled state of speed, parity, framing, then address and TCP port.
    static std::vector<bool> SerialAndTcpEnabled(const CSettingsDialog& dialog)
    {
        // The order must match kSerialControls and kTcpControls, which are compared as whole
        // vectors.
        return {Control<QComboBox>(dialog, "speed")->isEnabled(), Control<QComboBox>(dialog, "parity")->isEnabled(),
                Control<QComboBox>(dialog, "framing")->isEnabled(),
                Control<IpAddressField>(dialog, "address")->isEnabled(),
                Control<QLineEdit>(dialog, "tcpPort")->isEnabled()};
    }

    // Declared before ports, so the ports are destroyed first and the folder last.
    discovery_test::ComFolder comFolder;
    std::vector<std::unique_ptr<discovery_test::PtyBus>> ports;
    // The folder the language list reads; it holds the three files the constructor writes.
    QTemporaryDir languages;
    CLanguage language;  // every text reads as its key, or as its built-in text
    // Defaults apply unless a test changes them before Open; the window writes each change here
    // and sets modified.
    AppSettings settings;
    // Records every message shown and returns queued answers to questions.
    RecordingMessages messages;
};

// Speed, parity and framing enabled for a serial port, address and TCP port disabled; the TCP
// pattern is the reverse.
const std::vector<bool> kSerialControls{true, true, true, false, false};
const std::vector<bool> kTcpControls{false, false, false, true, true};

struct PortCase
{
    const char* name;
    std::vector<int> ports;
    const char* portName;  // stored before the window opens
    QStringList entries;
    // The entry expected to be current after opening.
    const char* selected;
    bool changed;  // portName took the selected entry's text
};

void PrintTo(const PortCase& c, std::ostream* out)
{
    *out << c.name;
}

class PortSelection : public SettingsDialogTest, public ::testing::WithParamInterface<PortCase>
{};

TEST_P(PortSelection, OpeningSelectsTheStoredPortAndTakesTheEntryText)
{
    const PortCase& c = GetParam();
    AddPorts(c.ports);
    settings.portName = QString::fromLatin1(c.portName);
    const auto dialog = Open();

    const auto* portList = Control<QComboBox>(*dialog, "port");
    EXPECT_EQ(Entries(*portList), c.entries);
    EXPECT_EQ(portList->currentText(), c.selected);
    // If the stored name matched an entry only loosely, or matched none, the window writes the
    // selected entry's text back.
    EXPECT_EQ(settings.portName, c.changed ? QString::fromLatin1(c.selected) : QString::fromLatin1(c.portName));
    // modified and the Save button follow exactly when the name was rewritten.
    EXPECT_EQ(settings.modified, c.changed);
    EXPECT_EQ(SaveEnabled(*dialog), c.changed);
    EXPECT_EQ(SerialAndTcpEnabled(*dialog), c.selected == kTcp ? kTcpControls : kSerialControls);
    EXPECT_TRUE(messages.Entries().empty());
}

// The first entry from the top that matches is taken, otherwise the first entry. For example,
// stored "COM1" with COM3 and COM10 selects COM10, which begins with COM1, while "COM7" matches
// nothing and takes COM3.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortSelection,
    ::testing::Values(PortCase{"NoSerialPorts", {}, "COM1", {kTcp}, "Modbus TCP", true},
                      PortCase{"NoSerialPortsAlreadyTcp", {}, "Modbus TCP", {kTcp}, "Modbus TCP", false},
                      // COM10 also begins with "COM1" but comes later.
                      PortCase{
                          "FirstMatchFromTheTop", {1, 3, 10}, "COM1", {"COM1", "COM3", "COM10", kTcp}, "COM1", false},
                      PortCase{"LetterCaseOnly", {1, 3}, "com3", {"COM1", "COM3", kTcp}, "COM3", true},
                      PortCase{"MissingPortTakesTheFirst", {3, 4}, "COM7", {"COM3", "COM4", kTcp}, "COM3", true},
                      PortCase{"PrefixOfALaterPort", {3, 10}, "COM1", {"COM3", "COM10", kTcp}, "COM10", true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsDialogTest, ChoosingTcpOrASerialPortSwitchesTheControlsAndStoresThePort)
{
    AddPorts({2});
    settings.portName = QStringLiteral("COM2");
    const auto dialog = Open();
    auto* portList = Control<QComboBox>(*dialog, "port");
    ASSERT_EQ(SerialAndTcpEnabled(*dialog), kSerialControls);
    ASSERT_FALSE(SaveEnabled(*dialog));

    // setCurrentText emits the same change as a user pick, so the controls and settings update at
    // once.
    portList->setCurrentText(kTcp);
    EXPECT_EQ(SerialAndTcpEnabled(*dialog), kTcpControls);
    EXPECT_EQ(settings.portName, kTcp);
    EXPECT_TRUE(settings.modified);
    EXPECT_TRUE(SaveEnabled(*dialog));

    portList->setCurrentText(QStringLiteral("COM2"));
    EXPECT_EQ(SerialAndTcpEnabled(*dialog), kSerialControls);
    EXPECT_EQ(settings.portName, "COM2");
}

TEST_F(SettingsDialogTest, IndexesOutsideTheListsSelectNothingUntilTheUserPicks)
{
    // The parity box is stored in framingIndex and the framing box in protocol, as the picks below
    // show. So 7 is past the six speeds, -1 leaves parity empty, and 2 is past the two framings.
    settings.speedIndex = 7;
    settings.framingIndex = -1;
    settings.protocol = 2;
    const auto dialog = Open();
    auto* speed = Control<QComboBox>(*dialog, "speed");
    EXPECT_EQ(Entries(*speed), (QStringList{"1200", "2400", "4800", "9600", "14400", "19200"}));
    EXPECT_EQ(speed->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>(*dialog, "parity")->currentIndex(), -1);
    EXPECT_EQ(Entries(*Control<QComboBox>(*dialog, "framing")), (QStringList{"RTU", "ASCII"}));
    EXPECT_EQ(Control<QComboBox>(*dialog, "framing")->currentIndex(), -1);
    EXPECT_EQ(settings.speedIndex, 7) << "opening changes nothing";

    // Each pick is written straight to its setting and marks the settings modified.
    speed->setCurrentIndex(5);
    EXPECT_EQ(settings.speedIndex, 5);
    Control<QComboBox>(*dialog, "parity")->setCurrentIndex(2);
    EXPECT_EQ(settings.framingIndex, 2);
    Control<QComboBox>(*dialog, "framing")->setCurrentIndex(1);
    EXPECT_EQ(settings.protocol, 1);
    EXPECT_TRUE(settings.modified);
}

TEST_F(SettingsDialogTest, InvalidNumbersAreToldAndNeverReachTheSettings)
{
    settings.portName = kTcp;
    // Port 0 is outside 1..65535, so the window warns as soon as it opens.
    settings.tcpPort = 0;
    const auto dialog = Open();
    // The text is a built-in one, while the caption reads as its key because the fixture's
    // language has no file loaded.
    const RecordingMessages::Entry portMessage{"Enter a whole number from 1 to 65535.", "MSG_TITLE_INPUT_ERR",
                                               UserMessages::Icon::Warning};
    ASSERT_EQ(messages.Entries().size(), 1u) << "told as the window opens";
    EXPECT_EQ(messages.Entries()[0].text, portMessage.text);
    EXPECT_EQ(messages.Entries()[0].caption, portMessage.caption);
    // Cleared so each later step's messages are checked on their own.
    messages.Clear();

    // A valid unit address is taken although the TCP port is still wrong;
    // the message names the TCP port, the first field that is not valid.
    auto* uid = Control<QLineEdit>(*dialog, "uid");
    uid->setText(QStringLiteral("17"));
    EXPECT_EQ(settings.deviceAddress, 17u);
    EXPECT_EQ(messages.Texts(), std::vector<QString>{portMessage.text});
    messages.Clear();

    auto* tcpPort = Control<QLineEdit>(*dialog, "tcpPort");
    // Once the port is valid no field is wrong, so this edit brings no message.
    tcpPort->setText(QStringLiteral("503"));
    EXPECT_EQ(settings.tcpPort, 503u);
    EXPECT_TRUE(messages.Entries().empty());

    // 248 is one above the 247 limit for a unit address, so the warning shows and the stored
    // address keeps 17.
    uid->setText(QStringLiteral("248"));
    EXPECT_EQ(messages.Texts(), std::vector<QString>{"Enter a whole number from 1 to 247."});
    EXPECT_EQ(uid->text(), "248") << "the typed text stays for correcting";
    EXPECT_EQ(settings.deviceAddress, 17u);
    messages.Clear();

    // Save is refused while uid holds 248, and the same warning repeats.
    dialog->OnSaveAndExit();
    EXPECT_TRUE(dialog->isVisible()) << "no save and exit while a field is not valid";
    EXPECT_EQ(messages.Texts(), std::vector<QString>{"Enter a whole number from 1 to 247."});

    // 247, the top of the range, is taken and the window closes with Accepted.
    uid->setText(QStringLiteral("247"));
    dialog->OnSaveAndExit();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(settings.deviceAddress, 247u);
}

TEST_F(SettingsDialogTest, AddressFieldChangesGoToTheSettings)
{
    settings.portName = kTcp;
    const auto dialog = Open();
    auto* address = Control<IpAddressField>(*dialog, "address");
    // With the default settings the address reads 127.0.0.1.
    EXPECT_EQ(address->Address(), 0x7F000001u);
    address->Part(0)->setText(QStringLiteral("10"));
    EXPECT_EQ(settings.ipAddress, 0x0A000001u);
    EXPECT_TRUE(SaveEnabled(*dialog));
}

TEST_F(SettingsDialogTest, PasswordFieldKeepsSixteenCharactersAndTheSettingsFifteen)
{
    // Fifteen characters are stored, and the box takes one more.
    settings.password = QStringLiteral("abcdefghijklmno");
    const auto dialog = Open();
    auto* password = Control<QLineEdit>(*dialog, "password");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setFocus();
    password->end(false);

    // The sixteenth character stays in the box, but the stored password keeps only the first
    // fifteen.
    QTest::keyClicks(password, QStringLiteral("p"));
    EXPECT_EQ(password->text(), "abcdefghijklmnop");
    EXPECT_EQ(settings.password, "abcdefghijklmno");
    EXPECT_FALSE(settings.modified) << "the stored fifteen did not change";

    // The box is full at sixteen, so the q is refused.
    QTest::keyClicks(password, QStringLiteral("q"));
    EXPECT_EQ(password->text(), "abcdefghijklmnop");
    EXPECT_EQ(settings.password, "abcdefghijklmno");

    // A shorter text is stored whole and marks the settings modified.
    password->setText(QStringLiteral("secret"));
    EXPECT_EQ(settings.password, "secret");
    EXPECT_TRUE(settings.modified);
}

TEST_F(SettingsDialogTest, LanguageListShowsTheFolderFilesAndPicksWithoutChanging)
{
    // The stored name differs from the file only in letter case. Unlike the port list, the window
    // selects russian.lng without rewriting the setting.
    settings.languageFile = QStringLiteral("RUSSIAN.LNG");
    const auto dialog = Open();
    auto* list = Control<QComboBox>(*dialog, "language");
    // notes.txt is left out, and the .lng files are listed by name, not in the order they were
    // written.
    EXPECT_EQ(Entries(*list), (QStringList{"english.lng", "russian.lng"}));
    EXPECT_EQ(list->currentText(), "russian.lng");
    EXPECT_EQ(settings.languageFile, "RUSSIAN.LNG");
    EXPECT_FALSE(settings.modified);

    // A user pick is stored as the entry text and enables Save.
    list->setCurrentText(QStringLiteral("english.lng"));
    EXPECT_EQ(settings.languageFile, "english.lng");
    EXPECT_TRUE(SaveEnabled(*dialog));
}

TEST_F(SettingsDialogTest, EnterAndEscapeDoNothing)
{
    const auto dialog = Open();
    // Focus sits in an edit box, as it would while the user types; none of the three keys closes
    // the window or shows a message.
    Control<QLineEdit>(*dialog, "uid")->setFocus();
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        dialog_test::PressKey(*dialog, key);
        EXPECT_TRUE(dialog->isVisible()) << key;
    }
    EXPECT_TRUE(messages.Entries().empty());
}

struct CloseCase
{
    const char* name;
    bool changed;
    UserMessages::Answer answer;
    // Whether the discard question is expected.
    bool asked;
    // Whether the window is expected to close.
    bool closed;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsClose : public SettingsDialogTest, public ::testing::WithParamInterface<CloseCase>
{};

TEST_P(SettingsClose, AsksBeforeDiscardingChanges)
{
    const CloseCase& c = GetParam();
    const auto dialog = Open();
    if (c.changed)
        Control<QLineEdit>(*dialog, "password")->setText(QStringLiteral("other"));
    // Queued before close so the recorder returns it to the question; it is left unused when
    // nothing changed.
    messages.QueueAnswer(c.answer);

    dialog->close();

    const auto entries = messages.Entries();
    ASSERT_EQ(entries.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(entries[0].text, "MSG_SETTINGS_LOSS_APP");
        EXPECT_EQ(entries[0].caption, "MSG_TITLE_WARNING");
        EXPECT_EQ(entries[0].icon, UserMessages::Icon::WarningQuestion);
    }
    EXPECT_EQ(dialog->isVisible(), !c.closed);
    if (c.closed) {
        // Closing counts as a rejection, even after the user agreed to discard the changes.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsClose,
    ::testing::Values(CloseCase{"UnchangedClosesAtOnce", false, UserMessages::Answer::No, false, true},
                      CloseCase{"ChangedAnsweredNoStays", true, UserMessages::Answer::No, true, false},
                      CloseCase{"ChangedAnsweredYesCloses", true, UserMessages::Answer::Yes, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

struct TakeOverCase
{
    const char* name;
    // The row the discovery window receives and the user takes over.
    DiscoveryRow row;
    const char* port;
    // Expected indexes in the boxes, not values: 19200 is index 5 of the speed list and ASCII is
    // index 1 of the framing list.
    int speed;
    int parity;
    int framing;
    uint32_t address;
    const char* tcpPort;
    const char* uid;
};

void PrintTo(const TakeOverCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsDiscovery : public SettingsDialogTest, public ::testing::WithParamInterface<TakeOverCase>
{};

TEST_P(SettingsDiscovery, TakenOverDeviceShowsInTheLists)
{
    const TakeOverCase& c = GetParam();
    // Ports 1 and 3, so the COM3 named by the serial row is listed.
    AddPorts({1, 3});
    const auto dialog = Open();
    ASSERT_FALSE(settings.modified);
    // The discovery window is modal: it is worked from inside its own loop.
    bool tookOver = false;
    // singleShot(0) runs once control reaches an event loop, which is the modal loop OnDiscovery
    // enters. The lambda adds one row, selects it and saves.
    QTimer::singleShot(0, [&] {
        auto* finder = qobject_cast<CFindDeviceDialog*>(QApplication::activeModalWidget());
        // A failing ASSERT leaves only the lambda, so tookOver stays false and the outer ASSERT
        // then fails.
        ASSERT_NE(finder, nullptr);
        // The row is added through the finder's DiscoveryView base.
        static_cast<DiscoveryView&>(*finder).AddRow(c.row);
        finder->findChild<QTableWidget*>(QStringLiteral("devices"))->selectRow(0);
        finder->OnSaveAndExit();
        // The finder hides itself once it has taken the row over.
        tookOver = !finder->isVisible();
    });

    // Returns only after the finder's modal loop has ended.
    dialog->OnDiscovery();

    ASSERT_TRUE(tookOver);
    EXPECT_EQ(Control<QComboBox>(*dialog, "port")->currentText(), c.port);
    EXPECT_EQ(Control<QComboBox>(*dialog, "speed")->currentIndex(), c.speed);
    EXPECT_EQ(Control<QComboBox>(*dialog, "parity")->currentIndex(), c.parity);
    EXPECT_EQ(Control<QComboBox>(*dialog, "framing")->currentIndex(), c.framing);
    EXPECT_EQ(Control<IpAddressField>(*dialog, "address")->Address(), c.address);
    EXPECT_EQ(Control<QLineEdit>(*dialog, "tcpPort")->text(), c.tcpPort);
    EXPECT_EQ(Control<QLineEdit>(*dialog, "uid")->text(), c.uid);
    // The taken-over settings count as a change, and the settings window stays open.
    EXPECT_TRUE(SaveEnabled(*dialog));
    EXPECT_TRUE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsDiscovery,
    ::testing::Values(
        TakeOverCase{
            "Serial", {"5", "TK-310 v20", "COM3 [19200-8-O-1 ASCII]"}, "COM3", 5, 2, 1, 0x7F000001, "502", "5"},
        TakeOverCase{
            "Tcp", {"1", "TK-320 v3", "TCP [192.168.1.20:503]"}, "Modbus TCP", 3, 0, 0, 0xC0A80114, "503", "1"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
