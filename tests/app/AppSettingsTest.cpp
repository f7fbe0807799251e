/*
 * Checks how AppSettings turns its stored fields into a fixed 455-byte file and back, and how Load
 * and Save choose between a machine-wide folder and a per-user folder. The fixture points
 * XDG_CONFIG_DIRS and XDG_CONFIG_HOME into a temporary folder, so every path the store computes
 * lands there. Failure reports go to recording doubles, and the tests inspect the messages and
 * exit statuses those doubles capture. The tests cover partial and odd file contents, text limits,
 * folder precedence, read-only and unwritable folders, whole-file replacement, file rights and
 * symbolic links.
 */
#include "app/AppSettings.h"
#include "app/CLanguage.h"
#include "FileRights.h"
#include "RecordingExit.h"
#include "RecordingMessages.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A record that differs from the defaults in every stored field.
AppSettings Reference()
{
    // Every stored field differs from the defaults, so a field taken from the wrong source shows
    // up as a mismatch.
    AppSettings s;
    s.languageFile = "russian.lng";
    s.portName = "COM7";
    s.speedIndex = 5;
    s.framingIndex = 2;
    s.protocol = 1;
    s.ipAddress = 0xC0A80105;
    s.tcpPort = 503;
    s.deviceAddress = 17;
    s.password = "secret";
    return s;
}

// What a record held before loading; differs from both of the above.
AppSettings Prior()
{
    // modified is set so the tests can see that Load clears it.
    AppSettings s;
    s.languageFile = "prior.lng";
    s.portName = "Modbus TCP";
    s.speedIndex = 1;
    s.framingIndex = 1;
    s.protocol = 0;
    s.ipAddress = 0x0A000001;
    s.tcpPort = 1502;
    s.deviceAddress = 99;
    s.password = "old";
    s.modified = true;
    return s;
}

// The stored fields in file order, each copied from one record to another.
const std::vector<std::function<void(AppSettings&, const AppSettings&)>> kFieldsInFileOrder = {
    [](AppSettings& to, const AppSettings& from) { to.languageFile = from.languageFile; },
    [](AppSettings& to, const AppSettings& from) { to.portName = from.portName; },
    [](AppSettings& to, const AppSettings& from) { to.speedIndex = from.speedIndex; },
    [](AppSettings& to, const AppSettings& from) { to.framingIndex = from.framingIndex; },
    [](AppSettings& to, const AppSettings& from) { to.protocol = from.protocol; },
    [](AppSettings& to, const AppSettings& from) { to.ipAddress = from.ipAddress; },
    [](AppSettings& to, const AppSettings& from) { to.tcpPort = from.tcpPort; },
    [](AppSettings& to, const AppSettings& from) { to.deviceAddress = from.deviceAddress; },
    [](AppSettings& to, const AppSettings& from) { to.password = from.password; },
};

// Only the nine fields the file stores are compared; backColor and modified are checked separately
// where they matter.
void ExpectSameStoredFields(const AppSettings& actual, const AppSettings& expected)
{
    EXPECT_EQ(actual.languageFile, expected.languageFile);
    EXPECT_EQ(actual.portName, expected.portName);
    EXPECT_EQ(actual.speedIndex, expected.speedIndex);
    EXPECT_EQ(actual.framingIndex, expected.framingIndex);
    EXPECT_EQ(actual.protocol, expected.protocol);
    EXPECT_EQ(actual.ipAddress, expected.ipAddress);
    EXPECT_EQ(actual.tcpPort, expected.tcpPort);
    EXPECT_EQ(actual.deviceAddress, expected.deviceAddress);
    EXPECT_EQ(actual.password, expected.password);
}

class SettingsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        machineBase = dir.filePath("etc");
        userBase = dir.filePath("home");
        // The first entry of XDG_CONFIG_DIRS serves as the machine-wide base and XDG_CONFIG_HOME
        // as the user's base. Both lie inside dir and neither exists yet, so each test creates
        // only the folders it needs.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(machineBase + ":/etc/xdg"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userBase));
        // The tests that replace the record by assignment call this again, so the new record still
        // reports to this fixture.
        settings.SetFailureHandling(&messages, &exit, &language);
    }

    void TearDown() override
    {
        // Read-only folders must not stop the temporary folder's removal.
        for (const QString& folder : {MachineFolder(), UserFolder()})
            ::chmod(QFile::encodeName(folder).constData(), 0755);
    }

    // These paths must match the layout AppSettings builds below each base, or the tests would
    // read and write the wrong places.
    QString MachineFolder() const { return machineBase + "/Brennmark/CPL-TK3x0"; }
    QString UserFolder() const { return userBase + "/Brennmark/CPL-TK3x0"; }
    QString MachineFile() const { return MachineFolder() + "/settings.bin"; }
    QString UserFile() const { return UserFolder() + "/settings.bin"; }

    QTemporaryDir dir;
    QString machineBase;
    QString userBase;
    RecordingMessages messages;
    RecordingExit exit;
    CLanguage language;
    // Declared after the recorders and the language table it points to, so it is built after them
    // and destroyed before them.
    AppSettings settings;
};

