/*
 * Tests SaveSettingsToFile and LoadSettingsFromFile on the model, with the file dialog, the
 * summary question and the message box replaced by recording doubles in the fixture world. A saved
 * file is compared byte for byte: an INFORMATION section, then one register:layout=value line per
 * register row in catalogue order, each ending in CRLF. Save failures must be reported and must
 * leave the edited rows changed. Loading is checked for the summary question, for matching by
 * register across models, and against a table of hand-written files with odd spelling, bad values
 * and missing entries. Each test works in its own temporary directory.
 */
#include "ParameterModelFixture.h"
#include "TestFiles.h"
#include "app/TextFormat.h"
#include "model/RegisterDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

// SETTINGS lines expected for the TK310 initial values of entry 0, in catalogue order rather than
// numeric order, which is why 109:0 follows 134:0.
const Entries kTk310Settings{{"100:0", "0"}, {"101:0", "0"},    {"102:0", "0"},    {"103:0", "0"},    {"104:0", "25"},
                             {"105:0", "0"}, {"106:0", "0"},    {"107:0", "100"},  {"108:0", "8000"}, {"113:0", "3"},
                             {"114:0", "0"}, {"115:0", "0"},    {"130:0", "0"},    {"131:0", "0"},    {"132:0", "1000"},
                             {"133:0", "0"}, {"134:0", "1000"}, {"109:0", "0"},    {"110:0", "1"},    {"111:0", "3"},
                             {"112:0", "0"}, {"116:0", "0"},    {"117:2", "zetra"}};

// The same for the TK320 initial values of entry 1.
const Entries kTk320Settings{
    {"100:0", "1"},    {"101:0", "0"},    {"102:0", "0"},    {"103:0", "0"},    {"104:0", "250"}, {"105:0", "0"},
    {"106:0", "0"},    {"107:0", "10"},   {"108:0", "8000"}, {"130:0", "0"},    {"131:0", "0"},   {"132:0", "1000"},
    {"133:0", "0"},    {"134:0", "1000"}, {"150:0", "0"},    {"151:0", "0"},    {"152:0", "0"},   {"153:0", "0"},
    {"154:0", "1000"}, {"155:0", "0"},    {"156:0", "1000"}, {"109:0", "0"},    {"110:0", "1"},   {"111:0", "3"},
    {"112:0", "0"},    {"113:0", "0"},    {"116:0", "0"},    {"117:2", "zetra"}};

// The row's display name is the translation of its key stem plus _N, which is how the load
// messages name a row.
QString RowName(const ParameterModelWorld& world, const char* keyStem)
{
    return world.Text(QString::fromLatin1(keyStem) + "_N");
}

class DeviceSettingsFileTest : public testing::Test
{
protected:
    // ASSERT stops the test here if the temporary directory could not be created, before any path
    // under it is used.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Removed with the fixture, so files from one test never reach another.
    QTemporaryDir dir;
};

// --- saving -----------------------------------------------------------------

struct LayoutCase
{
    const char* language;
    int entry;
    const char* deviceId;
    const char* titleKey;
    // Expected SETTINGS lines for this entry, in catalogue order.
    const Entries* settings;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.language << " entry " << c.entry;
}

class SavedLayout : public DeviceSettingsFileTest, public testing::WithParamInterface<LayoutCase>
{};

