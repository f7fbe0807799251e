#include "ui/discovery/DiscoveryRow.h"

#include <cwchar>

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "ui/discovery/ScanResult.h"

namespace {
constexpr uint16_t kTk310 = 27;
constexpr uint16_t kTk320 = 28;
}  // namespace

DiscoveryRow DiscoveryRow::FromResult(const ScanResult& result, const CLanguage& language)
{
    DiscoveryRow row;
    row.unit = QString::number(result.unit);
    if (result.modelId == kTk310)
        row.device = QStringLiteral("TK-310 v%1").arg(result.version);
    else if (result.modelId == kTk320)
        row.device = QStringLiteral("TK-320 v%1").arg(result.version);
    else
        row.device = FormatText(language.GetText(QStringLiteral("FIND_UNKNOWN_DEVICE")), unsigned{result.modelId});
    row.connection = QString::fromWCharArray(result.text, static_cast<qsizetype>(std::wcslen(result.text)));
    return row;
}
