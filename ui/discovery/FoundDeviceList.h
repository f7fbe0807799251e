#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "ui/discovery/DiscoveryRow.h"

// The list of found devices as text for other programs, one line per row
// after a line of column headers: tab-separated for the clipboard (pasted
// into a spreadsheet it fills the cells), CSV (RFC 4180, UTF-8) for a file.
QString FoundDevicesAsTabText(const DiscoveryRow& headers, const std::vector<DiscoveryRow>& rows);
QByteArray FoundDevicesAsCsv(const DiscoveryRow& headers, const std::vector<DiscoveryRow>& rows);
