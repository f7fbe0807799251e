// A stand-in for the program, for tests that need two real copies of it:
// runs start-up with a main window that only reports what happens to it.
//
//   cpl_app_instance_probe <program folder> <marker name>
//
// Prints "running" when its main window would open and "asked <title> <yes|no>"
// when a later copy asks for it; the main window closes when standard input
// ends. The exit status is that of start-up.
#include "app/CCPL_TK3x0App.h"
#include "app/CLanguage.h"
#include "app/MainWindowHost.h"
#include "app/ProcessExit.h"
#include "app/VersionText.h"
#include "RecordingMessages.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class ReportingMainWindow : public MainWindowHost
{
public:
    void RunModal(ProgramRestart&) override
    {
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&input] {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input.setEnabled(false);
                QCoreApplication::quit();
            }
        });
        Say(QStringLiteral("running"));
        QCoreApplication::exec();
    }

    bool BringForwardIfTitled(const QString& title) override
    {
        const bool mine = title == MainWindowTitle(Language());
        Say(QStringLiteral("asked %1 %2").arg(title, mine ? "yes" : "no"));
        return mine;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <marker name>\n", argv[0]);
        return 2;
    }
    RecordingMessages messages;
    ReportingMainWindow mainWindow;
    CCPL_TK3x0App startUp({QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), messages,
                           ProcessExit::System(), mainWindow});
    const int status = startUp.Run();
    for (const QString& text : messages.Texts())
        Say(QStringLiteral("message ") + text);
    return status;
}
