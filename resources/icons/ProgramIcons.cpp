#include "resources/icons/ProgramIcons.h"

#include <QString>
#include <array>

#include "resources/icons/ProgramIconEngine.h"

namespace {

struct IconFile
{
    int id;
    const char* name;
    int width;
    int height;
};

// The program icon is drawn at 32 x 32 by default and at any other size the
// window system asks for.
constexpr std::array<IconFile, 20> kIconFiles{{
    {ICON_PROGRAM, "program.svg", 32, 32},
    {ICON_BANNER, "banner.svg", 913, 42},
    {ICON_SETTINGS, "settings.svg", 24, 24},
    {ICON_CONNECT, "connect.svg", 24, 24},
    {ICON_FILE_LOAD, "file-load.svg", 24, 24},
    {ICON_FILE_SAVE, "file-save.svg", 24, 24},
    {ICON_DEVICE_READ, "device-read.svg", 24, 24},
    {ICON_DEVICE_WRITE, "device-write.svg", 24, 24},
    {ICON_SAVE_EXIT, "save-exit.svg", 24, 24},
    {ICON_DISCOVERY, "discovery.svg", 24, 24},
    {ICON_DISCONNECT, "disconnect.svg", 24, 24},
    {ICON_STOP, "stop.svg", 24, 24},
    {ICON_STEP_FALLING, "step-falling.svg", 40, 40},
    {ICON_STEP_RISING, "step-rising.svg", 40, 40},
    {ICON_RELAY_OFF, "relay-off.svg", 40, 40},
    {ICON_RELAY_ON, "relay-on.svg", 40, 40},
    {ICON_BELOW_THRESHOLD, "threshold-below.svg", 50, 40},
    {ICON_ABOVE_THRESHOLD, "threshold-above.svg", 50, 40},
    {ICON_TRAFFIC, "traffic.svg", 24, 24},
    {ICON_TREND, "trend.svg", 24, 24},
}};

const IconFile* FindIconFile(int id)
{
    for (const IconFile& file : kIconFiles) {
        if (file.id == id) {
            return &file;
        }
    }
    return nullptr;
}

}  // namespace

// The resources live in a static library; nothing would pull them into the
// program unless they are registered explicitly. Registration must happen
// outside any namespace.
static int RegisterIconResources()
{
    Q_INIT_RESOURCE(icons);
    return 1;
}

QSize ProgramIconSize(int id)
{
    const IconFile* file = FindIconFile(id);
    return file ? QSize(file->width, file->height) : QSize();
}

QIcon ProgramIcon(int id)
{
    static const int registered = RegisterIconResources();
    (void)registered;
    const IconFile* file = FindIconFile(id);
    if (!file) {
        return {};
    }
    return QIcon(new ProgramIconEngine(QStringLiteral(":/icons/") + QString::fromLatin1(file->name),
                                       QSize(file->width, file->height)));
}
