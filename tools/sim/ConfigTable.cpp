#include "tools/sim/ConfigTable.h"

#include <algorithm>
#include <iterator>

namespace tk3x0sim {
namespace {

// Password text registers take one character each: a byte, or a byte that a
// sender widened as a signed 8-bit number (0xFF80 ... 0xFFFF).
constexpr int32_t kCharMin = -128;
constexpr int32_t kCharMax = 255;

// The password text, "zetra" from the factory, is the same on both models.
constexpr ConfigRegister kPasswordRegisters[] = {
    {117, kCharMin, kCharMax, 'z'}, {118, kCharMin, kCharMax, 'e'}, {119, kCharMin, kCharMax, 't'},
    {120, kCharMin, kCharMax, 'r'}, {121, kCharMin, kCharMax, 'a'}, {122, kCharMin, kCharMax, 0},
    {123, kCharMin, kCharMax, 0},   {124, kCharMin, kCharMax, 0},
};

constexpr ConfigRegister kTk310Registers[] = {
    {100, 0, 8, 0},           // operating mode
    {101, 0, 4, 0},           // digital sensor type
    {102, -99, 99, 0},        // temperature correction, tenths
    {103, 0, 2, 0},           // relay control: manual, above, below
    {104, -500, 2500, 25},    // upper threshold
    {105, -500, 2500, 0},     // lower threshold
    {106, 0, 3, 0},           // counter mode
    {107, 1, 250, 100},       // debounce
    {108, 1, 65534, 8000},    // counter pulses
    {109, 0, 1, 0},           // Modbus framing
    {110, 1, 127, 1},         // Modbus unit id
    {111, 0, 7, 3},           // Modbus speed
    {112, 0, 1, 0},           // Modbus stop bits
    {113, 0, 7, 3},           // TTL speed
    {114, 0, 1, 0},           // TTL stop bits
    {115, 0, 2, 0},           // TTL parity
    {116, 0, 1, 0},           // password protection
    {130, 0, 2, 0},           // conversion enable
    {131, 0, 2000, 0},        // conversion input minimum
    {132, 0, 2000, 1000},     // conversion input maximum
    {133, -32767, 32767, 0},  // conversion output minimum
    {134, -32767, 32767, 1000},
};

constexpr ConfigRegister kTk320Registers[] = {
    {100, 0, 12, 1},  // operating mode (see Accepts)
    {101, 0, 4, 0},
    {102, -99, 99, 0},
    {103, 0, 1, 0},  // digital sensor: first value temperature or humidity
    {104, -32767, 32767, 250},
    {105, -32767, 32767, 0},
    {106, 0, 3, 0},
    {107, 1, 250, 10},
    {108, 1, 65534, 8000},
    {109, 0, 1, 0},
    {110, 1, 127, 1},
    {111, 0, 7, 3},
    {112, 0, 1, 0},
    {113, 0, 1, 0},  // line: RS-485 or TTL
    {116, 0, 1, 0},
    {130, 0, 2, 0},
    {131, 0, 2000, 0},
    {132, 0, 2000, 1000},
    {133, -32767, 32767, 0},
    {134, -32767, 32767, 1000},
    {150, 0, 6, 0},  // output mode
    {151, -500, 2500, 0},
    {152, 0, 1, 0},
    {153, -500, 2500, 0},
    {154, -500, 2500, 1000},
    {155, 0, 2000, 0},
    {156, 0, 2000, 1000},
};

}  // namespace

ConfigTable::ConfigTable(uint16_t modelId, std::span<const ConfigRegister> own) : modelId_(modelId)
{
    registers_.assign(own.begin(), own.end());
    registers_.insert(registers_.end(), std::begin(kPasswordRegisters), std::end(kPasswordRegisters));
    std::sort(registers_.begin(), registers_.end(),
              [](const ConfigRegister& a, const ConfigRegister& b) { return a.address < b.address; });
}

std::optional<ConfigTable> ConfigTable::ForModel(uint16_t modelId)
{
    if (modelId == kTk310)
        return ConfigTable(modelId, kTk310Registers);
    if (modelId == kTk320)
        return ConfigTable(modelId, kTk320Registers);
    return std::nullopt;
}

const ConfigRegister* ConfigTable::Find(uint16_t address) const
{
    auto it = std::find_if(registers_.begin(), registers_.end(),
                           [address](const ConfigRegister& r) { return r.address == address; });
    return it == registers_.end() ? nullptr : &*it;
}

int32_t ConfigTable::Interpret(const ConfigRegister& reg, uint16_t raw)
{
    if (reg.minimum >= 0)
        return raw;
    if (reg.address >= kPasswordFirst && reg.address < kPasswordFirst + kPasswordCount && raw <= 0xFF)
        return raw;
    return static_cast<int16_t>(raw);
}

bool ConfigTable::InRange(const ConfigRegister& reg, uint16_t raw)
{
    const int32_t v = Interpret(reg, raw);
    return v >= reg.minimum && v <= reg.maximum;
}

bool ConfigTable::Accepts(const ConfigRegister& reg, uint16_t raw) const
{
    if (!InRange(reg, raw))
        return false;
    if (modelId_ == kTk320 && reg.address == 100)
        return raw != 7 && raw != 9 && raw != 10;
    return true;
}

}  // namespace tk3x0sim
