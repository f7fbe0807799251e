// The settings button through the real dialogs: the discovery dialog's
// take-over undone by a cancel, a new language kept for the next start, and
// the restart that brings up a real new copy of the program while this one
// ends.

#include "MainWindowFixture.h"
#include "MarkerProbe.h"
#include "ModalDialogs.h"

#include "DiscoveryTestSupport.h"
#include "app/CCPL_TK3x0App.h"
#include "app/MainWindowHost.h"
#include "app/ProcessExit.h"
#include "app/ProgramRestart.h"
#include "app/SingleInstanceMarker.h"
#include "app/VersionText.h"
#include "tools/sim/TcpServer.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/NumberField.h"
#include "ui/dialogs/CSettingsDialog.h"
#include "ui/discovery/CFindDeviceDialog.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTimer>

#include <csignal>
#include <unistd.h>

using namespace std::chrono_literals;
using Answer = UserMessages::Answer;

namespace {

void ChooseLanguage(CSettingsDialog& dialog, const QString& file)
{
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("language"));
    ASSERT_NE(list, nullptr);
    const int entry = list->findText(file);
    ASSERT_GE(entry, 0) << file.toStdString();
    list->setCurrentIndex(entry);
}

QString ShippedTitle(const char* language)
{
    const std::unique_ptr<CLanguage> table = LoadShippedLanguage(language);
    return table ? MainWindowTitle(*table) : QString();
}

class SettingsThroughTheWindow : public ::testing::Test, public MainWindowFixture
{};

// The scans look at one loopback network, so they run only in a private
// network namespace.
TEST_F(SettingsThroughTheWindow, CancelAfterTheDiscoveryTookADeviceOverBringsTheOldSettingsBack)
{
    if (!discovery_test::InPrivateNetworkNamespace())
        GTEST_SKIP() << "TCP scans run only in a private network namespace (CPL_PRIVATE_NETNS=1, loopback only)";
    tk3x0sim::DeviceOptions options;
    options.unit = 3;
    tk3x0sim::TcpServer server;
    ASSERT_TRUE(server.AddDevice(std::make_shared<tk3x0sim::Device>(options)));
    std::string error;
    ASSERT_TRUE(server.Start("127.87.61.10", 502, &error)) << error;
    discovery = discovery_test::LocalNetworkScan((127u << 24) | (87u << 16) | (61u << 8) | 1u, 9);
    settings.portName = QStringLiteral("COM5");
    settings.deviceAddress = 9;
    ASSERT_TRUE(settings.Save());
    ASSERT_TRUE(Open());

    QString portShown, uidShown;
    WhenOpen<CSettingsDialog>(*window, [&](CSettingsDialog& dialog) {
        WhenOpen<CFindDeviceDialog>(dialog, [](CFindDeviceDialog& finder) {
            finder.OnStartStop();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !finder.Scanning(); }, 60000));
            finder.findChild<QTableWidget*>(QStringLiteral("devices"))->selectRow(0);
            finder.OnSaveAndExit();
        });
        dialog.OnDiscovery();
        portShown = dialog.findChild<QComboBox*>(QStringLiteral("port"))->currentText();
        uidShown = dialog.findChild<QLineEdit*>(QStringLiteral("uid"))->text();
        messages.QueueAnswer(Answer::Yes);  // lose the changes
        dialog.close();
    });
    Ui().settingsButton->click();
    server.Stop();

    EXPECT_EQ(portShown, "Modbus TCP") << "the dialog showed the device taken over";
    EXPECT_EQ(uidShown, "3");
    EXPECT_EQ(settings.portName, "COM5");
    EXPECT_EQ(settings.deviceAddress, 9u);
    EXPECT_FALSE(settings.modified);
    EXPECT_EQ(Ui().uidField->text(), "9");
    EXPECT_EQ(window->uidValue, 9u);
    EXPECT_EQ(messages.Texts().back(), Text("MSG_SETTINGS_LOSS_APP"));
}

// Records a restart instead of making one.
class RecordingRestart : public ProgramRestart
{
public:
    bool StartNewCopy() override
    {
        ++starts;
        return true;
    }
    int starts = 0;
};

// The main window as start-up runs it, with the language start-up loaded.
class TitleOfNextStart : public MainWindowHost
{
public:
    void RunModal(ProgramRestart&) override { title = MainWindowTitle(Language()); }
    bool BringForwardIfTitled(const QString&) override { return false; }
    QString title;
};

class NoExit : public ProcessExit
{
public:
    void Exit(int) override {}
};