struct FileCase
{
    const char* name;
    QByteArray bytes;
    // -1 also means the file is rewritten with the default bytes.
    int fieldsTaken;  // leading fields taken from the file; -1: defaults replace the record
};

TEST_F(SettingsStore, FileContentsAreTakenFieldByField)
{
    // Offsets used below: header 0-14, languageFile 15-270 (128 UTF-16 units), portName 271-398
    // (64 units), then speed 399, framing 403, protocol 407, IP 411, TCP port 415 and device
    // address 419 at 4 bytes each, and password 423-454 (16 units).
    const QByteArray full = Reference().ToFileBytes();
    QByteArray wrongCase = full;
    // The header uses the same letters in another case; the header is compared exactly, so this
    // counts as no header.
    wrongCase.replace(0, 15, "tk-3x0 settings");
    QByteArray lastHeaderByte = full;
    lastHeaderByte[14] = 'S';
    // Each cut length ends or splits a field. At 270 bytes languageFile is one byte short, so no
    // field is taken, and 271 completes it. At 401 the file stops two bytes into the speed, so
    // language and port are taken. At 454 the password is one byte short, which leaves eight
    // fields. Extra bytes after a full file are ignored.
    const FileCase cases[] = {
        {"empty file", QByteArray(), -1},
        {"14 bytes of the header", full.left(14), -1},
        {"header in other letter case", wrongCase, -1},
        {"last header byte differs", lastHeaderByte, -1},
        {"header only", full.left(15), 0},
        {"text field one byte short", full.left(270), 0},
        {"up to the language file", full.left(271), 1},
        {"cut inside the speed", full.left(401), 2},
        {"cut inside the password", full.left(454), 8},
        {"complete file", full, 9},
        {"500 bytes", full + QByteArray(45, '\x55'), 9},
    };
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTestFile(UserFile(), c.bytes);
        // Starting from Prior() shows which fields a short file leaves untouched.
        settings = Prior();
        settings.SetFailureHandling(&messages, &exit, &language);
        // Load succeeds in every case, including the empty file; unusable contents fall back to
        // the defaults instead of failing.
        ASSERT_TRUE(settings.Load());

        AppSettings expected;
        // A file without a full header replaces the whole record with defaults. Otherwise only the
        // first fieldsTaken fields come from the file: 2 for the 401-byte file gives Reference's
        // language and port, with Prior's values from the speed onwards.
        if (c.fieldsTaken >= 0) {
            expected = Prior();
            for (int i = 0; i < c.fieldsTaken; ++i)
                kFieldsInFileOrder[i](expected, Reference());
        }
        ExpectSameStoredFields(settings, expected);
        EXPECT_FALSE(settings.modified);
        // A file with a header is left as it was, even when cut short; only a headerless one is
        // overwritten with the default bytes.
        EXPECT_EQ(ReadTestFile(UserFile()), c.fieldsTaken >= 0 ? c.bytes : AppSettings().ToFileBytes())
            << "rewritten only when replaced by the defaults";
    }
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_TRUE(exit.statuses.empty());
}

