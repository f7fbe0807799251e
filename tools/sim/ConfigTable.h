#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tk3x0sim {

// One configuration register of a model: its limits (inclusive) and the value
// it leaves the factory with. Registers whose lower limit is not negative
// hold unsigned 16-bit values (the counter divider goes up to 65534), the
// others two's-complement ones.
struct ConfigRegister
{
    uint16_t address;
    int32_t minimum;
    int32_t maximum;
    int32_t factory;
};

// The configuration register map of one model (27 TK-310, 28 TK-320).
class ConfigTable
{
public:
    static constexpr uint16_t kTk310 = 27;
    static constexpr uint16_t kTk320 = 28;
    static constexpr uint16_t kPasswordFirst = 117;
    static constexpr uint16_t kPasswordCount = 8;

    // Empty for an unknown model id.
    static std::optional<ConfigTable> ForModel(uint16_t modelId);

    uint16_t ModelId() const { return modelId_; }
    std::span<const ConfigRegister> Registers() const { return registers_; }
    const ConfigRegister* Find(uint16_t address) const;

    // The register value as a number of the register's own range.
    static int32_t Interpret(const ConfigRegister& reg, uint16_t raw);
    static bool InRange(const ConfigRegister& reg, uint16_t raw);
    // The TK-320 mode list has holes (7, 9, 10); every other list is a range.
    bool Accepts(const ConfigRegister& reg, uint16_t raw) const;

private:
    ConfigTable(uint16_t modelId, std::span<const ConfigRegister> own);

    uint16_t modelId_;
    std::vector<ConfigRegister> registers_;
};

}  // namespace tk3x0sim
