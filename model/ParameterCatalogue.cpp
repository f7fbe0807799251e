/*
 * Both models' catalogues are compiled-in constexpr tables: a Model spans its groups and each
 * Group spans its rows. All of them have static storage, so these spans stay valid for the whole
 * program. The helper builders fill the Row fields each row class uses and zero the rest. The two
 * lookups at the end map selector entries and device model ids onto these two models.
 */
#include "model/ParameterCatalogue.h"

#include <array>

#include "link/DeviceFacts.h"

namespace ParameterCatalogue {
namespace {

// Only the initial value matters; min and max stay 0, because the language text supplies the
// offered choices.
constexpr Row List(const char* stem, uint8_t address, int32_t initial)
{
    return {stem, RowClass::List, address, 0, 0, static_cast<double>(initial), 0, "", 0};
}

// Integer limits and initial value are stored as doubles, as Row holds them.
constexpr Row Int(const char* stem, uint8_t address, int32_t min, int32_t max, int32_t initial)
{
    return {stem,
            RowClass::Int,
            address,
            static_cast<double>(min),
            static_cast<double>(max),
            static_cast<double>(initial),
            0,
            "",
            0};
}

// Decimals is the number of digits shown after the point, for example 1 for the temperature
// correction of -9.9 to 9.9.
constexpr Row Decimal(const char* stem, uint8_t address, int32_t decimals, double min, double max, double initial)
{
    return {stem, RowClass::Double, address, min, max, initial, decimals, "", 0};
}

// The length limit is the device password length, the same count of registers the reader fetches
// for text rows.
constexpr Row Password(const char* stem, uint8_t address, const char* initial)
{
    return {stem, RowClass::Password, address, 0, 0, 0, 0, initial, DeviceFacts::kPasswordLength};
}

// Row order here is the order the dependency rules address by position; moving a row changes which
// rows those rules disable.
constexpr std::array tk310Global{
    List("TK310_GLOBAL_MODE", DeviceFacts::kModeRegister, 0),
    List("TK310_GLOBAL_DIG_SENS", 101, 0),
    Decimal("TK310_GLOBAL_TEMP_CORR", 102, 1, -9.9, 9.9, 0.0),
    List("TK310_GLOBAL_RELAY_CTRL", 103, 0),
    Int("TK310_GLOBAL_TRESH_UP", 104, -500, 2500, 25),
    Int("TK310_GLOBAL_TRESH_DW", 105, -500, 2500, 0),
    List("TK310_GLOBAL_CNTR_MODE", 106, 0),
    Int("TK310_GLOBAL_BOUNCE", 107, 1, 250, 100),
    Int("TK310_GLOBAL_CNTR_PUL", 108, 1, 65534, 8000),
};

constexpr std::array tk310Ttl{
    List("TK310_TTL_SPEED", 113, 3),
    List("TK310_TTL_STOP", 114, 0),
    List("TK310_TTL_PARITY", 115, 0),
};

constexpr std::array tk310Conv{
    List("TK310_CONV_ENABLE", DeviceFacts::kConversionRegister, 0),
    Int("TK310_CONV_INP_MIN", 131, 0, 2000, 0),
    Int("TK310_CONV_INP_MAX", 132, 0, 2000, 1000),
    Int("TK310_CONV_OUT_MIN", 133, -32767, 32767, 0),
    Int("TK310_CONV_OUT_MAX", 134, -32767, 32767, 1000),
};

constexpr std::array tk310Mbus{
    List("TK310_MBUS_MODE", 109, 0),
    Int("TK310_MBUS_UID", 110, 1, 127, 1),
    List("TK310_MBUS_SPEED", 111, 3),
    List("TK310_MBUS_STOP", 112, 0),
    List("TK310_MBUS_PWD", DeviceFacts::kProtectionRegister, 0),
    Password("TK310_MBUS_PWDVL", DeviceFacts::kPasswordTextRegister, "zetra"),
};

// Groups appear in the grid in this order.
constexpr std::array tk310Groups{
    Group{"TK310_GLOBAL_TITLE", tk310Global},
    Group{"TK310_TTL_TITLE", tk310Ttl},
    Group{"TK310_CONV_TITLE", tk310Conv},
    Group{"TK310_MBUS_TITLE", tk310Mbus},
};

constexpr std::array tk320Global{
    List("TK320_GLOBAL_MODE", DeviceFacts::kModeRegister, 1),
    List("TK320_GLOBAL_DIG_SENS", 101, 0),
    Decimal("TK320_GLOBAL_TEMP_CORR", 102, 1, -9.9, 9.9, 0.0),
    List("TK320_GLOBAL_DIG_PARAM", 103, 0),
    Int("TK320_GLOBAL_TRESH_UP", 104, -32767, 32767, 250),
    Int("TK320_GLOBAL_TRESH_DW", 105, -32767, 32767, 0),
    List("TK320_GLOBAL_CNTR_MODE", 106, 0),
    Int("TK320_GLOBAL_BOUNCE", 107, 1, 250, 10),
    Int("TK320_GLOBAL_CNTR_PUL", 108, 1, 65534, 8000),
};

constexpr std::array tk320Conv{
    List("TK320_CONV_ENABLE", DeviceFacts::kConversionRegister, 0),
    Int("TK320_CONV_INP_MIN", 131, 0, 2000, 0),
    Int("TK320_CONV_INP_MAX", 132, 0, 2000, 1000),
    Int("TK320_CONV_OUT_MIN", 133, -32767, 32767, 0),
    Int("TK320_CONV_OUT_MAX", 134, -32767, 32767, 1000),
};

constexpr std::array tk320Out{
    List("TK320_OUT_ENABLE", DeviceFacts::kOutputControlRegister, 0),
    Int("TK320_OUT_VAL", 151, -500, 2500, 0),
    List("TK320_OUT_CONV", 152, 0),
    Int("TK320_OUT_CONV_INP_MIN", 153, -500, 2500, 0),
    Int("TK320_OUT_CONV_INP_MAX", 154, -500, 2500, 1000),
    Int("TK320_OUT_CONV_OUT_MIN", 155, 0, 2000, 0),
    Int("TK320_OUT_CONV_OUT_MAX", 156, 0, 2000, 1000),
};

constexpr std::array tk320Mbus{
    List("TK320_MBUS_MODE", 109, 0),
    Int("TK320_MBUS_UID", 110, 1, 127, 1),
    List("TK320_MBUS_SPEED", 111, 3),
    List("TK320_MBUS_STOP", 112, 0),
    List("TK320_MBUS_LINE", 113, 0),
    List("TK320_MBUS_PWD", DeviceFacts::kProtectionRegister, 0),
    Password("TK320_MBUS_PWDVL", DeviceFacts::kPasswordTextRegister, "zetra"),
};

constexpr std::array tk320Groups{
    Group{"TK320_GLOBAL_TITLE", tk320Global},
    Group{"TK320_CONV_TITLE", tk320Conv},
    Group{"TK320_OUT_TITLE", tk320Out},
    Group{"TK320_MBUS_TITLE", tk320Mbus},
};

// The selector entry and model id pairs here decide both lookups below.
constexpr Model tk310{0, DeviceFacts::kTk310, "TK310_TITLE", "MAIN_FILE_FILTER_TK310", tk310Groups};
constexpr Model tk320{1, DeviceFacts::kTk320, "TK320_TITLE", "MAIN_FILE_FILTER_TK320", tk320Groups};

}  // namespace

// Entry -1, or any value other than the two models' entries, gives nullptr; callers then do
// nothing.
const Model* ForSelectorEntry(int entry)
{
    if (entry == tk310.selectorEntry)
        return &tk310;
    if (entry == tk320.selectorEntry)
        return &tk320;
    return nullptr;
}

// The id a device reports is matched against both models; any other id gives no entry.
std::optional<int> SelectorEntryForModelId(uint16_t modelId)
{
    for (const Model* model : {&tk310, &tk320}) {
        if (model->modelId == modelId)
            return model->selectorEntry;
    }
    return std::nullopt;
}
}  // namespace ParameterCatalogue