TEST_P(SavedLayout, ListsInformationThenEveryRegisterRowInCatalogueOrder)
{
    const LayoutCase& c = GetParam();
    ParameterModelWorld world(c.language);
    ASSERT_TRUE(world.loaded);
    world.Build(c.entry);
    world.chooser.path = Path("saved.TK310");
    // Any earlier content at the path must be replaced, not merged into the new file.
    WriteRaw(world.chooser.path, "[OLD]\nstale=1\n");  // overwritten, not merged

    world.model.SaveSettingsToFile();

    // DeviceID carries the case's deviceId and DeviceName the translated title; CheckSumm is
    // expected as zero.
    QByteArrayList expected{"[INFORMATION]",
                            "AppVersion=1.0.4",
                            "Timestamp=2026/03/07  09:05:03",
                            QByteArray("DeviceID=") + c.deviceId,
                            "DeviceName=" + world.Text(c.titleKey).toUtf8(),
                            "CheckSumm=0x00000000",
                            "[SETTINGS]"};
    for (const auto& [key, value] : *c.settings)
        expected.append(key + "=" + value);
    // An empty last element makes the join end with CRLF after the last line, as the saved file
    // does.
    expected.append("");  // after the last line break
    // Splitting both sides on LF compares line by line, so a failure points at the line that
    // differs; each element keeps its trailing CR, so CRLF endings are still checked.
    EXPECT_EQ(ReadAll(world.chooser.path).split('\n'), QByteArray(expected.join("\r\n")).split('\n'));
    EXPECT_TRUE(world.messages.Entries().empty());
    EXPECT_EQ(world.chooser.saveDialogs, 1);
    // The suffix is expected to be TK310 for every entry; only the filter follows the entry.
    EXPECT_EQ(world.chooser.lastSuffix, "TK310");
    EXPECT_EQ(world.chooser.lastFilter, world.Text(c.entry == 0 ? "MAIN_FILE_FILTER_TK310" : "MAIN_FILE_FILTER_TK320"));
    EXPECT_TRUE(world.grid.enabled);
}

// Names each case from the language file and the title prefix.
INSTANTIATE_TEST_SUITE_P(Cases, SavedLayout,
                         testing::Values(LayoutCase{"english.lng", 0, "27", "TK310_TITLE", &kTk310Settings},
                                         LayoutCase{"russian.lng", 0, "27", "TK310_TITLE", &kTk310Settings},
                                         LayoutCase{"english.lng", 1, "28", "TK320_TITLE", &kTk320Settings}),
                         [](const auto& param) {
                             const std::string language = param.param.language;
                             const std::string title = param.param.titleKey;  // "TK310_TITLE"
                             // For example, english.lng with TK310_TITLE gives english_TK310.
                             return language.substr(0, language.find('.')) + "_" + title.substr(0, title.find('_'));
                         });

// After a successful save, every saved row is unchanged, including a text row, which is written
// under layout 2.
TEST_F(DeviceSettingsFileTest, SavingMarksEverySavedRowUnchanged)
{
    ParameterModelWorld world;
    world.Build(0);
    CParameterItem* bounce = world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE");
    CParameterItem* password = world.Row("TK310_MBUS_TITLE", "TK310_MBUS_PWDVL");
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(7)));
    ASSERT_TRUE(password->SetValue(CParameterValue::FromText("secret")));
    world.chooser.path = Path("a.TK310");

    world.model.SaveSettingsToFile();

    EXPECT_FALSE(bounce->IsChanged());
    EXPECT_FALSE(password->IsChanged());
    const QByteArray file = ReadAll(world.chooser.path);
    EXPECT_TRUE(file.contains("\r\n107:0=7\r\n"));
    EXPECT_TRUE(file.contains("\r\n117:2=secret\r\n"));
}

// The language file holds a backslash-n escape and 200 x characters. The saved name must join the
// two lines with a space and be cut to 127 characters. "Line one Line two " is 18 characters, so
// 109 of the x characters remain.
TEST_F(DeviceSettingsFileTest, LongOrMultiLineDeviceNameIsCutAndKeptOnOneLine)
{
    const QString languagePath = Path("long.lng");
    WriteRaw(languagePath, "TK310_TITLE=Line one\\nLine two " + QByteArray(200, 'x') + "\n");
    ParameterModelWorld world;
    ASSERT_TRUE(world.language.Load(languagePath));
    world.Build(0);
    world.chooser.path = Path("a.TK310");

    world.model.SaveSettingsToFile();

    const QByteArrayList lines = ReadAll(world.chooser.path).split('\n');
    ASSERT_GE(lines.size(), 5);
    const QByteArray expected = ("Line one Line two " + QByteArray(200, 'x')).left(127);
    // Index 4 is DeviceName: the section header, AppVersion, Timestamp and DeviceID come first,
    // and split on LF leaves the CR on each line.
    EXPECT_EQ(lines[4], "DeviceName=" + expected + "\r");
    EXPECT_EQ(lines[5], "CheckSumm=0x00000000\r");
}

