#pragma once

#include <QString>

class CLanguage;
struct ScanResult;

// The visible columns of one found device in the discovery list.
struct DiscoveryRow
{
    QString unit;        // unit address, decimal
    QString device;      // "TK-310 v20", "TK-320 v5" or the unknown-device text
    QString connection;  // where it answered, as the scan wrote it

    static DiscoveryRow FromResult(const ScanResult& result, const CLanguage& language);
};