TEST_F(SettingsThroughTheWindow, ANewLanguageWithTheRestartRefusedWaitsForTheNextStart)
{
    RecordingRestart recording;
    restart = &recording;
    ASSERT_TRUE(Open("english"));
    const QString title = window->windowTitle();
    messages.QueueAnswer(Answer::No);
    WhenOpen<CSettingsDialog>(*window, [](CSettingsDialog& dialog) {
        ChooseLanguage(dialog, QStringLiteral("russian.lng"));
        dialog.OnSaveAndExit();
    });
    Ui().settingsButton->click();

    ASSERT_EQ(messages.Texts(), std::vector<QString>{Text("MSG_CHANGE_LANGUAGE")});
    EXPECT_EQ(messages.Entries()[0].caption, Text("MSG_TITLE_WARNING"));
    EXPECT_EQ(messages.Entries()[0].icon, UserMessages::Icon::WarningQuestion);
    EXPECT_EQ(recording.starts, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(Ui().settingsButton->text, Text("IDC_BUTTON_SETTINGS")) << "still in English";

    // The next start reads the saved choice.
    TitleOfNextStart nextStart;
    NoExit noExit;
    RecordingMessages startUpMessages;
    CCPL_TK3x0App startUp({QStringLiteral(CPL_LANG_PROGRAM_DIR),
                           QStringLiteral("_CPL_TK3x0_APP_RUN_language_%1").arg(::getpid()), startUpMessages, noExit,
                           nextStart});
    EXPECT_EQ(startUp.Run(), 0);
    EXPECT_EQ(nextStart.title, ShippedTitle("russian"));
}

// The main window run by start-up, as in the program, with the language
// changed through the settings dialog and the restart accepted. It notes
// which copy holds the marker once the window has closed, while start-up
// has not ended yet.
class RestartingWindow : public MainWindowHost
{
public:
    explicit RestartingWindow(MainWindowFixture& fixture) : fixture(fixture) {}

    void RunModal(ProgramRestart& restart) override
    {
        CCPL_TK3x0Dlg::Services services{fixture.settings, Language(), &fixture.messages};
        services.languageFolder = QStringLiteral(CPL_LANG_PROGRAM_DIR);
        services.restart = &restart;
        CCPL_TK3x0Dlg window(services);
        ownMarkerHolder = MarkerHolder();
        WhenOpen<CSettingsDialog>(window, [this](CSettingsDialog& dialog) {
            ChooseLanguage(dialog, QStringLiteral("russian.lng"));
            fixture.messages.QueueAnswer(Answer::Yes);
            dialog.OnSaveAndExit();
        });
        QTimer::singleShot(0, window.Ui().settingsButton, &CXButton::click);
        window.exec();
        closed = true;
        // Nothing to check here when none comes: the test sees newCopy unset.
        static_cast<void>(QTest::qWaitFor([this] { return (newCopy = MarkerHolder()) != 0; }, 30000));
    }
    bool BringForwardIfTitled(const QString&) override { return false; }

    MainWindowFixture& fixture;
    pid_t ownMarkerHolder = 0;
    pid_t newCopy = 0;
    bool closed = false;
};

TEST_F(SettingsThroughTheWindow, TheRestartBringsUpANewCopyWhileThisOneEnds)
{
    // The marker lives in the network namespace: outside a private one a
    // copy the developer runs would hold it.
    if (qEnvironmentVariable("CPL_PRIVATE_NETNS") != "1")
        GTEST_SKIP() << "needs the private network namespace of scripts/in-private-netns.sh";
    ASSERT_EQ(MarkerHolder(), 0);
    settings.languageFile = QStringLiteral("english.lng");
    ASSERT_TRUE(settings.Save());
    RestartingWindow host(*this);
    NoExit noExit;
    CCPL_TK3x0App startUp({QStringLiteral(CPL_LANG_PROGRAM_DIR), SingleInstanceMarker::DefaultName(), messages, noExit,
                           host, QStringLiteral(CPL_PROGRAM)});

    EXPECT_EQ(startUp.Run(), 0);
    EXPECT_TRUE(host.closed);
    EXPECT_EQ(host.ownMarkerHolder, ::getpid());
    ASSERT_NE(host.newCopy, 0) << "no new copy came up";
    EXPECT_NE(host.newCopy, ::getpid());

    // The new copy runs in the new language: it answers to that title.
    SingleInstanceMarker later(SingleInstanceMarker::DefaultName());
    ASSERT_EQ(later.TryCreate(), SingleInstanceMarker::Claim::OtherCopyRuns);
    EXPECT_TRUE(later.AskToBringForward(ShippedTitle("russian"), 10000));

    ASSERT_EQ(::kill(host.newCopy, SIGTERM), 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return MarkerHolder() == 0; }, 30000)) << "the new copy did not end";
}

}  // namespace
