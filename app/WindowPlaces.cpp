/*
 * Stores window rectangles by name in a small text file, using the same two candidate folders as
 * the settings. Load() picks one readable file, reads at most kMaxFileBytes and parses it into
 * places_. Remember() and Place() work on that map in memory. Save() formats the map and writes it
 * through SettingsFile::Replace() into the first folder that takes it. Parse() and Format() apply
 * the same limits, so a saved map reads back the same.
 */
#include "app/WindowPlaces.h"

#include "app/SettingsFile.h"
#include "app/SettingsFolders.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

const QString kFileName = QStringLiteral("windows.cfg");

// Bounds are inclusive and come from the class constants; both loading and remembering use this
// check.
bool Sensible(const QRect& r)
{
    const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
    return within(r.x(), -WindowPlaces::kMaxCoordinate, WindowPlaces::kMaxCoordinate) &&
           within(r.y(), -WindowPlaces::kMaxCoordinate, WindowPlaces::kMaxCoordinate) &&
           within(r.width(), WindowPlaces::kMinSide, WindowPlaces::kMaxSide) &&
           within(r.height(), WindowPlaces::kMinSide, WindowPlaces::kMaxSide);
}

}  // namespace

WindowPlaces::WindowPlaces(QString machineWideFolder, QString perUserFolder)
    : machineWide_(std::move(machineWideFolder)), perUser_(std::move(perUserFolder))
{}

WindowPlaces WindowPlaces::ForProgram()
{
    return WindowPlaces(SettingsFolders::MachineWide(), SettingsFolders::PerUser());
}

QHash<QString, QRect> WindowPlaces::Parse(const QByteArray& bytes)
{
    // At most six digits per number, so toInt() cannot overflow; width and height take no sign.
    // "main=10,-20,800,600" matches.
    static const QRegularExpression line(
        QStringLiteral("^([A-Za-z][A-Za-z0-9_]{0,31})=(-?\\d{1,6}),(-?\\d{1,6}),(\\d{1,6}),(\\d{1,6})$"));
    QHash<QString, QRect> places;
    for (const QByteArray& raw : bytes.split('\n')) {
        // trimmed() accepts CRLF endings and spaces around a line. Latin-1 maps every byte to a
        // character, and non-ASCII names then fail the pattern.
        const auto match = line.match(QString::fromLatin1(raw.trimmed()));
        if (!match.hasMatch())
            continue;
        const QRect place(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(),
                          match.captured(5).toInt());
        if (Sensible(place))
            places.insert(match.captured(1), place);
    }
    return places;
}

QByteArray WindowPlaces::Format(const QHash<QString, QRect>& places)
{
    QStringList names = places.keys();
    // Sorted because QHash order is unspecified, so the same map always gives the same file.
    std::sort(names.begin(), names.end());
    QByteArray out;
    for (const QString& name : names) {
        const QRect& r = places[name];
        out += QStringLiteral("%1=%2,%3,%4,%5\n")
                   .arg(name)
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .toLatin1();
    }
    return out;
}

void WindowPlaces::Load()
{
    places_.clear();
    // A file the user may write wins over one shared by all users.
    const std::array<SettingsFile, 2> candidates = {SettingsFile(machineWide_, kFileName),
                                                    SettingsFile(perUser_, kFileName)};
    const SettingsFile* chosen = nullptr;
    // Keeps the first readable file unless a later readable one is writable, and stops at the
    // first readable, writable file. If the shared file is only readable and the user's file is
    // writable, the user's file wins.
    for (const SettingsFile& candidate : candidates) {
        if (!candidate.IsReadable())
            continue;
        if (!chosen || candidate.IsWritable())
            chosen = &candidate;
        if (candidate.IsWritable())
            break;
    }
    if (!chosen)
        return;
    std::optional<QByteArray> bytes = chosen->Read(kMaxFileBytes);
    if (!bytes)
        return;
    // A file cut at the limit may end in half a line, which could still read
    // as a (wrong) number.
    if (bytes->size() == kMaxFileBytes && !bytes->endsWith('\n'))
        bytes->truncate(bytes->lastIndexOf('\n') + 1);
    places_ = Parse(*bytes);
}

bool WindowPlaces::Save() const
{
    const QByteArray bytes = Format(places_);
    const SettingsFile machineWide(machineWide_, kFileName);
    const SettingsFile perUser(perUser_, kFileName);
    // The shared folder is tried first, then the user's; the first successful Replace() ends the
    // search.
    for (const SettingsFile* candidate : {&machineWide, &perUser})
        if (candidate->IsWritable() && candidate->Replace(bytes))
            return true;
    // The user's folder is made only when it is missing; an existing folder that refused the file
    // gives false.
    return !perUser.FolderExists() && perUser.CreateFolder() && perUser.Replace(bytes);
}

std::optional<QRect> WindowPlaces::Place(const QString& name) const
{
    const auto found = places_.constFind(name);
    if (found == places_.constEnd())
        return std::nullopt;
    return *found;
}

void WindowPlaces::Remember(const QString& name, const QRect& place)
{
    // A place that fails the check is dropped, and any earlier place under that name is kept.
    if (Sensible(place))
        places_.insert(name, place);
}