struct SaveFailureCase
{
    const char* name;
    const char* fileName;
    const char* folderInTheWay;  // made before saving; none when null
    const char* messageKey;
    // When true, the expected message is the text formatted with the chosen path.
    bool messageTakesPath;
    UserMessages::Icon icon;
};

void PrintTo(const SaveFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveFailure : public DeviceSettingsFileTest, public testing::WithParamInterface<SaveFailureCase>
{};

TEST_P(SaveFailure, IsReportedAndKeepsTheRowsChanged)
{
    const SaveFailureCase& c = GetParam();
    ParameterModelWorld world;
    world.Build(0);
    CParameterItem* bounce = world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE");
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(7)));
    world.chooser.path = Path(c.fileName);
    if (c.folderInTheWay != nullptr) {
        // mkpath creates taken/inside, so the save path taken is a folder that is not empty.
        ASSERT_TRUE(QDir(dir.path()).mkpath(c.folderInTheWay));
    }

    world.model.SaveSettingsToFile();

    const auto entries = world.messages.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const QString text = world.Text(c.messageKey);
    // Exactly one message, with the path filled in only for the cases that take it.
    EXPECT_EQ(entries[0].text, c.messageTakesPath ? FormatText(text, world.chooser.path) : text);
    EXPECT_EQ(entries[0].caption, world.Text("MSG_TITLE_ERROR"));
    EXPECT_EQ(entries[0].icon, c.icon);
    // Otherwise the next write to the device would skip a value that is
    // neither on the device nor in a file.
    EXPECT_TRUE(bounce->IsChanged());
    // No file was left at the path; in FolderInTheWay the folder stays there, as the next check
    // shows.
    EXPECT_FALSE(QFileInfo(world.chooser.path).isFile());
    if (c.folderInTheWay != nullptr) {
        EXPECT_TRUE(QDir(Path(c.folderInTheWay)).exists());
    }
    EXPECT_TRUE(world.grid.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailure,
    testing::Values(SaveFailureCase{"FolderMissing", "missing-folder/a.TK310", nullptr, "MSG_CANT_SAVE_SETTINGS_DEV",
                                    false, UserMessages::Icon::Error},
                    // A non-empty folder where the file should go cannot be deleted.
                    SaveFailureCase{"FolderInTheWay", "taken", "taken/inside", "MSG_CANT_DELETE_FILE", true,
                                    UserMessages::Icon::Warning}),
    [](const testing::TestParamInfo<SaveFailureCase>& param) { return std::string(param.param.name); });

// An empty chooser path acts as a cancelled dialog. Each dialog opens once, with the TK320 filter,
// but no summary question is asked and nothing is written or loaded, so the edited row keeps 7 and
// stays changed.
TEST_F(DeviceSettingsFileTest, CancelledDialogsChangeNothing)
{
    ParameterModelWorld world;
    world.Build(1);
    CParameterItem* bounce = world.Row("TK320_GLOBAL_TITLE", "TK320_GLOBAL_BOUNCE");
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(7)));
    world.chooser.path.clear();

    world.model.SaveSettingsToFile();
    world.model.LoadSettingsFromFile();

    EXPECT_EQ(world.chooser.saveDialogs, 1);
    EXPECT_EQ(world.chooser.openDialogs, 1);
    EXPECT_EQ(world.chooser.lastFilter, world.Text("MAIN_FILE_FILTER_TK320"));
    EXPECT_EQ(world.question.asked, 0);
    EXPECT_TRUE(world.messages.Entries().empty());
    EXPECT_EQ(bounce->value.ToInt(), 7);
    EXPECT_TRUE(bounce->IsChanged());
    EXPECT_TRUE(world.grid.enabled);
    // An empty directory shows that the cancelled save wrote nothing.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Disabled and repainted before the dialog, enabled and repainted on the way
