// Language files are user data: any bytes must load without a crash, in any
// split into read chunks with the same result, and every text must survive
// being used as a template.
#include "app/LanguageFileParser.h"
#include "app/TextFormat.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::vector<CLanguage::LNG_ITEM_TYPEDEF> ParseInChunks(const char* data, std::size_t size, std::size_t chunk)
{
    std::vector<CLanguage::LNG_ITEM_TYPEDEF> table;
    LanguageFileParser parser(table);
    for (std::size_t at = 0; at < size; at += chunk)
        parser.Feed(data + at, std::min(chunk, size - at));
    return table;
}

bool SameTables(const std::vector<CLanguage::LNG_ITEM_TYPEDEF>& a, const std::vector<CLanguage::LNG_ITEM_TYPEDEF>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].text != b[i].text)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + bytes[0] % 16;
    const char* data = reinterpret_cast<const char*>(bytes + 1);
    --size;

    const auto whole = ParseInChunks(data, size, size + 1);
    if (!SameTables(whole, ParseInChunks(data, size, chunk)))
        std::abort();

    for (const CLanguage::LNG_ITEM_TYPEDEF& item : whole) {
        if (item.key.size() > LanguageFileParser::kMaxKeyLength ||
            item.text.size() > LanguageFileParser::kMaxTextLength)
            std::abort();
        if (item.key.startsWith(u' ') || item.key.endsWith(u' '))
            std::abort();
        const QString filled = FormatText(item.text, 1234, QString("text"), 7u);
        // Field sizes are capped, so a 511-character template stays small.
        if (filled.size() > 600000)
            std::abort();
    }
    return 0;
}
