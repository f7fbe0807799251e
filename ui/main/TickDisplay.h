#pragma once

#include "ui/main/LiveValueDisplay.h"

#include <QString>

#include <cstdint>
#include <optional>

class CLanguage;

// What one tick of the live display shows while a link runs: the status
// block (state, supply voltage, mode), which device-bound controls it
// enables, and the value rows. A control whose field is empty keeps its
// state.
struct TickDisplay
{
    QString state;
    uint32_t stateColour = 0;  // 0x00BBGGRR
    QString voltage;

    std::optional<bool> writeButton;
    std::optional<bool> readButton;
    std::optional<bool> fileButtons;  // load and save
    std::optional<bool> commandList;
    std::optional<bool> relayButton;
    std::optional<bool> pulseButton;
    std::optional<QString> relayButtonText;

    // The mode label and the rows; with the device offline the label shows
    // "-" and every row is hidden.
    LiveRows rows;

    // Online with a model this program does not know: the link is to be
    // ended. The connection worker reports no other model online, so this
    // only guards the display.
    bool unknownModel = false;
};

TickDisplay DecideTickDisplay(const LiveValues& live, const CLanguage& language);
