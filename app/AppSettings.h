#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

class CLanguage;
class ProcessExit;
class UserMessages;

// The one connection profile and language choice of the program, kept in
// settings.bin. A plain record: windows read and write the fields directly
// (on the GUI thread only) and set `modified` when they change one.
class AppSettings
{
public:
    // Capacities in UTF-16 code units, including the terminator; longer texts
    // are cut when saved.
    static constexpr int kLanguageFileCapacity = 128;
    static constexpr int kPortNameCapacity = 64;
    static constexpr int kPasswordCapacity = 16;

    // The portName that selects a network connection; any other name is a
    // serial port.
    static constexpr QStringView kTcpPortName = u"Modbus TCP";
    // speedIndex 0 to kSpeedCount - 1 are the Modbus library's first speeds
    // (MBUS_COM_SPEED), 1200 to 19200 baud.
    static constexpr std::int32_t kSpeedCount = 6;
    // What the windows accept for tcpPort and deviceAddress.
    static constexpr std::uint32_t kTcpPortMin = 1;
    static constexpr std::uint32_t kTcpPortMax = 65535;
    static constexpr std::uint32_t kDeviceAddressMin = 1;
    static constexpr std::uint32_t kDeviceAddressMax = 247;

    static constexpr int kFileSize = 455;
    static constexpr int kAccessFailureExitStatus = 259;

    std::uint32_t backColor;    // 0x00BBGGRR; never stored
    QString languageFile;       // file name of the language file beside the program
    QString portName;           // "COM1"-style name or "Modbus TCP"
    std::int32_t speedIndex;    // 0..5: 1200..19200 baud
    std::int32_t framingIndex;  // 0 none/2 stop, 1 even/1, 2 odd/1
    std::int32_t protocol;      // 0 RTU, 1 ASCII
    std::uint32_t ipAddress;    // first octet in the most significant byte
    std::uint32_t tcpPort;
    std::uint32_t deviceAddress;  // Modbus unit id, shown as "UID"
    QString password;
    bool modified;  // changed and not yet written; never stored

    // Holds the defaults, with `modified` clear.
    AppSettings();

    // Every field to its default; sets `modified`.
    void SetDefaults();

    // Fills the record from settings.bin. Without a usable file the defaults
    // are taken and written at once; the result is then that of the save.
    bool Load();

    // Writes the whole record. When no folder can be written the user is told
    // and the process ends with status 259, so callers need no failure path;
    // false comes back only where the process end is a test's stand-in.
    bool Save();

    // Where the failure of Save is reported and how it ends the process. Until
    // this is called the box is skipped, the texts come from Language() and
    // the process really ends.
    void SetFailureHandling(UserMessages* messages, ProcessExit* exit, const CLanguage* language);

    // The 455 bytes of settings.bin for this record.
    QByteArray ToFileBytes() const;

    // Takes over every field that the bytes hold completely, in file order;
    // the others keep their values. False, with nothing taken, when the
    // header is short or wrong. Ranges are not checked.
    bool TakeFileBytes(const QByteArray& bytes);

private:
    bool ReportSaveFailure();

    UserMessages* failureMessages = nullptr;
    ProcessExit* failureExit = nullptr;
    const CLanguage* failureLanguage = nullptr;
};

// The one record of the process, alive until it ends.
AppSettings& Settings();
