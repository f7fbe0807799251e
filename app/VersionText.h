#pragma once

#include <QString>

class CLanguage;

// The version as the user sees it: the product version with a zero third
// component left out, so 1.0.0.4 reads 1.0.4.
QString VersionText();

// The same rule for any product version text. Components may be separated by
// "," or "."; they are not trimmed.
QString VersionTextFrom(const QString& productVersion);

// The main window's title: the "MAIN_TITLE" template filled with the version
// text. A running copy is recognised by this exact title.
QString MainWindowTitle(const CLanguage& language);