// out, whether the user picks a file or cancels.
TEST_F(DeviceSettingsFileTest, GridIsDisabledForTheWholeFileWork)
{
    // The grid is disabled and repainted before the dialog, then enabled and repainted on the way
    // out.
    const std::vector<QString> disabledThenEnabled{"Disable", "Repaint", "Enable", "Repaint"};
    ParameterModelWorld world;
    world.Build(0);
    // Run once with a real path and once cancelled; calls are cleared before each save and load so
    // each sequence is checked alone.
    for (const QString& path : {Path("a.TK310"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        world.chooser.path = path;
        world.grid.calls.clear();
        world.model.SaveSettingsToFile();
        EXPECT_EQ(world.grid.calls, disabledThenEnabled);
        world.grid.calls.clear();
        world.model.LoadSettingsFromFile();
        EXPECT_EQ(world.grid.calls, disabledThenEnabled);
    }
}

// Build(-1) selects no model, so neither a save nor a load opens a dialog or touches the file.
TEST_F(DeviceSettingsFileTest, NoModelSelectedOpensNoDialog)
{
    ParameterModelWorld world;
    world.Build(-1);
    world.chooser.path = Path("a.TK310");
    world.model.SaveSettingsToFile();
    world.model.LoadSettingsFromFile();
    EXPECT_EQ(world.chooser.saveDialogs + world.chooser.openDialogs, 0);
    EXPECT_FALSE(QFile::exists(world.chooser.path));
    EXPECT_TRUE(world.grid.enabled);
}

// No catalogue row uses the two-register layout, but files carry it like any
// other; a layout the file format does not know is neither saved nor loaded.
TEST_F(DeviceSettingsFileTest, TwoRegisterRowsRoundTripAndUnknownLayoutsAreSkipped)
{
    ParameterModelWorld world;
    world.Build(0);
    CParameterItem* threshold = world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_TRESH_UP");
    CParameterItem* bounce = world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE");
    // The descriptors are edited in place after the build: threshold gets the two-register kind,
    // and bounce gets a kind the file format does not know.
    threshold->descriptor->kind = REG_DWORD;
    bounce->descriptor->kind = 7;
    ASSERT_TRUE(threshold->SetValue(CParameterValue::FromInt(-300)));
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(9)));
    world.chooser.path = Path("a.TK310");

    world.model.SaveSettingsToFile();
    const QByteArray file = ReadAll(world.chooser.path);
    // Saved under layout 1 with the negative value kept; bounce is left out entirely and stays
    // changed because nothing was saved for it.
    EXPECT_TRUE(file.contains("\r\n104:1=-300\r\n"));
    EXPECT_FALSE(file.contains("107:"));
    EXPECT_TRUE(bounce->IsChanged());

    // Both rows are moved away from the saved values, so the load must bring back -300 and must
    // leave 11 alone.
    ASSERT_TRUE(threshold->SetValue(CParameterValue::FromInt(5)));
    ASSERT_TRUE(bounce->SetValue(CParameterValue::FromInt(11)));
    world.model.LoadSettingsFromFile();
    EXPECT_EQ(threshold->value.ToInt(), -300);
    EXPECT_EQ(bounce->value.ToInt(), 11);
    // The entry is looked up before its layout is: the unknown one is missing.
    EXPECT_EQ(world.messages.Texts(),
              std::vector<QString>{FormatText(world.Text("MSG_VALUE_NOT_FOUND"), bounce->name)});
}

// --- loading ----------------------------------------------------------------