TEST_F(SettingsStore, DefaultsAreStoredInTheGivenLayout)
{
    const QByteArray bytes = AppSettings().ToFileBytes();
    // 15 header bytes, 256 for languageFile, 128 for portName, six 4-byte numbers and 32 for
    // password add up to 455.
    ASSERT_EQ(bytes.size(), 455);
    EXPECT_EQ(bytes.left(15), "TK-3x0 settings");
    // Texts are stored as UTF-16 little-endian with a terminating zero unit; english.lng is 11
    // units plus the terminator, which is 24 bytes.
    EXPECT_EQ(bytes.mid(15, 24), QByteArray("e\0n\0g\0l\0i\0s\0h\0.\0l\0n\0g\0\0\0", 24));
    EXPECT_EQ(bytes.mid(271, 10), QByteArray("C\0O\0M\0"
                                             "1\0\0\0",
                                             10));
    EXPECT_EQ(bytes.mid(399, 4), QByteArray("\x03\0\0\0", 4));
    EXPECT_EQ(bytes.mid(403, 8), QByteArray(8, '\0'));
    // Numbers are little-endian, so 0x7F000001 is stored as 01 00 00 7F.
    EXPECT_EQ(bytes.mid(411, 4), QByteArray("\x01\x00\x00\x7F", 4)) << "127.0.0.1";
    EXPECT_EQ(bytes.mid(415, 4), QByteArray("\xF6\x01\0\0", 4)) << "502";
    EXPECT_EQ(bytes.mid(419, 4), QByteArray("\x01\0\0\0", 4));
    EXPECT_EQ(bytes.mid(423, 12), QByteArray("z\0e\0t\0r\0a\0\0\0", 12));
    // zetra takes 12 bytes with its terminator, which leaves 20 zero bytes to the end of the
    // 32-byte field.
    EXPECT_EQ(bytes.mid(435), QByteArray(20, '\0'));
}

TEST_F(SettingsStore, DefaultsHoldBeforeTheFirstLoad)
{
    const AppSettings fresh;
    EXPECT_EQ(fresh.backColor, 0x00FFFFFFu);
    EXPECT_EQ(fresh.languageFile, "english.lng");
    EXPECT_EQ(fresh.portName, "COM1");
    EXPECT_EQ(fresh.speedIndex, 3);
    EXPECT_EQ(fresh.framingIndex, 0);
    EXPECT_EQ(fresh.protocol, 0);
    EXPECT_EQ(fresh.ipAddress, 0x7F000001u);
    EXPECT_EQ(fresh.tcpPort, 502u);
    EXPECT_EQ(fresh.deviceAddress, 1u);
    EXPECT_EQ(fresh.password, "zetra");
    EXPECT_FALSE(fresh.modified);

    AppSettings changed = Reference();
    changed.backColor = 0;
    // SetDefaults resets backColor too, and unlike a freshly built record it marks the record as
    // modified.
    changed.SetDefaults();
    ExpectSameStoredFields(changed, fresh);
    EXPECT_EQ(changed.backColor, 0x00FFFFFFu);
    EXPECT_TRUE(changed.modified);
}

TEST_F(SettingsStore, OddFieldContentsLoadAsStored)
{
    QByteArray bytes = AppSettings().ToFileBytes();
    // languageFile without a terminator anywhere in its field
    for (int i = 0; i < 128; ++i)
        bytes.replace(15 + 2 * i, 2, QByteArray("a\0", 2));
    // portName with lone surrogates, which are not valid UTF-16
    bytes.replace(271, 8,
                  QByteArray("\x00\xD8"
                             "A\0"
                             "\xFF\xDF"
                             "\0\0",
                             8));
    bytes.replace(399, 4, QByteArray("\x09\0\0\0", 4));        // speed 9: out of range, kept
    bytes.replace(403, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));  // framing -1
    bytes.replace(423, 32, QByteArray(32, 'x'));               // password without terminator
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    WriteTestFile(UserFile(), bytes);

    ASSERT_TRUE(settings.Load());
    // The last of the 128 units is dropped, because a field keeps one unit for the terminator.
    EXPECT_EQ(settings.languageFile, QString(127, u'a'));
    const QString surrogates = QString(QChar(0xD800)) + u'A' + QChar(0xDFFF);
    // Surrogates are copied unit by unit without validation.
    EXPECT_EQ(settings.portName, surrogates);
    EXPECT_EQ(settings.speedIndex, 9);
    EXPECT_EQ(settings.framingIndex, -1);
    // The 32 bytes of 0x78 read as 16 units of 0x7878, and the last unit is dropped as in
    // languageFile.
    EXPECT_EQ(settings.password, QString(15, QChar(0x7878)));

    const QByteArray saved = settings.ToFileBytes();
    // Saving writes the odd units and the out-of-range numbers back byte for byte.
    EXPECT_EQ(saved.mid(271, 8), bytes.mid(271, 8));
    EXPECT_EQ(saved.mid(399, 8), bytes.mid(399, 8));
    // Unit 127 of languageFile sits at byte 15 + 2 x 127 = 269.
    EXPECT_EQ(saved.mid(15 + 254, 2), QByteArray(2, '\0')) << "cut text gets its terminator";
}

