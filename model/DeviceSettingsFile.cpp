/*
 * Saves and loads device-settings files as profile documents with an information section and a
 * settings section. Both operations keep the grid disabled throughout and use the selected model's
 * catalogue entry only for the dialog's file filter. Both walk every grid row that has a register
 * descriptor. Saving writes each value under its address and kind key and marks rows stored only
 * after the file is written. Loading reads the same keys, warns once per missing or rejected value
 * and leaves those rows as they were.
 */
#include "model/DeviceSettingsFile.h"

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "app/UserMessages.h"
#include "app/VersionText.h"
#include "link/DeviceFacts.h"
#include "model/ModelSelector.h"
#include "model/ParameterCatalogue.h"
#include "model/ProfileFile.h"
#include "model/RegisterDescriptor.h"
#include "model/SettingsFileChooser.h"
#include "model/YesNoQuestion.h"
#include "params/GridWindow.h"
#include "params/ParameterText.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Fallback of the settings lookup; a stored value that is literally this text is therefore
// reported as missing.
const QString kInformation = QStringLiteral("INFORMATION");
const QString kSettings = QStringLiteral("SETTINGS");
const QString kNotFound = QStringLiteral("not found");
// Both models' files get this suffix when the user types a name without one.
const QString kDefaultSuffix = QStringLiteral("TK310");
// Longest value written, as with a 128-unit buffer and its terminator.
constexpr qsizetype kMaxWrittenLength = 127;

// The grid stays disabled for the whole dialog and file work and comes back
// on every way out.
class GridDisabled
{
public:
    // Repainting here makes the grid look disabled before any dialog opens.
    explicit GridDisabled(CGridWindow& grid) : grid_(grid)
    {
        grid_.EnableWindow(false);
        grid_.Repaint();
    }
    ~GridDisabled()
    {
        grid_.EnableWindow(true);
        grid_.Repaint();
    }
    GridDisabled(const GridDisabled&) = delete;
    GridDisabled& operator=(const GridDisabled&) = delete;

private:
    CGridWindow& grid_;
};

// Example: address 104 gives "104:" followed by the kind's numeric value, so the key is the same
// in every language.
QString EntryKey(const RegisterDescriptor& descriptor)
{
    return QStringLiteral("%1:%2").arg(descriptor.address).arg(descriptor.kind);
}

// Rows of any other kind are left out of saved files; on load they only get the missing-value
// warning.
bool IsKnownKind(uint32_t kind)
{
    return kind == REG_WORD || kind == REG_DWORD || kind == REG_TEXT8;
}

}  // namespace

DeviceSettingsFile::DeviceSettingsFile(ParameterGroups& groups, CGridWindow& grid, const CLanguage& language,
                                       const ModelSelector& selector, SettingsFileChooser& chooser,
                                       UserMessages& messages, YesNoQuestion& question, Clock clock)
    : groups_(groups),
      grid_(grid),
      language_(language),
      selector_(selector),
      chooser_(chooser),
      messages_(messages),
      question_(question),
      clock_(std::move(clock))
{}

