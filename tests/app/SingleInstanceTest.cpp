/*
 * Tests the one-copy-per-user rule by starting two probe processes that share a temporary settings
 * location and a marker name unique to this test process. Their printed lines show whether the
 * second copy opened a window or asked the first to come forward. Further tests claim markers
 * directly to check three things: a name can be held only once, an unanswered request times out,
 * and a restart gives the marker up only when the new copy starts.
 */
#include "app/DetachedRestart.h"
#include "app/SingleInstanceMarker.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Upper bound, in milliseconds, on each wait for a child process to start, print or finish.
constexpr int kWaitMs = 20000;

// Copies of the program (the probe stand-in) started side by side, sharing
// one user's settings folders.
class TwoCopies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The pid in the name keeps test runs side by side from meeting each other's marker.
        marker = QStringLiteral("_CPL_TK3x0_APP_RUN_test_%1").arg(::getpid());
        english = dir.filePath("english");
        russian = dir.filePath("russian");
        ASSERT_TRUE(QDir().mkpath(english));
        ASSERT_TRUE(QDir().mkpath(russian));
        // The two program folders give different main-window titles. A second copy started from
        // the russian folder therefore asks for a title the first copy's window does not have.
        WriteTestFile(english + "/english.lng", "MAIN_TITLE=CPL TK-3x0 v%s\n");
        WriteTestFile(
            russian + "/english.lng",
            "MAIN_TITLE="
            "\xD0\x9A\xD0\xBE\xD0\xBD\xD1\x84\xD0\xB8\xD0\xB3\xD1\x83\xD1\x80\xD0\xB0\xD1\x82\xD0\xBE\xD1\x80 v%s\n");
        environment = QProcessEnvironment::systemEnvironment();
        // Both XDG variables point into the temporary folder, so the copies share settings folders
        // of their own.
        environment.insert("XDG_CONFIG_DIRS", dir.filePath("etc"));
        environment.insert("XDG_CONFIG_HOME", dir.filePath("home"));
    }

    void TearDown() override
    {
        // Copies left running after a failed assertion are killed, so no probe outlives the test.
        for (QProcess* p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(kWaitMs);
            }
        }
    }

    void Start(QProcess& copy, const QString& programFolder)
    {
        copy.setProcessEnvironment(environment);
        // With standard error forwarded, standard output carries only the probe's report lines.
        copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy.start(CPL_INSTANCE_PROBE, {programFolder, marker});
        ASSERT_TRUE(copy.waitForStarted(kWaitMs));
    }

    // The next line the copy prints, or an empty text when it prints none.
    static QString NextLine(QProcess& copy)
    {
        // Data may arrive in pieces, hence the loop. A timed-out wait gives an empty text, which
        // fails the comparison instead of hanging.
        while (!copy.canReadLine()) {
            if (!copy.waitForReadyRead(kWaitMs))
                return QString();
        }
        return QString::fromUtf8(copy.readLine()).trimmed();
    }

    static void EndNormally(QProcess& copy)
    {
        // Ending the probe's standard input closes its main window, so start-up returns and the
        // process exits.
        copy.closeWriteChannel();
        ASSERT_TRUE(copy.waitForFinished(kWaitMs));
        EXPECT_EQ(copy.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy.exitCode(), 0);
    }

    QTemporaryDir dir;
    QString marker;
    QString english;
    QString russian;
    QProcessEnvironment environment;
    QProcess first;
    QProcess second;
};

