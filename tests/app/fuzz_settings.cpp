// settings.bin is user data: any bytes must load without a crash, and what
// was taken over must be written back and read again unchanged.
#include "app/AppSettings.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

bool SameStoredFields(const AppSettings& a, const AppSettings& b)
{
    return a.languageFile == b.languageFile && a.portName == b.portName && a.speedIndex == b.speedIndex &&
           a.framingIndex == b.framingIndex && a.protocol == b.protocol && a.ipAddress == b.ipAddress &&
           a.tcpPort == b.tcpPort && a.deviceAddress == b.deviceAddress && a.password == b.password;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    AppSettings loaded;
    if (!loaded.TakeFileBytes(file))
        return 0;
    const QByteArray written = loaded.ToFileBytes();
    if (written.size() != AppSettings::kFileSize)
        std::abort();
    AppSettings again;
    if (!again.TakeFileBytes(written) || !SameStoredFields(loaded, again) || again.ToFileBytes() != written)
        std::abort();
    return 0;
}
