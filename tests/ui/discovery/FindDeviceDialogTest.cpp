// The discovery window: taking a found device over, the questions when it is
// closed, the start/stop button, exporting the list, and a live scan of
// simulated devices on loopback (only in a private network namespace).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "DiscoveryTestSupport.h"
#include "PtyBus.h"
#include "app/AppSettings.h"
#include "tests/support/RecordingMessages.h"
#include "tools/sim/TcpServer.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXLabel.h"
#include "ui/discovery/CFindDeviceDialog.h"

using namespace std::chrono_literals;

namespace {

// A record whose every field differs from what a take-over writes, so a
// field written by mistake shows.
AppSettings Before()
{
    // languageFile and password belong to no connection, so every take-over must leave them byte
    // for byte as they are.
    AppSettings s;
    s.languageFile = QStringLiteral("russian.lng");
    s.portName = QStringLiteral("COM9");
    s.speedIndex = 2;
    s.framingIndex = 2;
    s.protocol = 1;
    s.ipAddress = 0x0A000001;
    s.tcpPort = 1502;
    s.deviceAddress = 99;
    s.password = QStringLiteral("secret");
    // Starts false so a test can see whether the dialog raises it.
    s.modified = false;
    return s;
}

class FindDeviceDialogTest : public ::testing::Test
{
protected:
    // A scan that finds nothing and never ends by itself: one serial port
    // whose bus holds every reply.
    DiscoverySettings HeldScan()
    {
        // Links a pseudo-terminal as COM7 in comFolder, the port the source below lists.
        bus = std::make_unique<discovery_test::PtyBus>(comFolder.Path(), 7);
        // The bus records each request but answers none until released, so the scan keeps waiting
        // on the port.
        bus->HoldReplies();
        bus->Start();
        DiscoverySettings discovery;
        discovery.addressSource = [](uint32_t*, uint32_t) { return 0; };
        discovery.portSource = [](uint8_t* list, uint32_t size) {
            if (size == 0)
                return 0;
            list[0] = 7;
            return 1;
        };
        discovery.timing = discovery_test::QuickTiming(20);
        return discovery;
    }

    // No sources at all: a started scan completes on the first tick.
    static DiscoverySettings NoScan()
    {
        DiscoverySettings discovery;
        discovery.addressSource = [](uint32_t*, uint32_t) { return 0; };
        discovery.portSource = [](uint8_t*, uint32_t) { return 0; };
        return discovery;
    }

    std::unique_ptr<CFindDeviceDialog> Open(DiscoverySettings discovery)
    {
        // The dialog writes into the fixture's settings and reports through messages, and the
        // tests read both afterwards.
        auto dialog =
            std::make_unique<CFindDeviceDialog>(nullptr, settings, language.Table(), &messages, std::move(discovery));
        dialog->show();
        return dialog;
    }

    static QTableWidget& List(const CFindDeviceDialog& dialog)
    {
        // Found by object name; a missing child would be dereferenced as null, so the name must
        // match the dialog's.
        return *dialog.findChild<QTableWidget*>(QStringLiteral("devices"));
    }
    static CXButton& Button(const CFindDeviceDialog& dialog, const char* name)
    {
        return *dialog.findChild<CXButton*>(QString::fromLatin1(name));
    }
    // The status line: the red label.
    static QString Status(const CFindDeviceDialog& dialog)
    {
        // The status line is found by its red caption colour. When no label matches, a placeholder
        // is returned, so a comparison fails with readable text.
        for (const CXLabel* label : dialog.findChildren<CXLabel*>())
            if (label->captionColor == QColor(222, 15, 18))
                return label->caption;
        return QStringLiteral("<no status line>");
    }

    static void StartScan(CFindDeviceDialog& dialog)
    {
        // Starts the scan the way a user does, through the start/stop button.
        QTest::mouseClick(&Button(dialog, "startStop"), Qt::LeftButton);
        ASSERT_TRUE(dialog.Scanning());
    }

