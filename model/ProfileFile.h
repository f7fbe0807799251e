#pragma once

#include "model/ProfileDocument.h"

#include <QString>

#include <optional>

// Profile files on disk. Reading takes the whole file at once; writing
// replaces it atomically (a new file beside it, then a rename), so a failed
// write leaves either the old file or none, never half of one.
class ProfileFile
{
public:
    // Anything larger is not a profile file of this program; reading it
    // would only cost memory and time.
    static constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

    // An empty document when the file does not exist; none when it exists but
    // is no regular file, cannot be read or is larger than kMaxFileSize.
    static std::optional<ProfileDocument> Read(const QString& path);

    static bool Write(const QString& path, const ProfileDocument& document);
};
