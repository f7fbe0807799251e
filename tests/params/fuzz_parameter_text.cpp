// List texts come from language files and passwords and values from devices
// and device-settings files; none of it may crash a row or break its limits.
#include "params/ParameterItemDouble.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"
#include "params/ParameterItemPassword.h"
#include "params/ParameterText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// __builtin_trap stops the process even in release builds, so a broken rule shows up as a crash
// that the fuzzer records.
void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Takes four bytes in host byte order and advances past them. With fewer than four left it returns
// 0 and consumes nothing, so even a short input runs every check.
int32_t ReadInt(const uint8_t*& data, size_t& size)
{
    int32_t number = 0;
    if (size >= sizeof number) {
        std::memcpy(&number, data, sizeof number);
        data += sizeof number;
        size -= sizeof number;
    }
    return number;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int32_t first = ReadInt(data, size);
    const int32_t second = ReadInt(data, size);
    // Ordered so the integer row always gets a valid range; equal values give a range of one
    // value.
    const int32_t min = std::min(first, second);
    const int32_t max = std::max(first, second);
    // The casts to unsigned keep the remainder non-negative: -1 becomes 4294967295, which gives 3
    // decimals. The results lie in 0..11 and 0..19.
    const int32_t decimals = int32_t(uint32_t(ReadInt(data, size)) % 12);
    const int32_t maxLength = int32_t(uint32_t(ReadInt(data, size)) % 20);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    // The same text serves as entries and as help, and the initial value min need not match any
    // entry.
    CParameterItemList list("list", text, min, text, nullptr);
    list.GetValueText();
    list.HelpText();
    Require(list.EditorItems().size() == list.entries.size());
    list.SetValue(CParameterValue::FromInt(max));
    for (const QString& entry : list.entries)
        ParameterText::ParseEntry(entry);

    CParameterItemInt number("int", min, max, min, text, nullptr);
    const int32_t whole = number.ValueFromText(text);
    // Whatever the text, the integer row's parsed value must land within min..max.
    Require(whole >= min && whole <= max);
    ParameterText::IntFromText(text);

    // Dividing by 5 gives fractional bounds. The parsed value is then checked against the row's
    // own min and max.
    CParameterItemDouble real("double", decimals, text, nullptr, min / 5.0, max / 5.0, first / 5.0);
    const int32_t scaled = real.ValueFromText(text);
    Require(scaled >= real.min && scaled <= real.max);
    real.GetValueText();
    real.HelpText();

    CParameterItemPassword password("password", text, maxLength, text, nullptr);
    // SetValue must accept any text and store at most maxLength ASCII letters and digits.
    Require(password.SetValue(CParameterValue::FromText(text)));
    const QString stored = password.value.ToText();
    Require(stored.size() <= maxLength);
    for (QChar c : stored)
        Require((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
    return 0;
}