TEST_F(DeviceSettingsFileTest, NegativeDecimalRoundTripsAndLoadsWithoutApplyingRules)
{
    ParameterModelWorld world;
    world.Build(0);
    ASSERT_TRUE(world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_TEMP_CORR")->SetValue(CParameterValue::FromInt(-99)));
    ASSERT_TRUE(world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_MODE")->SetValue(CParameterValue::FromInt(7)));
    world.chooser.path = Path("a.TK310");
    world.model.SaveSettingsToFile();
    // The raw value -99 is what the file holds; the grid shows it as -9.9.
    EXPECT_TRUE(ReadAll(world.chooser.path).contains("\r\n102:0=-99\r\n"));

    // Rebuilding resets every row to its initial value and mode 0, which disables the TTL rows.
    world.Build(0);  // initial values, mode 0 and its disabled rows
    CParameterItem* ttlSpeed = world.Row("TK310_TTL_TITLE", "TK310_TTL_SPEED");
    ASSERT_TRUE(ttlSpeed->flags & CParameterItem::ROW_DISABLED);
    world.model.LoadSettingsFromFile();

    EXPECT_TRUE(world.messages.Entries().empty());
    const CParameterItem* correction = world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_TEMP_CORR");
    EXPECT_EQ(correction->value.ToInt(), -99);
    EXPECT_EQ(correction->valueText, "-9.9");
    // Rows filled from a file count as changed, since the device does not hold their values yet.
    EXPECT_TRUE(correction->IsChanged());
    EXPECT_EQ(world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_MODE")->value.ToInt(), 7);
    // Mode 7 enables the TTL rows, but only the next edit, read or write
    // applies the rules.
    EXPECT_TRUE(ttlSpeed->flags & CParameterItem::ROW_DISABLED);
    EXPECT_TRUE(world.grid.enabled);
}

// The section and key names are matched without regard to case, and the spaces around the value
// are dropped. The summary lists the information fields in a fixed order whatever the file's
// order: missing fields are shown empty, and the 200-character Timestamp is cut to 128. Answering
// no loads nothing, so bounce (107:0) keeps its initial 100 rather than 5.
TEST_F(DeviceSettingsFileTest, SummaryShowsTheInformationAndNoLeavesRowsAlone)
{
    ParameterModelWorld world;
    world.Build(0);
    world.chooser.path = Path("a.TK310");
    WriteRaw(world.chooser.path, "[information]\r\ndeviceid = 28 \r\nAppVersion=9.9\r\n"
                                 "Timestamp=" +
                                     QByteArray(200, 't') + "\r\n[SETTINGS]\r\n107:0=5\r\n");
    world.question.answer = false;

    world.model.LoadSettingsFromFile();

    EXPECT_EQ(world.question.asked, 1);
    EXPECT_EQ(world.question.lastCaption, world.Text("MSG_TITLE_INFORMATION"));
    EXPECT_EQ(world.question.lastText, world.Text("MSG_FILE_SETT_INFO_1") + "AppVersion = [ 9.9 ]\n" +
                                           "Timestamp = [ " + QString(128, QLatin1Char('t')) + " ]\n" +
                                           "DeviceID = [ 28 ]\n" + "DeviceName = [  ]\n" + "CheckSumm = [  ]\n" +
                                           world.Text("MSG_FILE_SETT_INFO_2"));
    EXPECT_EQ(world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE")->value.ToInt(), 100);
    EXPECT_TRUE(world.messages.Entries().empty());
    EXPECT_TRUE(world.grid.enabled);
}

// Saved from the TK320 catalogue and loaded into TK310 rows by register number. MBUS_LINE lands in
// the TTL speed row and the shared bounce register carries 42. The two TK310 rows whose registers
// the TK320 file lacks each get a warning, in row order.
TEST_F(DeviceSettingsFileTest, Tk320FileLoadsIntoTk310GridByRegister)
{
    ParameterModelWorld world;
    world.Build(1);
    ASSERT_TRUE(world.Row("TK320_MBUS_TITLE", "TK320_MBUS_LINE")->SetValue(CParameterValue::FromInt(1)));
    ASSERT_TRUE(world.Row("TK320_GLOBAL_TITLE", "TK320_GLOBAL_BOUNCE")->SetValue(CParameterValue::FromInt(42)));
    world.chooser.path = Path("b.TK320");
    world.model.SaveSettingsToFile();

    world.Build(0);
    world.model.LoadSettingsFromFile();

    EXPECT_EQ(world.Row("TK310_TTL_TITLE", "TK310_TTL_SPEED")->value.ToInt(), 1);
    EXPECT_EQ(world.Row("TK310_GLOBAL_TITLE", "TK310_GLOBAL_BOUNCE")->value.ToInt(), 42);
    const QString notFound = world.Text("MSG_VALUE_NOT_FOUND");
    const auto entries = world.messages.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, FormatText(notFound, RowName(world, "TK310_TTL_STOP")));
    EXPECT_EQ(entries[1].text, FormatText(notFound, RowName(world, "TK310_TTL_PARITY")));
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.caption, world.Text("MSG_TITLE_ERROR"));
        EXPECT_EQ(entry.icon, UserMessages::Icon::Warning);
    }
}

// Hand-written TK-310 files: the saved layout of the initial values, spelled
// and bent in the ways people and other editors write INI files.
struct HandWrittenCase
{
    const char* name;
    QByteArray beforeSettings;  // after the information section
    QByteArray sectionLine;
    QByteArray pad;  // around keys and values
    QByteArray lineEnd;
    QByteArrayList leadingLines;                                              // first lines of the settings section
    // An empty optional drops that entry from the file; otherwise it replaces the entry's value.
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> overrides;  // none: entry left out
    std::vector<std::pair<const char*, CParameterValue>> expectedValues;
    // Computed per world because the messages depend on translated texts.
    std::function<std::vector<QString>(const ParameterModelWorld&)> expectedMessages;
};

void PrintTo(const HandWrittenCase& c, std::ostream* os)
{
    *os << c.name;
}

// The file is built from a header, an AppVersion line, beforeSettings, the section line, the
// leading lines, and then each kTk310Settings entry with overrides applied. pad wraps the key and
// the value on both sides of the equals sign. Leading lines come before the table's lines, so they
// are the first occurrence of any key they repeat. When a key is overridden twice, the later
// override wins.
QByteArray HandWritten(const HandWrittenCase& c)
{
    const QByteArray& eol = c.lineEnd;
    QByteArray file = "[Information]" + eol + "AppVersion=1.0.4" + eol + c.beforeSettings + c.sectionLine + eol;
    for (const QByteArray& line : c.leadingLines)
        file += line + eol;
    for (const auto& [key, initial] : kTk310Settings) {
        std::optional<QByteArray> value = initial;
        for (const auto& [overriddenKey, overriddenValue] : c.overrides) {
            if (overriddenKey == key)
                value = overriddenValue;
        }
        if (value)
            file += c.pad + key + c.pad + "=" + c.pad + *value + c.pad + eol;
    }
    return file;
}

// Maps a key stem to its group key by prefix; any stem without a known prefix falls back to the
// global group.
const char* StemGroup(const char* keyStem)
{
    const std::string stem(keyStem);
    if (stem.starts_with("TK310_TTL"))
        return "TK310_TTL_TITLE";
    if (stem.starts_with("TK310_MBUS"))
        return "TK310_MBUS_TITLE";
    if (stem.starts_with("TK310_CONV"))
        return "TK310_CONV_TITLE";
    return "TK310_GLOBAL_TITLE";
}

std::vector<QString> NoMessages(const ParameterModelWorld&)
{
    return {};
}

class HandWrittenFile : public DeviceSettingsFileTest, public testing::WithParamInterface<HandWrittenCase>
{};

// Loads the built file and checks the listed rows, the exact message texts and their order. It
// also checks that every message is a warning and that the grid is enabled again.
TEST_P(HandWrittenFile, LoadsWithoutHarm)
{
    const HandWrittenCase& c = GetParam();
    ParameterModelWorld world;
    world.Build(0);
    world.chooser.path = Path("hand.TK310");
    WriteRaw(world.chooser.path, HandWritten(c));

    world.model.LoadSettingsFromFile();

    for (const auto& [stem, value] : c.expectedValues) {
        const CParameterItem* row = world.Row(StemGroup(stem), stem);
        ASSERT_NE(row, nullptr) << stem;
        EXPECT_EQ(row->value, value) << stem << " holds " << row->valueText.toStdString();
    }
    EXPECT_EQ(world.messages.Texts(), c.expectedMessages(world));
    for (const auto& entry : world.messages.Entries())
        EXPECT_EQ(entry.icon, UserMessages::Icon::Warning);
    EXPECT_TRUE(world.grid.enabled);
}

CParameterValue Int(int32_t value)
{
    return CParameterValue::FromInt(value);
}

CParameterValue Text(const char* text)
{
    return CParameterValue::FromText(QString::fromLatin1(text));
}

// Each case bends one rule of the format. The leading ;104:0=999 line and the 117:2 line without
// an equals sign are ignored. 12abc loads as 12 and +5 as 5. Mode 42 is not offered by the list,
// so the row keeps 0 with no message. Quotes are stripped before parsing. The password literal is
// split so that 9 is not read as part of the preceding hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandWrittenFile,
    testing::Values(
        HandWrittenCase{"MixedCaseSectionSpacesAroundEquals",
                        "",
                        "[ sEtTiNgS ]",
                        "  ",
                        "\n",
                        {},
                        {{"104:0", "123"}},
                        {{"TK310_GLOBAL_TRESH_UP", Int(123)}},
                        NoMessages},
        HandWrittenCase{"ByteOrderMarkAndCrLf",
                        "",
                        "\xEF\xBB\xBF[SETTINGS]",
                        "",
                        "\r\n",
                        {},
                        {{"105:0", "-7"}},
                        {{"TK310_GLOBAL_TRESH_DW", Int(-7)}},
                        NoMessages},
        HandWrittenCase{"FirstOfDuplicateKeysWins",
                        "",
                        "[SETTINGS]",
                        "",
                        "\r\n",
                        {"104:0=300", "107:0=9"},
                        {},
                        {{"TK310_GLOBAL_TRESH_UP", Int(300)}, {"TK310_GLOBAL_BOUNCE", Int(9)}},
                        NoMessages},
        HandWrittenCase{"JunkLinesIgnored",
                        "junk\r\n[\r\n[]\r\n=\r\n\x01\x02\xFF\r\n",
                        "[SETTINGS]",
                        "",
                        "\r\n",
                        {"garbage", ";104:0=999", "117:2", "[unclosed", "=5"},
                        {{"104:0", "42"}},
                        {{"TK310_GLOBAL_TRESH_UP", Int(42)}, {"TK310_MBUS_PWDVL", Text("zetra")}},
                        NoMessages},
        HandWrittenCase{"TrailingTextAfterNumbers",
                        "",
                        "[SETTINGS]",
                        "",
                        "\n",
                        {},
                        {{"104:0", "12abc"}, {"110:0", "+5"}},
                        {{"TK310_GLOBAL_TRESH_UP", Int(12)}, {"TK310_MBUS_UID", Int(5)}},
                        NoMessages},
        HandWrittenCase{"ListValueNotOfferedKeepsRow",
                        "",
                        "[SETTINGS]",
                        "",
                        "\n",
                        {},
                        {{"100:0", "42"}},
                        {{"TK310_GLOBAL_MODE", Int(0)}},
                        NoMessages},
        HandWrittenCase{"QuotedValuesLoseTheirQuotes",
                        "",
                        "[SETTINGS]",
                        "",
                        "\r\n",
                        {},
                        {{"132:0", "\"1500\""}, {"104:0", "'-12'"}, {"117:2", "\"secret\""}},
                        {{"TK310_CONV_INP_MAX", Int(1500)},
                         {"TK310_GLOBAL_TRESH_UP", Int(-12)},
                         {"TK310_MBUS_PWDVL", Text("secret")}},
                        NoMessages},
        HandWrittenCase{"PasswordFilteredLikeATypedOne",
                        "",
                        "[SETTINGS]",
                        "",
                        "\n",
                        {},
                        {{"117:2", "ab-c\xE9"
                                   "9"}},
                        {{"TK310_MBUS_PWDVL", Text("abc9")}},
                        NoMessages},
        HandWrittenCase{"EmptyValuesLoadAsZero",
                        "",
                        "[SETTINGS]",
                        "",
                        "\r\n",
                        {},
                        {{"104:0", ""}, {"107:0", ""}},
                        {{"TK310_GLOBAL_TRESH_UP", Int(0)}, {"TK310_GLOBAL_BOUNCE", Int(100)}},
                        [](const ParameterModelWorld& w) -> std::vector<QString> {
                            // An empty value reads as 0. The threshold takes it, but bounce
                            // refuses 0, so it keeps 100 and one message reports 0 as the skipped
                            // value.
                            return {
                                FormatText(w.Text("MSG_VALUE_INT_ERROR_SKIP"), 0, RowName(w, "TK310_GLOBAL_BOUNCE"))};
                        }},
        HandWrittenCase{
            "OverLongValuesSaturateOrAreRefused",
            "",
            "[SETTINGS]",
            "",
            "\r\n",
            {},
            {{"104:0", QByteArray(300, '9')}, {"105:0", "-" + QByteArray(300, '9')}, {"117:2", QByteArray(300, 'p')}},
            {{"TK310_GLOBAL_TRESH_UP", Int(25)},
             {"TK310_GLOBAL_TRESH_DW", Int(0)},
             {"TK310_MBUS_PWDVL", Text("zetra")}},
            [](const ParameterModelWorld& w) -> std::vector<QString> {
                // 300 nines saturate to the largest int32 and the negative run to the smallest;
                // both rows refuse these, keeping 25 and 0. The 300-character password is refused
                // and reported cut to 128 characters.
                const QString intSkip = w.Text("MSG_VALUE_INT_ERROR_SKIP");
                // Written as -2147483647 - 1 because 2147483648 does not fit in an int, so a
                // literal -2147483648 would not have type int.
                return {FormatText(intSkip, 2147483647, RowName(w, "TK310_GLOBAL_TRESH_UP")),
                        FormatText(intSkip, -2147483647 - 1, RowName(w, "TK310_GLOBAL_TRESH_DW")),
                        FormatText(w.Text("MSG_VALUE_STR_ERR_SKIP"), QString(128, QLatin1Char('p')),
                                   RowName(w, "TK310_MBUS_PWDVL"))};
            }},
        HandWrittenCase{"NineCharacterPasswordRefused",
                        "",
                        "[SETTINGS]",
                        "",
                        "\n",
                        {},
                        {{"117:2", "abcdefghi"}},
                        {{"TK310_MBUS_PWDVL", Text("zetra")}},
                        [](const ParameterModelWorld& w) -> std::vector<QString> {
                            // A nine-character password is refused whole rather than cut, and the
                            // row keeps its initial value.
                            return {FormatText(w.Text("MSG_VALUE_STR_ERR_SKIP"), QStringLiteral("abcdefghi"),
                                               RowName(w, "TK310_MBUS_PWDVL"))};
                        }},
        HandWrittenCase{"MissingEntriesReportedRowByRow",
                        "",
                        "[SETTINGS]",
                        "",
                        "\n",
                        {},
                        {{"101:0", std::nullopt}, {"116:0", std::nullopt}},
                        {{"TK310_GLOBAL_DIG_SENS", Int(0)}},
                        [](const ParameterModelWorld& w) -> std::vector<QString> {
                            // One message per missing entry, in row order; DIG_SENS still shows 0
                            // because it keeps its initial value.
                            const QString notFound = w.Text("MSG_VALUE_NOT_FOUND");
                            return {FormatText(notFound, RowName(w, "TK310_GLOBAL_DIG_SENS")),
                                    FormatText(notFound, RowName(w, "TK310_MBUS_PWD"))};
                        }}),
    [](const testing::TestParamInfo<HandWrittenCase>& param) { return std::string(param.param.name); });

// The path names a folder, so nothing can be read. The summary question is still asked once, and
// then each catalogue row is reported as not found, one message per row.
TEST_F(DeviceSettingsFileTest, UnreadableFileLoadsLikeAnEmptyOne)
{
    ParameterModelWorld world;
    world.Build(0);
    world.chooser.path = Path("folder.TK310");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.TK310"));

    world.model.LoadSettingsFromFile();

    EXPECT_EQ(world.question.asked, 1);
    size_t rows = 0;
    for (const auto& group : world.grid.groups)
        rows += group->children.size();
    EXPECT_EQ(world.messages.Entries().size(), rows);
    EXPECT_TRUE(world.grid.enabled);
}

}  // namespace