void DeviceSettingsFile::SaveSettingsToFile()
{
    GridDisabled disabled(grid_);
    // The clock is read once and converted, so a clock returning local time still gives a UTC
    // timestamp.
    const QDateTime now = clock_().toUTC();

    // With no model selected nothing happens, not even a dialog.
    const ParameterCatalogue::Model* model = ParameterCatalogue::ForSelectorEntry(selector_.SelectedEntry());
    if (model == nullptr)
        return;
    const QString path =
        chooser_.ChooseSaveFile(language_.GetText(QString::fromLatin1(model->fileFilterKey)), kDefaultSuffix);
    if (path.isEmpty())
        return;

    // An existing file, or a symbolic link even if dangling, is removed before writing; if removal
    // fails, the user is warned and nothing is written.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path)) {
        messages_.Show(FormatText(language_.GetText("MSG_CANT_DELETE_FILE"), path),
                       language_.GetText("MSG_TITLE_ERROR"), UserMessages::Icon::Warning);
        return;
    }

    ProfileDocument document;
    // Every value, settings included, is cut to 127 characters before it goes into the document.
    const auto write = [&document](const QString& section, const QString& key, const QString& value) {
        document.SetString(section, key, value.left(kMaxWrittenLength));
    };
    const QDate date = now.date();
    const QTime time = now.time();
    write(kInformation, "AppVersion", VersionText());
    // Four-digit year, month and day separated by slashes, two spaces, then hours, minutes and
    // seconds separated by colons.
    write(kInformation, "Timestamp",
          QString::asprintf("%04u/%02u/%02u  %02u:%02u:%02u", unsigned(date.year()), unsigned(date.month()),
                            unsigned(date.day()), unsigned(time.hour()), unsigned(time.minute()),
                            unsigned(time.second())));
    // The model id comes from the catalogue of the selected entry, not from any connected device.
    write(kInformation, "DeviceID", QString::number(model->modelId));
    write(kInformation, "DeviceName", grid_.GetTitle());

    std::vector<CParameterItem*> saved;
    for (const auto& group : groups_) {
        for (const auto& row : group->children) {
            if (row->descriptor == nullptr || !IsKnownKind(row->descriptor->kind))
                continue;
            const QString value =
                row->descriptor->kind == REG_TEXT8 ? row->value.ToText() : QString::number(row->value.ToInt());
            write(kSettings, EntryKey(*row->descriptor), value);
            // Pointers are collected so rows can be marked stored only after the write succeeds.
            saved.push_back(row.get());
        }
    }
    // Written after the settings; as a new key it still lands at the end of
    // the information section, where files of this format keep it.
    write(kInformation, "CheckSumm", "0x00000000");

    // The rows count as saved only when the file is: a row marked unchanged
    // by a failed save would silently be left out of the next device write.
    if (!ProfileFile::Write(path, document)) {
        messages_.Show(language_.GetText("MSG_CANT_SAVE_SETTINGS_DEV"), language_.GetText("MSG_TITLE_ERROR"),
                       UserMessages::Icon::Error);
        return;
    }
    for (CParameterItem* row : saved)
        row->StoreValue();
}

void DeviceSettingsFile::LoadSettingsFromFile()
{
    GridDisabled disabled(grid_);

    const ParameterCatalogue::Model* model = ParameterCatalogue::ForSelectorEntry(selector_.SelectedEntry());
    if (model == nullptr)
        return;
    const QString path =
        chooser_.ChooseOpenFile(language_.GetText(QString::fromLatin1(model->fileFilterKey)), kDefaultSuffix);
    if (path.isEmpty())
        return;

    // A file that cannot be read reads like an empty one: every value missing.
    const ProfileDocument document = ProfileFile::Read(path).value_or(ProfileDocument());

    // Each of the five information keys is listed, with empty brackets when the file lacks it.
    QString summary = language_.GetText("MSG_FILE_SETT_INFO_1");
    for (const char* key : {"AppVersion", "Timestamp", "DeviceID", "DeviceName", "CheckSumm"}) {
        summary += QString::fromLatin1(key) + " = [ " + document.GetString(kInformation, key, QString()) + " ]\n";
    }
    summary += language_.GetText("MSG_FILE_SETT_INFO_2");
    // Answering No leaves every row unchanged.
    if (!question_.AskYesNo(summary, language_.GetText("MSG_TITLE_INFORMATION")))
        return;

    const QString errorCaption = language_.GetText("MSG_TITLE_ERROR");
    for (const auto& group : groups_) {
        for (const auto& row : group->children) {
            if (row->descriptor == nullptr)
                continue;
            const uint32_t kind = row->descriptor->kind;
            const QString text = document.GetString(kSettings, EntryKey(*row->descriptor), kNotFound);
            // A missing value warns and skips only this row; the loop goes on with the rest.
            if (text == kNotFound) {
                messages_.Show(FormatText(language_.GetText("MSG_VALUE_NOT_FOUND"), row->name), errorCaption,
                               UserMessages::Icon::Warning);
                continue;
            }
            if (kind == REG_WORD || kind == REG_DWORD) {
                const int32_t number = ParameterText::IntFromText(text);
                // When the row rejects the number, the warning shows the number as it was parsed
                // from the text.
                if (!row->SetValue(CParameterValue::FromInt(number))) {
                    messages_.Show(FormatText(language_.GetText("MSG_VALUE_INT_ERROR_SKIP"), number, row->name),
                                   errorCaption, UserMessages::Icon::Warning);
                }
            } else if (kind == REG_TEXT8) {
                // Text longer than the device password length is refused before SetValue is tried
                // and gets the same warning as a rejected value.
                if (text.size() > DeviceFacts::kPasswordLength || !row->SetValue(CParameterValue::FromText(text))) {
                    messages_.Show(FormatText(language_.GetText("MSG_VALUE_STR_ERR_SKIP"), text, row->name),
                                   errorCaption, UserMessages::Icon::Warning);
                }
            }
        }
    }
}