    // Declared before bus, so the folder exists when HeldScan links COM7 into it, and it is
    // destroyed only after the bus has removed that link.
    discovery_test::ComFolder comFolder;
    std::unique_ptr<discovery_test::PtyBus> bus;
    discovery_test::TestLanguage language;
    // Each test starts from Before(), so a later comparison with Before() shows any write.
    AppSettings settings = Before();
    RecordingMessages messages;
};

// expectedChange applies to a copy of Before() the fields the row should change.
struct TakeOverCase
{
    const char* name;
    DiscoveryRow row;
    std::function<void(AppSettings&)> expectedChange;
};

void PrintTo(const TakeOverCase& c, std::ostream* out)
{
    *out << c.name;
}

class TakeOver : public FindDeviceDialogTest, public ::testing::WithParamInterface<TakeOverCase>
{};

TEST_P(TakeOver, WritesTheRowsConnectionIntoTheSettingsAndCloses)
{
    const TakeOverCase& c = GetParam();
    // With NoScan nothing is found, so the rows come only from the AddRow calls made through the
    // DiscoveryView interface, as the engine adds them.
    const auto dialog = Open(NoScan());
    DiscoveryView& view = *dialog;
    // An unselected first row, so the take-over must read the selected row at index 1.
    view.AddRow({"27", "TK-310 v20", "COM1 [9600-8-N-2 RTU]"});
    view.AddRow(c.row);
    List(*dialog).selectRow(1);
    ASSERT_TRUE(Button(*dialog, "saveAndExit").isEnabled());

    QTest::mouseClick(&Button(*dialog, "saveAndExit"), Qt::LeftButton);

    AppSettings expected = Before();
    c.expectedChange(expected);
    // Comparing the file bytes covers every stored field at once.
    EXPECT_EQ(settings.ToFileBytes(), expected.ToFileBytes());
    EXPECT_TRUE(settings.modified);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Entries().empty());
}

