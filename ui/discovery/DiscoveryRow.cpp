/*
 * Builds the visible texts of one list row from a scan result: the decimal unit, the model name
 * with its version or the unknown-device text, and the connection text.
 */
#include "ui/discovery/DiscoveryRow.h"

#include <cwchar>

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "link/DeviceFacts.h"
#include "ui/discovery/ScanResult.h"

DiscoveryRow DiscoveryRow::FromResult(const ScanResult& result, const CLanguage& language)
{
    DiscoveryRow row;
    row.unit = QString::number(result.unit);
    // The exact match needs modelId without kListedMark; OnTimer calls this before it sets the
    // mark.
    if (result.modelId == DeviceFacts::kTk310)
        row.device = QStringLiteral("TK-310 v%1").arg(result.version);
    else if (result.modelId == DeviceFacts::kTk320)
        row.device = QStringLiteral("TK-320 v%1").arg(result.version);
    else
        row.device = FormatText(language.GetText(QStringLiteral("FIND_UNKNOWN_DEVICE")), unsigned{result.modelId});
    row.connection = QString::fromWCharArray(result.text, static_cast<qsizetype>(std::wcslen(result.text)));
    return row;
}
