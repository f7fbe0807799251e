/*
 * Checks how the application starts: ChooseLanguageFile's fallback rule, and Run(), which loads
 * the settings, then the chosen language file, then runs the main window once. The main window is
 * a counting double, and failure reports go to recording doubles, so each test can see how far the
 * start got and what it reported.
 */
#include "app/AppSettings.h"
#include "app/CCPL_TK3x0App.h"
#include "app/CLanguage.h"
#include "app/MainWindowHost.h"
#include "RecordingExit.h"
#include "RecordingMessages.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Reads MAIN_TITLE inside RunModal, which shows whether the language table was loaded before the
// window ran.
class CountingMainWindow : public MainWindowHost
{
public:
    void RunModal(ProgramRestart&) override
    {
        ++runs;
        titleWhileRunning = Language().GetText("MAIN_TITLE");
    }
    bool BringForwardIfTitled(const QString&) override { return false; }

    int runs = 0;
    QString titleWhileRunning;
};

// Any existing path is kept as it is, even a folder; only a missing one falls back to english.lng.
// An empty name gives the program folder with a trailing slash, which exists as a folder.
TEST(LanguageFileChoice, FallsBackToEnglishOnlyWhenNothingIsThere)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    WriteTestFile(folder + "/russian.lng", "");
    ASSERT_TRUE(QDir(folder).mkdir("folder.lng"));
    const std::pair<QString, QString> cases[] = {
        {"russian.lng", folder + "/russian.lng"},
        {"missing.lng", folder + "/english.lng"},
        {"folder.lng", folder + "/folder.lng"},
        {"", folder + "/"},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(CCPL_TK3x0App::ChooseLanguageFile(folder, name), path) << name.toStdString();
}

class StartUp : public ::testing::Test
{
protected:
    // The marker answers later copies from the event loop, which needs an
    // application object as in the program.
    static void SetUpTestSuite()
    {
        // QCoreApplication keeps references to argc and argv, so they must outlive it; static
        // storage does that.
        static int argc = 1;
        static char name[] = "cpl_app_tests";
        static char* argv[] = {name, nullptr};
        // The application object is built once per process and kept for every later test.
        if (!QCoreApplication::instance())
            static QCoreApplication app(argc, argv);
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        programFolder = dir.filePath("bin");
        ASSERT_TRUE(QDir().mkpath(programFolder));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath("etc")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home")));
        // Language() is process-wide, so a table left by a previous test is cleared here.
        Language().Clear();
    }

    void SaveLanguageChoice(const QString& languageFile)
    {
        // Writes through a separate record to the same XDG folders the application will read.
        AppSettings s;
        s.SetFailureHandling(&messages, &exit, &Language());
        s.languageFile = languageFile;
        ASSERT_TRUE(s.Save());
    }

    int Run()
    {
        // Unique per process: the suite runs tests side by side.
        const QString marker = QStringLiteral("_CPL_TK3x0_APP_RUN_test_%1").arg(::getpid());
        CCPL_TK3x0App app({programFolder, marker, messages, exit, mainWindow});
        return app.Run();
    }

    QTemporaryDir dir;
    QString programFolder;
    RecordingMessages messages;
    RecordingExit exit;
    CountingMainWindow mainWindow;
};

TEST_F(StartUp, RunsTheMainWindowWithSettingsAndLanguageLoaded)
{
    WriteTestFile(programFolder + "/russian.lng", "MAIN_TITLE=TK v%s\n");
    SaveLanguageChoice("russian.lng");
    // Run must leave modified cleared.
    Settings().modified = true;

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(mainWindow.runs, 1);
    EXPECT_EQ(mainWindow.titleWhileRunning, "TK v%s");
    EXPECT_EQ(Settings().languageFile, "russian.lng");
    EXPECT_FALSE(Settings().modified);
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(StartUp, LanguageFileThatCannotBeLoadedEndsTheProgram)
{
    struct Case
    {
        const char* name;
        QString languageFile;
        bool englishPresent;
    };
    // Neither case falls back. The first has no english.lng to fall back to, and the second names
    // an existing folder, so english.lng is never tried.
    const Case cases[] = {
        {"chosen file and english.lng missing", "missing.lng", false},
        {"empty name points at the program folder", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        // english.lng is removed each round, so the first case runs without it.
        QFile::remove(programFolder + "/english.lng");
        if (c.englishPresent)
            WriteTestFile(programFolder + "/english.lng", "MAIN_TITLE=x\n");
        SaveLanguageChoice(c.languageFile);

        EXPECT_EQ(Run(), CCPL_TK3x0App::kLanguageFailureExitStatus);
        ASSERT_EQ(messages.Entries().size(), 1u);
        // The text is fixed English, because no language table could be loaded.
        EXPECT_EQ(messages.Entries()[0].text, "Cant open language file!");
        EXPECT_EQ(messages.Entries()[0].caption, "ERROR");
        EXPECT_EQ(messages.Entries()[0].icon, UserMessages::Icon::Error);
    }
    EXPECT_EQ(mainWindow.runs, 0);
}

TEST_F(StartUp, MissingChoiceFallsBackToEnglish)
{
    WriteTestFile(programFolder + "/english.lng", "MAIN_TITLE=English v%s\n");
    SaveLanguageChoice("gone.lng");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(mainWindow.titleWhileRunning, "English v%s");
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(StartUp, UnwritableSettingsEndBeforeTheLanguageIsRead)
{
    // A file where the user's folder belongs makes the settings unwritable. The message then shows
    // the bare key MSG_ACCESS_SETTINGS, which proves the language file was not read yet.
    WriteTestFile(dir.filePath("home"), "a file where the folder should be");
    WriteTestFile(programFolder + "/english.lng", "MAIN_TITLE=x\n");
    EXPECT_EQ(Run(), AppSettings::kAccessFailureExitStatus);
    EXPECT_EQ(exit.statuses, std::vector<int>{259});
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, "MSG_ACCESS_SETTINGS");
    EXPECT_EQ(mainWindow.runs, 0);
}

}  // namespace