TEST_F(SettingsStore, LongTextsAreCutToTheirFields)
{
    AppSettings s;
    s.languageFile = QString(300, u'L');
    s.portName = QString(100, u'P');
    s.password = QString(20, u'w');
    AppSettings back;
    // Each text keeps its field's capacity less one unit: 128 gives 127, 64 gives 63 and 16 gives
    // 15.
    ASSERT_TRUE(back.TakeFileBytes(s.ToFileBytes()));
    EXPECT_EQ(back.languageFile, QString(127, u'L'));
    EXPECT_EQ(back.portName, QString(63, u'P'));
    EXPECT_EQ(back.password, QString(15, u'w'));
}

TEST_F(SettingsStore, SaveAndLoadRoundTrip)
{
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    settings = Reference();
    settings.SetFailureHandling(&messages, &exit, &language);
    settings.modified = true;
    // A successful Save clears modified.
    ASSERT_TRUE(settings.Save());
    EXPECT_FALSE(settings.modified);

    AppSettings loaded;
    ASSERT_TRUE(loaded.Load());
    ExpectSameStoredFields(loaded, Reference());
}

TEST_F(SettingsStore, FirstStartMakesTheUsersFolder)
{
    // With no folders at all, Load makes the user's folder and writes the defaults there; it never
    // creates the machine-wide folder.
    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(ReadTestFile(UserFile()), AppSettings().ToFileBytes());
    EXPECT_FALSE(QFileInfo::exists(MachineFolder()));
    EXPECT_FALSE(settings.modified);
    EXPECT_TRUE(messages.Entries().empty());
    EXPECT_EQ(QFileInfo(UserFolder()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "the folder holds the device password";
}

TEST_F(SettingsStore, MachineWideFolderComesFirst)
{
    ASSERT_TRUE(QDir().mkpath(MachineFolder()));
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    AppSettings other = Reference();
    other.languageFile = "user.lng";
    WriteTestFile(UserFile(), other.ToFileBytes());

    // A machine-wide folder that holds no file does not stop Load from falling back to the user's
    // file.
    ASSERT_TRUE(settings.Load()) << "no machine-wide file yet: the user's file is read";
    EXPECT_EQ(settings.languageFile, "user.lng");

    settings.languageFile = "shared.lng";
    // The machine-wide folder is writable here, so Save puts the file there rather than back in
    // the user's folder.
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadTestFile(MachineFile()), settings.ToFileBytes()) << "saving tries the machine-wide folder first";

    AppSettings again;
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.languageFile, "shared.lng");
}

TEST_F(SettingsStore, UnopenableFileIsPassedOver)
{
    // A folder at the machine-wide file's path cannot be opened as a file, so Load must move on to
    // the user's file rather than fail or use the defaults.
    ASSERT_TRUE(QDir().mkpath(MachineFile()));  // a folder where the file should be
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    WriteTestFile(UserFile(), Reference().ToFileBytes());
    ASSERT_TRUE(settings.Load());
    ExpectSameStoredFields(settings, Reference());
}

// A machine-wide file the user may read but not write: saves go to the
// user's own folder, and the next start must read them back from there.
TEST_F(SettingsStore, ChangesSurviveAReadOnlySharedFile)
{
    ASSERT_TRUE(QDir().mkpath(MachineFolder()));
    AppSettings shared = Reference();
    shared.languageFile = "shared.lng";
    WriteTestFile(MachineFile(), shared.ToFileBytes());
    // The file and its folder are made read-only, so Save can neither replace the file nor create
    // a new one beside it.
    ASSERT_EQ(::chmod(QFile::encodeName(MachineFile()).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(MachineFolder()).constData(), 0555), 0);
    const OrdinaryFileRights ordinaryRights;

    ASSERT_TRUE(settings.Load());
    EXPECT_EQ(settings.languageFile, "shared.lng");

    settings.languageFile = "mine.lng";
    ASSERT_TRUE(settings.Save());
    // The shared file keeps its bytes, and the change goes to the user's file.
    EXPECT_EQ(ReadTestFile(MachineFile()), shared.ToFileBytes());
    EXPECT_EQ(ReadTestFile(UserFile()), settings.ToFileBytes());

    AppSettings nextStart;
    ASSERT_TRUE(nextStart.Load());
    // With both files present, the next Load must take the user's file, unlike
    // MachineWideFolderComesFirst, where the machine-wide folder was writable.
    EXPECT_EQ(nextStart.languageFile, "mine.lng");
    EXPECT_TRUE(messages.Entries().empty());
}