// The serial cases expect the same indexes DiscoveredConnectionTest expects. The TCP case leaves
// speed, framing and protocol as Before() had them.
INSTANTIATE_TEST_SUITE_P(Rows, TakeOver,
                         ::testing::Values(TakeOverCase{"SerialEvenOneStop",
                                                        {"5", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"},
                                                        [](AppSettings& s) {
                                                            s.portName = QStringLiteral("COM3");
                                                            s.speedIndex = 5;
                                                            s.framingIndex = 1;
                                                            s.protocol = 0;
                                                            s.deviceAddress = 5;
                                                        }},
                                           TakeOverCase{"SerialNoParityTwoStops",
                                                        {"12", "TK-320 v3", "COM4 [9600-8-N-2 RTU]"},
                                                        [](AppSettings& s) {
                                                            s.portName = QStringLiteral("COM4");
                                                            s.speedIndex = 3;
                                                            s.framingIndex = 0;
                                                            s.protocol = 0;
                                                            s.deviceAddress = 12;
                                                        }},
                                           TakeOverCase{"SerialOddOneStopAscii",
                                                        {"200", "TK-320 v3", "COM10 [1200-7-O-1 ASCII]"},
                                                        [](AppSettings& s) {
                                                            s.portName = QStringLiteral("COM10");
                                                            s.speedIndex = 0;
                                                            s.framingIndex = 2;
                                                            s.protocol = 1;
                                                            s.deviceAddress = 200;
                                                        }},
                                           TakeOverCase{"Tcp",
                                                        {"1", "TK-310 v20", "TCP [192.168.1.20:502]"},
                                                        [](AppSettings& s) {
                                                            s.portName = QStringLiteral("Modbus TCP");
                                                            s.ipAddress = 0xC0A80114;
                                                            s.tcpPort = 502;
                                                            s.deviceAddress = 1;
                                                        }}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FindDeviceDialogTest, SaveAndExitNeedsAReadableSelectedRow)
{
    const auto dialog = Open(NoScan());
    DiscoveryView& view = *dialog;
    view.AddRow({"5", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"});
    // An added row is not selected, so the button starts disabled; OnSaveAndExit is then called
    // directly.
    EXPECT_FALSE(Button(*dialog, "saveAndExit").isEnabled()) << "disabled until a row is selected";

    // With no selection, the dialog asks for one with an information message and stays open.
    dialog->OnSaveAndExit();
    const auto entries = messages.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "MSG_DEV_SEL_IN_LIST");
    EXPECT_EQ(entries[0].caption, "MSG_TITLE_FIND_DEV");
    EXPECT_EQ(entries[0].icon, UserMessages::Icon::Information);
    EXPECT_TRUE(dialog->isVisible());

    // A row that does not read back changes nothing, silently.
    view.AddRow({"5", "TK-310 v20", "COM3 [19200]"});
    List(*dialog).selectRow(1);
    dialog->OnSaveAndExit();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(settings.ToFileBytes(), Before().ToFileBytes());
    EXPECT_FALSE(settings.modified);
}

TEST_F(FindDeviceDialogTest, ClickBesideTheRowsDisablesSaveAndExit)
{
    const auto dialog = Open(NoScan());
    static_cast<DiscoveryView&>(*dialog).AddRow({"5", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"});
    QTableWidget& list = List(*dialog);
    // Clicks the middle of the connection cell to select the only row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0, 2)).center());
    EXPECT_TRUE(Button(*dialog, "saveAndExit").isEnabled());
    // A point near the bottom of the viewport, below the only row, must leave the button disabled.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, list.viewport()->height() - 5));
    EXPECT_FALSE(Button(*dialog, "saveAndExit").isEnabled());
}

TEST_F(FindDeviceDialogTest, SaveAndExitWhileScanningStopsTheScanFirst)
{
    const auto dialog = Open(HeldScan());
    StartScan(*dialog);
    // Waits until the held bus has seen a request, so the scan is under way before saving.
    ASSERT_TRUE(bus->WaitForRequests(1, 5s)) << "the scan is under way";
    // A TCP row while only a serial scan runs: the settings come from the row's text, not from the
    // scan.
    static_cast<DiscoveryView&>(*dialog).AddRow({"5", "TK-310 v20", "TCP [192.168.1.20:502]"});
    List(*dialog).selectRow(0);

    // The status afterwards reads FIND_INFO_COMPLETE, unlike the FIND_INFO_STOP that the
    // start/stop button gives.
    dialog->OnSaveAndExit();

    EXPECT_FALSE(dialog->Scanning());
    EXPECT_EQ(Status(*dialog), "FIND_INFO_COMPLETE");
    EXPECT_EQ(settings.tcpPort, 502u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Every thread has ended: nothing asks the bus any more.
    const std::size_t asked = bus->Requests().size();
    QTest::qWait(100);
    EXPECT_EQ(bus->Requests().size(), asked);
}

TEST_F(FindDeviceDialogTest, StartStopButtonClearsTheListAndStopsAgain)
{
    const auto dialog = Open(HeldScan());
    // Before any scan, the status shows FIND_INFO_CONNECT.
    EXPECT_EQ(Status(*dialog), "FIND_INFO_CONNECT");
    DiscoveryView& view = *dialog;
    view.AddRow({"5", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"});
    List(*dialog).selectRow(0);

    StartScan(*dialog);
    EXPECT_EQ(Button(*dialog, "startStop").text, "IDC_FIND_FBEGIN_BUTTON_STOP");
    EXPECT_EQ(List(*dialog).rowCount(), 0);
    EXPECT_FALSE(Button(*dialog, "saveAndExit").isEnabled());
    EXPECT_EQ(dialog->findChild<QProgressBar*>()->value(), 0);
    EXPECT_EQ(dialog->findChild<QProgressBar*>()->maximum(), 1000);
    // Waits up to 2 s for the elapsed-time status, which shows that the timer ticks while the held
    // scan runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status(*dialog).contains(QStringLiteral(" min ")); }, 2000))
        << Status(*dialog).toStdString();

    // The second click stops the scan.
    QTest::mouseClick(&Button(*dialog, "startStop"), Qt::LeftButton);
    EXPECT_FALSE(dialog->Scanning());
    EXPECT_EQ(Button(*dialog, "startStop").text, "IDC_FIND_FBEGIN_BUTTON_START");
    EXPECT_EQ(Status(*dialog), "FIND_INFO_STOP");
    EXPECT_TRUE(messages.Entries().empty()) << "a stopped scan brings no completion message";
}

// scanning and rows set the state before closing, answer is queued for any question, and closed
// says whether the window must end hidden.
struct CloseCase
{
    const char* name;
    bool scanning;
    bool rows;
    UserMessages::Answer answer;
    const char* question;  // nullptr: none
    bool closed;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class CloseBox : public FindDeviceDialogTest, public ::testing::WithParamInterface<CloseCase>
{};

TEST_P(CloseBox, AsksWhatWouldBeLostAndEndsAsConfirmedWithoutChangingSettings)
{
    const CloseCase& c = GetParam();
    const auto dialog = Open(HeldScan());
    if (c.scanning)
        StartScan(*dialog);
    if (c.rows)
        static_cast<DiscoveryView&>(*dialog).AddRow({"5", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"});
    // Queued in every case; the EmptyClosesAtOnce case checks that no question is asked at all.
    messages.QueueAnswer(c.answer);

    dialog->close();

    const auto entries = messages.Entries();
    ASSERT_EQ(entries.size(), c.question ? 1u : 0u);
    if (c.question) {
        EXPECT_EQ(entries[0].text, c.question);
        EXPECT_EQ(entries[0].caption, "MSG_TITLE_WARNING");
        EXPECT_EQ(entries[0].icon, UserMessages::Icon::WarningQuestion);
    }
    EXPECT_EQ(dialog->isVisible(), !c.closed);
    // A No keeps a running scan going; a Yes stops it as the window closes.
    EXPECT_EQ(dialog->Scanning(), c.scanning && !c.closed);
    if (c.closed) {
        // Closing through the close box still ends with Accepted.
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    EXPECT_EQ(settings.ToFileBytes(), Before().ToFileBytes());
    EXPECT_FALSE(settings.modified);
}

// A running scan is asked about instead of the rows: ScanningAnsweredYes has a row too, yet only
// MSG_DEV_FIND_STOP is asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseBox,
    ::testing::Values(
        CloseCase{"ScanningAnsweredNo", true, false, UserMessages::Answer::No, "MSG_DEV_FIND_STOP", false},
        CloseCase{"ScanningAnsweredYes", true, true, UserMessages::Answer::Yes, "MSG_DEV_FIND_STOP", true},
        CloseCase{"RowsAnsweredNo", false, true, UserMessages::Answer::No, "MSG_DEV_LIST_LOSE", false},
        CloseCase{"RowsAnsweredYes", false, true, UserMessages::Answer::Yes, "MSG_DEV_LIST_LOSE", true},
        CloseCase{"EmptyClosesAtOnce", false, false, UserMessages::Answer::No, nullptr, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FindDeviceDialogTest, EnterAndEscapeDoNothing)
{
    const auto dialog = Open(NoScan());
    static_cast<DiscoveryView&>(*dialog).AddRow({"5", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"});
    QTableWidget& list = List(*dialog);
    list.selectRow(0);
    list.setFocus();
    // Return, Enter and Escape on the list must neither take a row over nor close the window.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(&list, key);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(settings.modified);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(FindDeviceDialogTest, FoundDevicesGoToTheClipboardAndToACsvFile)
{
    const auto dialog = Open(NoScan());
    DiscoveryView& view = *dialog;
    view.AddRow({"5", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"});
    // A device name with a comma and quotes tests the CSV quoting below.
    view.AddRow({"1", "Unknown, \"odd\" device", "TCP [192.168.1.20:502]"});

    dialog->CopyFoundDevices();
    // Clipboard text is tab-separated with a header from the FIND_HDR keys and "\n" line ends, and
    // nothing is quoted.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "FIND_HDR_UID\tFIND_HDR_DEVICE\tFIND_HDR_OPTION\n"
                                                    "5\tTK-310 v20\tCOM3 [19200-8-E-1 RTU]\n"
                                                    "1\tUnknown, \"odd\" device\tTCP [192.168.1.20:502]\n");

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("devices.csv"));
    ASSERT_TRUE(dialog->SaveFoundDevices(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // CSV lines end in "\r\n". Only the field with a comma is quoted, and its quotes are doubled.
    EXPECT_EQ(file.readAll().toStdString(), "FIND_HDR_UID,FIND_HDR_DEVICE,FIND_HDR_OPTION\r\n"
                                            "5,TK-310 v20,COM3 [19200-8-E-1 RTU]\r\n"
                                            "1,\"Unknown, \"\"odd\"\" device\",TCP [192.168.1.20:502]\r\n");
    EXPECT_TRUE(messages.Entries().empty());

    // A path inside a folder that does not exist makes the save fail, and the dialog reports it
    // with one error message.
    const QString nowhere = folder.filePath(QStringLiteral("missing/devices.csv"));
    EXPECT_FALSE(dialog->SaveFoundDevices(nowhere));
    const auto entries = messages.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].caption, "MSG_TITLE_ERROR");
    EXPECT_EQ(entries[0].icon, UserMessages::Icon::Error);
}

// Two simulated devices on loopback hosts of one /24 network.
TEST_F(FindDeviceDialogTest, LiveScanListsSimulatedDevicesAndCompletes)
{
    // The probes go to real addresses, so the scan runs only when CPL_PRIVATE_NETNS is exactly "1"
    // and loopback is the only interface.
    if (!discovery_test::InPrivateNetworkNamespace())
        GTEST_SKIP() << "TCP scans run only in a private network namespace (CPL_PRIVATE_NETNS=1, loopback only)";
    std::vector<std::unique_ptr<tk3x0sim::TcpServer>> servers;
    const struct
    {
        const char* host;
        uint16_t port;
        uint16_t model;
        uint8_t unit;
        uint16_t version;
    } devices[] = {{"127.87.60.10", 502, 27, 3, 20}, {"127.87.60.20", 503, 28, 40, 5}};
    for (const auto& d : devices) {
        tk3x0sim::DeviceOptions options;
        options.modelId = d.model;
        options.unit = d.unit;
        options.version = d.version;
        auto server = std::make_unique<tk3x0sim::TcpServer>();
        ASSERT_TRUE(server->AddDevice(std::make_shared<tk3x0sim::Device>(options)));
        std::string error;
        ASSERT_TRUE(server->Start(d.host, d.port, &error)) << error;
        servers.push_back(std::move(server));
    }
    const auto dialog = Open(discovery_test::LocalNetworkScan((127u << 24) | (87u << 16) | (60u << 8) | 1u, 9));

    StartScan(*dialog);
    // Allows up to 60 s for the whole walk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Scanning(); }, 60000));

    // Order is not checked, since the two rows may be added in either order.
    EXPECT_THAT(dialog->Rows(),
                ::testing::UnorderedElementsAre(DiscoveryRow{"3", "TK-310 v20", "TCP [127.87.60.10:502]"},
                                                DiscoveryRow{"40", "TK-320 v5", "TCP [127.87.60.20:503]"}));
    EXPECT_EQ(dialog->findChild<QProgressBar*>()->value(), 1000);
    EXPECT_EQ(Status(*dialog), "FIND_INFO_COMPLETE");
    EXPECT_EQ(Button(*dialog, "startStop").text, "IDC_FIND_FBEGIN_BUTTON_START");
    const auto entries = messages.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "MSG_FIND_COMPLETE_SUCCESS");
    EXPECT_EQ(entries[0].icon, UserMessages::Icon::Information);
    for (auto& server : servers)
        server->Stop();
}

}  // namespace
