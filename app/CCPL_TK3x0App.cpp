#include "app/CCPL_TK3x0App.h"

#include "app/AppSettings.h"
#include "app/CLanguage.h"
#include "app/DetachedRestart.h"
#include "app/MainWindowHost.h"
#include "app/SingleInstanceMarker.h"
#include "app/UserMessages.h"
#include "app/VersionText.h"

#include <QFileInfo>

CCPL_TK3x0App::CCPL_TK3x0App(const Parts& parts) : parts(parts) {}

QString CCPL_TK3x0App::ChooseLanguageFile(const QString& programFolder, const QString& languageFile)
{
    const QString chosen = programFolder + u'/' + languageFile;
    if (QFileInfo::exists(chosen))
        return chosen;
    return programFolder + QStringLiteral("/english.lng");
}

int CCPL_TK3x0App::Run()
{
    AppSettings& settings = Settings();
    CLanguage& language = Language();
    settings.SetFailureHandling(&parts.messages, &parts.exit, &language);
    // Loading either succeeds or ends the process after telling the user.
    if (!settings.Load())
        return AppSettings::kAccessFailureExitStatus;
    settings.modified = false;

    if (!language.Load(ChooseLanguageFile(parts.programFolder, settings.languageFile))) {
        // No language, so no key to look up: this one text is built in.
        parts.messages.Show(QStringLiteral("Cant open language file!"), QStringLiteral("ERROR"),
                            UserMessages::Icon::Error);
        return kLanguageFailureExitStatus;
    }

    SingleInstanceMarker marker(parts.markerName);
    switch (marker.TryCreate()) {
    case SingleInstanceMarker::Claim::OtherCopyRuns:
        marker.AskToBringForward(MainWindowTitle(language));
        return 0;
    case SingleInstanceMarker::Claim::Created:
        marker.AnswerRequests([this](const QString& title) { return parts.mainWindow.BringForwardIfTitled(title); });
        break;
    case SingleInstanceMarker::Claim::Unavailable:
        // A later copy will not find this one; the program still runs.
        break;
    }

    DetachedRestart restart(parts.programPath, marker);
    parts.mainWindow.RunModal(restart);
    return 0;
}