TEST_F(SettingsStore, NoWritableFolderEndsTheProcess)
{
    QTemporaryDir translated;
    const QString lng = translated.filePath("t.lng");
    WriteTestFile(lng, "MSG_ACCESS_SETTINGS=Cannot write the settings.\nMSG_TITLE_ERROR=Error\n");
    struct Case
    {
        const char* name;
        QString languageFile;
        QString text;
        QString caption;
    };
    const Case cases[] = {
        {"language not loaded yet", QString(), "MSG_ACCESS_SETTINGS", "MSG_TITLE_ERROR"},
        {"language loaded", lng, "Cannot write the settings.", "Error"},
    };
    // The user's folder cannot be made below a regular file.
    WriteTestFile(userBase, "not a folder");
    // Load never creates the machine-wide folder, so once the user's folder is blocked there is no
    // folder left to write to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        exit.statuses.clear();
        // Without a language table the message shows the bare keys; with one loaded it shows their
        // translations.
        if (c.languageFile.isNull())
            language.Clear();
        else
            ASSERT_TRUE(language.Load(c.languageFile));

        EXPECT_FALSE(settings.Load());
        ASSERT_EQ(messages.Entries().size(), 1u);
        EXPECT_EQ(messages.Entries()[0].text, c.text);
        EXPECT_EQ(messages.Entries()[0].caption, c.caption);
        EXPECT_EQ(messages.Entries()[0].icon, UserMessages::Icon::Error);
        EXPECT_EQ(exit.statuses, std::vector<int>{259});
    }
}

TEST_F(SettingsStore, ReadOnlyFoldersEndTheProcess)
{
    ASSERT_TRUE(QDir().mkpath(MachineFolder()));
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    ASSERT_EQ(::chmod(QFile::encodeName(MachineFolder()).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(UserFolder()).constData(), 0555), 0);
    const OrdinaryFileRights ordinaryRights;

    // Both folders exist but are read-only, so Save has nowhere to write and must leave no file
    // behind.
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(exit.statuses, std::vector<int>{259});
    EXPECT_EQ(messages.Entries().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(UserFile()));
}

TEST_F(SettingsStore, SaveReplacesTheFileWhole)
{
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    const QByteArray before = Reference().ToFileBytes();
    WriteTestFile(UserFile(), before);
    ASSERT_EQ(::chmod(QFile::encodeName(UserFile()).constData(), 0640), 0);
    // A handle opened before Save keeps reading the old bytes only if Save puts a new file in
    // place instead of overwriting this one.
    QFile old(UserFile());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));

    settings.deviceAddress = 200;
    ASSERT_TRUE(settings.Save());

    EXPECT_EQ(old.readAll(), before) << "the old file is never written in place";
    EXPECT_EQ(ReadTestFile(UserFile()), settings.ToFileBytes());
    // Hidden files are listed too, so any temporary file left beside the result shows up.
    EXPECT_EQ(QDir(UserFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.bin"});
    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(UserFile()).constData(), &st), 0);
    // The new file keeps the old file's 0640 rights.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The file holds the device password in plain text.
TEST_F(SettingsStore, NewFileIsReadableByTheOwnerOnly)
{
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    ASSERT_EQ(::chmod(QFile::encodeName(UserFolder()).constData(), 0755), 0);
    // With umask 022 a plain create would give 0644, but the test demands 0600. The umask is
    // restored before asserting, so a failure cannot carry it into later tests.
    const mode_t umaskBefore = ::umask(022);
    const bool saved = settings.Save();
    ::umask(umaskBefore);
    ASSERT_TRUE(saved);

    struct stat st
    {};
    ASSERT_EQ(::stat(QFile::encodeName(UserFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStore, LinkedFileStaysLinked)
{
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    const QString elsewhere = dir.filePath("dotfiles");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    WriteTestFile(elsewhere + "/settings.bin", Reference().ToFileBytes());
    // The user's settings path becomes a symbolic link to a file in another folder.
    ASSERT_TRUE(QFile::link(elsewhere + "/settings.bin", UserFile()));

    ASSERT_TRUE(settings.Load());
    ExpectSameStoredFields(settings, Reference());
    settings.deviceAddress = 42;
    ASSERT_TRUE(settings.Save());

    // Save writes through the link: the link remains, the target gets the new bytes, and no
    // temporary file is left beside the target.
    EXPECT_TRUE(QFileInfo(UserFile()).isSymLink());
    EXPECT_EQ(ReadTestFile(elsewhere + "/settings.bin"), settings.ToFileBytes());
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.bin"});
}

TEST(SettingsRecord, ProcessWideRecordIsOneObject)
{
    EXPECT_EQ(&Settings(), &Settings());
}

}  // namespace
