// Pictures of the three dialogs in both shipped languages, for a person to
// look at: $CPL_TEST_OUTPUT_DIR/dialogs/<dialog>-<language>-<scale>.png.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <memory>
#include <vector>

#include "DialogTestSupport.h"
#include "DiscoveryTestSupport.h"
#include "PtyBus.h"
#include "RecordingMessages.h"
#include "Screenshots.h"
#include "app/AppSettings.h"
#include "ui/dialogs/CInputDlg.h"
#include "ui/dialogs/CSettingsDialog.h"
#include "ui/discovery/CFindDeviceDialog.h"

namespace {

// Subfolder of the screenshot output that these pictures go into.
const QString kFolder = QStringLiteral("dialogs");

// Parameterised by a language file's base name, which ends every saved picture's name.
class DialogScreenshots : public ::testing::TestWithParam<const char*>
{
protected:
    QString Name(const char* dialog) const
    {
        // Gives names such as input-english.
        return QString::fromLatin1(dialog) + u'-' + QString::fromLatin1(GetParam());
    }
    void Save(QWidget& window, const char* dialog)
    {
        const QString path = SaveScreenshot(window, kFolder, Name(dialog));
        // SaveScreenshot returns an empty path when it could not write the picture.
        EXPECT_FALSE(path.isEmpty()) << dialog;
    }

    // The language table is loaded from <param>.lng; the recorder collects any message a dialog
    // shows, and every test expects none.
    dialog_test::ShippedLanguage language{QString::fromLatin1(GetParam()) + QStringLiteral(".lng")};
    RecordingMessages messages;
};

TEST_P(DialogScreenshots, ValueInput)
{
    const CLanguage& texts = language.Table();
    CInputDlg dialog(texts.GetText(QStringLiteral("MSG_TITLE_INPUT")),
                     texts.GetText(QStringLiteral("MSG_INP_NEW_COUNTER")), 0, 999999999, 1234567, nullptr, &messages,
                     texts);
    Save(dialog, "input");
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_P(DialogScreenshots, ConnectionSettings)
{
    // Three fake serial ports are created in the folder ComFolder provides, so the port list has
    // entries and COM3 matches the saved port name.
    discovery_test::ComFolder comFolder;
    std::vector<std::unique_ptr<discovery_test::PtyBus>> ports;
    for (const int number : {1, 3, 10})
        ports.push_back(std::make_unique<discovery_test::PtyBus>(comFolder.Path(), number));
    AppSettings settings;
    settings.portName = QStringLiteral("COM3");
    settings.framingIndex = 1;
    settings.ipAddress = 0xC0A80114;
    settings.languageFile = QString::fromLatin1(GetParam()) + QStringLiteral(".lng");
    // The same settings give two pictures, first the serial one and then one with the port name
    // switched to the TCP name.
    for (const bool tcp : {false, true}) {
        if (tcp)
            settings.portName = AppSettings::kTcpPortName.toString();
        CSettingsDialog dialog(nullptr, settings, language.Table(), QStringLiteral(CPL_LANG_SOURCE_DIR), &messages);
        Save(dialog, tcp ? "settings-tcp" : "settings");
    }
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_P(DialogScreenshots, Discovery)
{
    AppSettings settings;
    DiscoverySettings noScan;
    // Both sources report nothing found, so the dialog has nothing to scan and only the rows added
    // below appear.
    noScan.addressSource = [](uint32_t*, uint32_t) { return 0; };
    noScan.portSource = [](uint8_t*, uint32_t) { return 0; };
    CFindDeviceDialog dialog(nullptr, settings, language.Table(), &messages, noScan);
    DiscoveryView& view = dialog;
    const CLanguage& texts = language.Table();
    // Rows, progress, status and the start button are set through the DiscoveryView interface the
    // dialog implements, as a running search would set them.
    view.AddRow({"27", "TK-310 v20", "COM3 [19200-8-E-1 RTU]"});
    view.AddRow({"1", "TK-320 v5", "TCP [192.168.100.200:502]"});
    // The unknown-device text carries a %u placeholder that is filled here by hand.
    view.AddRow({"247", texts.GetText(QStringLiteral("FIND_UNKNOWN_DEVICE")).replace(QStringLiteral("%u"), "5"),
                 "COM12 [1200-7-O-1 ASCII]"});
    view.SetProgress(420);
    view.SetStatus(texts.GetText(QStringLiteral("FIND_ENDTIME_FIND"))
                       .replace(QStringLiteral("%02u"), QStringLiteral("06"))
                       .replace(QStringLiteral("%u"), QStringLiteral("74")));
    view.SetStartButton(texts.GetText(QStringLiteral("IDC_FIND_FBEGIN_BUTTON_STOP")), 144);
    // Selecting the second row puts the selection highlight into the picture.
    dialog.findChild<QTableWidget*>(QStringLiteral("devices"))->selectRow(1);
    Save(dialog, "discovery");
    EXPECT_TRUE(messages.Entries().empty());
}

// The parameter names the shipped language files and also becomes each test's name suffix.
INSTANTIATE_TEST_SUITE_P(Languages, DialogScreenshots, ::testing::Values("english", "russian"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
