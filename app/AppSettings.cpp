/*
 * Converts the settings record to and from the fixed settings.bin layout, and chooses which file
 * to read or replace. ToFileBytes writes the header, then texts as little-endian UTF-16 code units
 * and numbers as little-endian 32-bit words at fixed offsets. TakeFileBytes checks the header and
 * takes each field the bytes fully hold. Load reads the chosen file, or stores the defaults
 * through Save. Save tries the machine-wide file, then the per-user one, and otherwise reports
 * through the handlers given to SetFailureHandling.
 */
#include "app/AppSettings.h"

#include "app/CLanguage.h"
#include "app/ProcessExit.h"
#include "app/SettingsFile.h"
#include "app/SettingsFolders.h"
#include "app/UserMessages.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

constexpr char kHeader[] = "TK-3x0 settings";
constexpr int kHeaderSize = 15;
static_assert(sizeof kHeader - 1 == kHeaderSize);

// Field offsets and sizes of settings.bin, in file order.
enum Offset : int {
    kLanguageFileAt = 15,
    kPortNameAt = 271,
    kSpeedIndexAt = 399,
    kFramingIndexAt = 403,
    kProtocolAt = 407,
    kIpAddressAt = 411,
    kTcpPortAt = 415,
    kDeviceAddressAt = 419,
    kPasswordAt = 423,
};
// The last field must end exactly at the file size: 423 + 16 × 2 = 455.
static_assert(kPasswordAt + AppSettings::kPasswordCapacity * 2 == AppSettings::kFileSize);

void PutText(QByteArray& bytes, int offset, const QString& text, int capacity)
{
    // Writes at most capacity - 1 units, so the zero-filled buffer always keeps a terminator. A
    // 20-character password with capacity 16 keeps its first 15 units.
    const qsizetype units = std::min<qsizetype>(text.size(), capacity - 1);
    for (qsizetype i = 0; i < units; ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + offset + 2 * i);
}

void PutWord(QByteArray& bytes, int offset, std::uint32_t value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

// Reads the fields one by one; a field counts only when the bytes hold all
// of it.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray& bytes) : bytes(bytes) {}

    void Text(int offset, int capacity, QString& field) const
    {
        // A field cut off by the end of the bytes leaves the old value in place instead of a
        // partial text.
        if (!Holds(offset, capacity * 2))
            return;
        // Without a terminator the text is cut where the record's capacity
        // ends; odd code units are kept as they are.
        QString text;
        for (int i = 0; i < capacity - 1; ++i) {
            const char16_t unit = qFromLittleEndian<quint16>(bytes.constData() + offset + 2 * i);
            if (unit == 0)
                break;
            text += QChar(unit);
        }
        field = text;
    }

    template <typename T>
    void Word(int offset, T& field) const
    {
        if (Holds(offset, 4))
            field = static_cast<T>(qFromLittleEndian<quint32>(bytes.constData() + offset));
    }

private:
    // A 400-byte file holds portName (271 + 128 = 399) but not speedIndex (399 + 4 = 403), so
    // speedIndex and everything after it keep their values.
    bool Holds(int offset, int size) const { return bytes.size() >= offset + size; }

    const QByteArray& bytes;
};

}  // namespace

AppSettings::AppSettings()
{
    SetDefaults();
    // SetDefaults marks the record as changed; a newly built record counts as unchanged.
    modified = false;
}

void AppSettings::SetDefaults()
{
    backColor = 0x00FFFFFF;
    languageFile = QStringLiteral("english.lng");
    portName = QStringLiteral("COM1");
    speedIndex = 3;
    framingIndex = 0;
    protocol = 0;
    ipAddress = 0x7F000001;
    tcpPort = 502;
    deviceAddress = 1;
    password = QStringLiteral("zetra");
    modified = true;
}

QByteArray AppSettings::ToFileBytes() const
{
    // The zero fill supplies the terminators and padding of every text field.
    QByteArray bytes(kFileSize, '\0');
    std::memcpy(bytes.data(), kHeader, kHeaderSize);
    PutText(bytes, kLanguageFileAt, languageFile, kLanguageFileCapacity);
    PutText(bytes, kPortNameAt, portName, kPortNameCapacity);
    PutWord(bytes, kSpeedIndexAt, static_cast<std::uint32_t>(speedIndex));
    PutWord(bytes, kFramingIndexAt, static_cast<std::uint32_t>(framingIndex));
    PutWord(bytes, kProtocolAt, static_cast<std::uint32_t>(protocol));
    PutWord(bytes, kIpAddressAt, ipAddress);
    PutWord(bytes, kTcpPortAt, tcpPort);
    PutWord(bytes, kDeviceAddressAt, deviceAddress);
    PutText(bytes, kPasswordAt, password, kPasswordCapacity);
    return bytes;
}

