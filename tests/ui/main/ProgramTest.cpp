// The real cpl-tk3x0 program, started as a user starts it: offscreen, with
// settings folders of its own so that the user's settings are never touched.

#include "MarkerProbe.h"
#include "app/CLanguage.h"
#include "app/SingleInstanceMarker.h"
#include "app/VersionText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr int kWaitMs = 30000;

// Whether a running copy holds the single-instance marker.
bool MarkerHeld()
{
    return MarkerHolder() != 0;
}

bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QThread::msleep(20);
    }
    return true;
}

class Program : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", dir.filePath("home"));
        environment.insert("XDG_CONFIG_DIRS", dir.filePath("etc"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    }

    void TearDown() override
    {
        for (QProcess* p : copies) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(kWaitMs);
            }
            delete p;
        }
    }

    QProcess& Start(const QString& program, const QStringList& args = {})
    {
        auto* copy = new QProcess;
        copies.push_back(copy);
        copy->setProcessEnvironment(environment);
        copy->start(program, args);
        EXPECT_TRUE(copy->waitForStarted(kWaitMs)) << program.toStdString();
        return *copy;
    }

    // The marker lives in the network namespace: outside a private one a
    // copy the user runs would answer instead.
    static bool InPrivateNamespace() { return qEnvironmentVariable("CPL_PRIVATE_NETNS") == "1"; }

    static QString ExpectedTitle()
    {
        CLanguage english;
        EXPECT_TRUE(english.Load(QStringLiteral(CPL_LANG_PROGRAM_DIR "/english.lng")));
        return MainWindowTitle(english);
    }

    // Ends a running copy as a logout does; it closes its window and ends.
    static void EndRunning(QProcess& copy, int expectedStatus)
    {
        ASSERT_EQ(copy.state(), QProcess::Running);
        copy.terminate();
        ASSERT_TRUE(copy.waitForFinished(kWaitMs));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), expectedStatus);
    }

    QTemporaryDir dir;
    QProcessEnvironment environment;
    std::vector<QProcess*> copies;
};

TEST_F(Program, HelpAndVersionAnswerWithoutADisplay)
{
    // A window system that does not exist: the answers come before any is
    // looked for.
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    const struct
    {
        const char* arg;
        const char* expected;
    } cases[] = {{"--version", "cpl-tk3x0 1.0.4\n"}, {"--help", "Usage: cpl-tk3x0"}, {"-h", "--version"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        QProcess& copy = Start(CPL_PROGRAM, {c.arg});
        ASSERT_TRUE(copy.waitForFinished(kWaitMs));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0);
        EXPECT_TRUE(copy.readAllStandardOutput().contains(c.expected));
    }
}

TEST_F(Program, WithoutItsLanguageFileItEndsWithTheBuiltInMessage)
{
    // A copy of the program in a folder without language files.
    const QString lonely = dir.filePath("bin/cpl-tk3x0");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("bin")));
    ASSERT_TRUE(QFile::copy(CPL_PROGRAM, lonely));
    QProcess& copy = Start(lonely);
    copy.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(WaitFor([&] {
        copy.waitForReadyRead(20);
        return copy.peek(copy.bytesAvailable()).contains("Cant open language file!");
    })) << "the message is echoed to standard error";
    EXPECT_TRUE(copy.readAllStandardError().contains("ERROR: Cant open language file!"));
    // The box waits for the user; when it is closed the program ends with
    // its failure status and without having opened the main window.
    EXPECT_FALSE(InPrivateNamespace() && MarkerHeld());
    EndRunning(copy, 1);
}

TEST_F(Program, ASecondStartBringsTheFirstForwardAndEnds)
{
    if (!InPrivateNamespace())
        GTEST_SKIP() << "needs the private network namespace of scripts/in-private-netns.sh";
    ASSERT_FALSE(MarkerHeld());
    QProcess& first = Start(CPL_PROGRAM);
    ASSERT_TRUE(WaitFor(MarkerHeld)) << first.readAllStandardError().toStdString();

    // What the second copy asks, asked by hand: only the exact title counts.
    const QString title = ExpectedTitle();
    for (const auto& [asked, answered] : {std::pair{title, true}, std::pair{title + "!", false}}) {
        SingleInstanceMarker probe(SingleInstanceMarker::DefaultName());
        ASSERT_EQ(probe.TryCreate(), SingleInstanceMarker::Claim::OtherCopyRuns);
        EXPECT_EQ(probe.AskToBringForward(asked), answered) << asked.toStdString();
    }

    QProcess& second = Start(CPL_PROGRAM);
    ASSERT_TRUE(second.waitForFinished(kWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EndRunning(first, 0);
    EXPECT_FALSE(MarkerHeld());
}

TEST_F(Program, TheInstalledProgramFindsItsLanguageFilesAndLibrary)
{
    if (!InPrivateNamespace())
        GTEST_SKIP() << "needs the private network namespace of scripts/in-private-netns.sh";
    const QString prefix = dir.filePath("usr");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(CPL_CMAKE_COMMAND, {"--install", CPL_BINARY_DIR, "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(kWaitMs * 4));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    ASSERT_TRUE(QFile::exists(prefix + "/share/cpl-tk3x0/english.lng"));
    ASSERT_FALSE(QFile::exists(prefix + "/bin/english.lng"));

    QProcess& installed = Start(prefix + "/bin/cpl-tk3x0");
    // The marker is claimed only once the language file has been loaded.
    ASSERT_TRUE(WaitFor(MarkerHeld)) << installed.readAllStandardError().toStdString();
    EndRunning(installed, 0);
}

}  // namespace
