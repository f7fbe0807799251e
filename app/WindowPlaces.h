#pragma once

#include <QHash>
#include <QRect>
#include <QString>

#include <optional>

// Where the program's resizable windows were last, by a name per window, kept
// in "windows.cfg" beside settings.bin (whose layout is fixed and has no room
// for it). One "name=x,y,width,height" line a window. The file is the user's:
// lines that make no sense are ignored, and a missing file means nothing is
// remembered yet.
class WindowPlaces
{
public:
    static constexpr int kMaxFileBytes = 4096;
    static constexpr int kMinSide = 80;
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxCoordinate = 65536;

    // The folders to look in, in the order settings.bin uses them.
    WindowPlaces(QString machineWideFolder, QString perUserFolder);
    // The program's own folders (SettingsFolders).
    static WindowPlaces ForProgram();

    void Load();
    // Writes beside the old file and renames it over; false when no folder
    // takes it.
    bool Save() const;

    std::optional<QRect> Place(const QString& name) const;
    void Remember(const QString& name, const QRect& place);

    // The lines of the file.
    static QHash<QString, QRect> Parse(const QByteArray& bytes);
    static QByteArray Format(const QHash<QString, QRect>& places);

private:
    QString machineWide_;
    QString perUser_;
    QHash<QString, QRect> places_;
};