bool AppSettings::TakeFileBytes(const QByteArray& bytes)
{
    // The header is checked before any field is touched, so a rejected file changes nothing.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kHeader, kHeaderSize) != 0)
        return false;
    const FieldReader read(bytes);
    read.Text(kLanguageFileAt, kLanguageFileCapacity, languageFile);
    read.Text(kPortNameAt, kPortNameCapacity, portName);
    read.Word(kSpeedIndexAt, speedIndex);
    read.Word(kFramingIndexAt, framingIndex);
    read.Word(kProtocolAt, protocol);
    read.Word(kIpAddressAt, ipAddress);
    read.Word(kTcpPortAt, tcpPort);
    read.Word(kDeviceAddressAt, deviceAddress);
    read.Text(kPasswordAt, kPasswordCapacity, password);
    return true;
}

bool AppSettings::Load()
{
    const std::array<SettingsFile, 2> candidates = {SettingsFile(SettingsFolders::MachineWide()),
                                                    SettingsFile(SettingsFolders::PerUser())};
    // A file that saving would not replace (one shared by all users that this
    // user may read but not write) is read only while the user has no file of
    // his own; otherwise every saved change would be lost at the next start.
    const SettingsFile* chosen = nullptr;
    // The first readable candidate is kept as a fallback, and the first one that is both readable
    // and writable replaces it. Example: the machine-wide file is readable only and the per-user
    // file is readable and writable, so the per-user file is read. If only the machine-wide file
    // is readable, it is read.
    for (const SettingsFile& candidate : candidates) {
        if (!candidate.IsReadable())
            continue;
        if (!chosen)
            chosen = &candidate;
        if (candidate.IsWritable()) {
            chosen = &candidate;
            break;
        }
    }

    std::optional<QByteArray> bytes;
    if (chosen)
        bytes = chosen->Read(kFileSize);
    // A missing or unreadable file and a wrong header all lead to the defaults. The result is then
    // Save's.
    if (!bytes || !TakeFileBytes(*bytes)) {
        SetDefaults();
        return Save();
    }
    modified = false;
    return true;
}

bool AppSettings::Save()
{
    const QByteArray bytes = ToFileBytes();
    const SettingsFile machineWide(SettingsFolders::MachineWide());
    const SettingsFile perUser(SettingsFolders::PerUser());
    bool saved = false;
    // The order matches Load's search, so the preferred writable file is replaced.
    for (const SettingsFile* candidate : {&machineWide, &perUser}) {
        if (candidate->IsWritable() && candidate->Replace(bytes)) {
            saved = true;
            break;
        }
    }
    // No installer runs for a new account: the user's own folder is made when
    // nothing else can take the file.
    if (!saved && !perUser.FolderExists() && perUser.CreateFolder())
        saved = perUser.Replace(bytes);
    if (!saved)
        return ReportSaveFailure();
    modified = false;
    return true;
}

void AppSettings::SetFailureHandling(UserMessages* messages, ProcessExit* exit, const CLanguage* language)
{
    failureMessages = messages;
    failureExit = exit;
    failureLanguage = language;
}

bool AppSettings::ReportSaveFailure()
{
    // Without SetFailureHandling, the texts come from the process table, no box is shown and the
    // real process exit is used.
    const CLanguage& language = failureLanguage ? *failureLanguage : Language();
    if (failureMessages) {
        failureMessages->Show(language.GetText(QStringLiteral("MSG_ACCESS_SETTINGS")),
                              language.GetText(QStringLiteral("MSG_TITLE_ERROR")), UserMessages::Icon::Error);
    }
    (failureExit ? *failureExit : ProcessExit::System()).Exit(kAccessFailureExitStatus);
    // This is reached only when the exit handler returns.
    return false;
}

AppSettings& Settings()
{
    // This is built on the first call; C++ makes that initialization thread-safe.
    static AppSettings record;
    return record;
}
