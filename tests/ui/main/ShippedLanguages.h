#pragma once

#include "app/CLanguage.h"

#include <QRegularExpression>
#include <QString>

#include <memory>
#include <string>

// The language files the program ships, loaded from the source tree.
inline const char* const kShippedLanguages[] = {"english", "russian"};

inline std::unique_ptr<CLanguage> LoadShippedLanguage(const std::string& name)
{
    auto language = std::make_unique<CLanguage>();
    if (!language->Load(QStringLiteral(CPL_LANG_SOURCE_DIR "/") + QString::fromStdString(name) + ".lng"))
        return nullptr;
    return language;
}

// A text as a test writes it: a key of the language file ("MAIN_TITLE_TEMP")
// stands for its text, anything else ("12.34", "RS-485:") for itself.
inline QString Shown(const CLanguage& language, const char* text)
{
    static const QRegularExpression key(QStringLiteral("^[A-Z0-9]+(_[A-Z0-9]+)+$"));
    const QString s = QString::fromUtf8(text);
    return key.match(s).hasMatch() ? language.GetText(s) : s;
}