TEST_F(TwoCopies, SecondCopyAsksTheFirstAndEnds)
{
    struct Case
    {
        const char* name;
        QString secondLanguage;
        QString askedLine;
    };
    const Case cases[] = {
        {"same language: the window is brought forward", english, "asked CPL TK-3x0 v1.0.4 yes"},
        {"other language: no window has that title", russian, QString::fromUtf8("asked Конфигуратор v1.0.4 no")},
    };
    Start(first, english);
    ASSERT_EQ(NextLine(first), "running");
    // The first copy keeps running through both cases. Each case starts the second copy anew and
    // then reads the next line the first copy printed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(second, c.secondLanguage);
        ASSERT_TRUE(second.waitForFinished(kWaitMs));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(second.readAllStandardOutput(), QByteArray()) << "the second copy opens no window";
        // The title asked for comes from the second copy's own language file. The first copy
        // answers yes only when it matches its own title.
        EXPECT_EQ(NextLine(first), c.askedLine);
    }
    EndNormally(first);
}

TEST_F(TwoCopies, MarkerEndsWithTheCopyThatHeldIt)
{
    Start(first, english);
    ASSERT_EQ(NextLine(first), "running");
    first.kill();  // a crash: no chance to clean anything up
    ASSERT_TRUE(first.waitForFinished(kWaitMs));

    // This copy starts normally, which shows the killed holder left no claim behind.
    Start(second, english);
    EXPECT_EQ(NextLine(second), "running");
    EndNormally(second);

    Start(first, english);
    EXPECT_EQ(NextLine(first), "running") << "a copy that ended normally leaves no marker either";
    EndNormally(first);
}

TEST(SingleInstanceMarker, NameCarriesTheUserId)
{
    EXPECT_EQ(SingleInstanceMarker::DefaultName(), QStringLiteral("_CPL_TK3x0_APP_RUN_%1").arg(::getuid()));
}

TEST(SingleInstanceMarker, OneClaimPerName)
{
    const QString name = QStringLiteral("_CPL_TK3x0_APP_RUN_claim_%1").arg(::getpid());
    SingleInstanceMarker holder(name);
    ASSERT_EQ(holder.TryCreate(), SingleInstanceMarker::Claim::Created);
    SingleInstanceMarker later(name);
    EXPECT_EQ(later.TryCreate(), SingleInstanceMarker::Claim::OtherCopyRuns);
    SingleInstanceMarker other(name + "_other");
    EXPECT_EQ(other.TryCreate(), SingleInstanceMarker::Claim::Created);
}

TEST(SingleInstanceMarker, UnansweredRequestTimesOut)
{
    const QString name = QStringLiteral("_CPL_TK3x0_APP_RUN_silent_%1").arg(::getpid());
    SingleInstanceMarker holder(name);  // never serves: its window's thread is busy
    ASSERT_EQ(holder.TryCreate(), SingleInstanceMarker::Claim::Created);
    SingleInstanceMarker later(name);
    ASSERT_EQ(later.TryCreate(), SingleInstanceMarker::Claim::OtherCopyRuns);
    // Nothing in this test serves the holder's requests, so the request gets no answer and returns
    // false once the 200 ms limit passes.
    EXPECT_FALSE(later.AskToBringForward("title", 200));
}

TEST(DetachedRestart, GivesTheMarkerUpOnlyForACopyThatStarts)
{
    const struct
    {
        const char* name;
        QString program;
        bool started;
    } cases[] = {
        {"a program that starts", QStringLiteral("/bin/true"), true},
        {"no such program", QStringLiteral("/nonexistent/cpl-tk3x0"), false},
        {"program not known", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("_CPL_TK3x0_APP_RUN_restart_%1").arg(::getpid());
        SingleInstanceMarker marker(name);
        ASSERT_EQ(marker.TryCreate(), SingleInstanceMarker::Claim::Created);
        DetachedRestart restart(c.program, marker);
        // A program that starts gets the marker released, so a new claim succeeds. A missing or
        // empty program keeps the marker held, so a new claim still finds another copy.
        EXPECT_EQ(restart.StartNewCopy(), c.started);
        SingleInstanceMarker newCopy(name);
        EXPECT_EQ(newCopy.TryCreate(),
                  c.started ? SingleInstanceMarker::Claim::Created : SingleInstanceMarker::Claim::OtherCopyRuns);
    }
}

}  // namespace
