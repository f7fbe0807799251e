// The library's export table: exactly the Mbus_* functions of mbus.h and
// nothing else, so that programs built against one version keep loading and
// no helper symbol of ours can clash with another library's.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "modbus/mbus.h"

namespace {

// Names of the defined global functions and objects in the dynamic symbol
// table of a 64-bit ELF file.
std::set<std::string> DefinedDynamicSymbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    const auto section = [&](size_t index) {
        Elf64_Shdr s{};
        const size_t at = header.e_shoff + index * header.e_shentsize;
        if (at + sizeof s <= file.size())
            std::memcpy(&s, file.data() + at, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM)
            continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        for (size_t at = symbols.sh_offset; at + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size;
             at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, file.data() + at, sizeof symbol);
            const int binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name == 0)
                continue;
            names.insert(std::string(file.data() + strings.sh_offset + symbol.st_name));
        }
    }
    return names;
}

TEST(ModbusExports, AreExactlyTheInterfaceFunctions)
{
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&Mbus_SetTrace), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    ASSERT_NE(std::string(info.dli_fname).find("libtk3x0modbus.so"), std::string::npos) << info.dli_fname;

    const std::set<std::string> expected = {
        "Mbus_Crc16",        "Mbus_Lrc8",           "Mbus_ComAvailableList", "Mbus_ComOpen",        "Mbus_ComSetup",
        "Mbus_ComIsOpen",    "Mbus_ComClose",       "Mbus_TcpAvailableList", "Mbus_TcpOpen",        "Mbus_TcpIsOpen",
        "Mbus_TcpClose",     "Mbus_SetProtocol",    "Mbus_GetProtocol",      "Mbus_Read03",         "Mbus_Write06",
        "Mbus_MultiWrite06", "Mbus_GetDeviceError", "Mbus_SetTrace",         "Mbus_ProtocolToName", "Mbus_SpeedToName",
        "Mbus_BitsToName",   "Mbus_ParityToName",   "Mbus_StopToName",
    };
    std::set<std::string> exported = DefinedDynamicSymbols(info.dli_fname);
    // Sanitizer builds add their interceptors' helpers; they are not ours.
    std::erase_if(exported, [](const std::string& name) { return name.rfind("__", 0) == 0; });
    EXPECT_EQ(exported, expected);
}

}  // namespace
