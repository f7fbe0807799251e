#pragma once

#include <QIcon>
#include <QSize>

// Identifiers of the program's images, as the windows refer to them.
enum ProgramIconId : int {
    ICON_PROGRAM = 128,
    ICON_BANNER = 129,
    ICON_SETTINGS = 130,
    ICON_CONNECT = 131,
    ICON_FILE_LOAD = 132,
    ICON_FILE_SAVE = 133,
    ICON_DEVICE_READ = 134,
    ICON_DEVICE_WRITE = 135,
    ICON_SAVE_EXIT = 139,
    ICON_DISCOVERY = 140,
    ICON_DISCONNECT = 141,
    ICON_STOP = 144,
    ICON_STEP_FALLING = 147,
    ICON_STEP_RISING = 148,
    ICON_RELAY_OFF = 149,
    ICON_RELAY_ON = 150,
    ICON_BELOW_THRESHOLD = 151,
    ICON_ABOVE_THRESHOLD = 152,
    // The banner's buttons of the traffic monitor and the live trend; drawn
    // light, for the banner's blue.
    ICON_TRAFFIC = 153,
    ICON_TREND = 154,
};

// The size an image is drawn at by default, in pixels; an empty size for an
// id that has no image.
QSize ProgramIconSize(int id);

// The image of an id, drawn from vector art at whatever size and device pixel
// ratio it is asked for; a null icon for an id that has no image. Its
// availableSizes() holds the default size.
QIcon ProgramIcon(int id);
