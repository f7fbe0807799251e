#include "model/ProfileDocument.h"

#include <cstdint>
#include <cstdlib>

// Feeds arbitrary bytes to the profile reader, then checks the properties the
// device-settings files rely on: reads never exceed their limit, a written
// entry reads back, and writing and re-reading keeps every line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ProfileDocument document = ProfileDocument::FromBytes(bytes);

    const QString fallback = QStringLiteral("not found");
    for (const char* key : {"AppVersion", "100:0", "117:2", ""}) {
        if (document.GetString("SETTINGS", key, fallback).size() > ProfileDocument::kMaxReadLength)
            abort();
        if (document.GetString("INFORMATION", key, fallback).size() > ProfileDocument::kMaxReadLength)
            abort();
    }

    const ProfileDocument reread = ProfileDocument::FromBytes(document.ToBytes());
    if (reread.Lines() != document.Lines())
        abort();

    document.SetString("SETTINGS", "100:0", "-99");
    document.SetString("INFORMATION", "CheckSumm", "0x00000000");
    const ProfileDocument written = ProfileDocument::FromBytes(document.ToBytes());
    if (written.GetString("settings", "100:0", fallback) != "-99")
        abort();
    if (written.GetString("information", "checksumm", fallback) != "0x00000000")
        abort();
    return 0;
}
