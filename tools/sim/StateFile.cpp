/*
 * Reads and writes a device's register configuration as "address=value" text lines together with a
 * "model=<id>" line. Load reads at most 64 KiB and hands the text to Parse. Parse skips lines it
 * cannot read, and it rejects the whole file when the model line is missing or names another
 * model. Save writes the complete text to a temporary file beside the target and renames it over
 * the target, so readers find either the old file or the new one.
 */
#include "tools/sim/StateFile.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace tk3x0sim {
namespace {

constexpr std::size_t kMaxFileSize = 64 * 1024;

bool ParseNumber(std::string_view text, long& out)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be a number: "12" passes, while " 12", "12 " or "0x10" fail because
    // from_chars finds no digits or stops before the end.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::map<uint16_t, uint16_t> StateFile::Load(uint16_t modelId) const
{
    std::map<uint16_t, uint16_t> registers;
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return registers;
    // Asks for one byte more than the limit, so a file over 64 KiB shows up as a read of 65537
    // bytes and is refused below rather than truncated.
    std::string content(kMaxFileSize + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (content.size() > kMaxFileSize)
        return registers;
    return Parse(content, modelId);
}

std::map<uint16_t, uint16_t> StateFile::Parse(const std::string& content, uint16_t modelId)
{
    std::map<uint16_t, uint16_t> registers;
    bool modelSeen = false;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string_view key(line.data(), eq);
        long value = 0;
        if (!ParseNumber(std::string_view(line).substr(eq + 1), value))
            continue;
        if (key == "model") {
            if (value != modelId)
                return {};
            modelSeen = true;
            continue;
        }
        long address = 0;
        if (!ParseNumber(key, address) || address < 0 || address > 0xFFFF)
            continue;
        // Negative values down to -32768 are stored as 16-bit two's complement, so "40001=-1"
        // gives 65535 for register 40001; a later line for the same address overwrites an earlier
        // one.
        if (value < -32768 || value > 0xFFFF)
            continue;
        registers[static_cast<uint16_t>(address)] = static_cast<uint16_t>(value);
    }
    if (!modelSeen)
        return {};
    return registers;
}

bool StateFile::Save(uint16_t modelId, const std::map<uint16_t, uint16_t>& registers) const
{
    std::ostringstream text;
    text << "model=" << modelId << '\n';
    for (const auto& [address, value] : registers)
        text << address << '=' << value << '\n';
    const std::string content = text.str();

    // The process id in the name keeps two processes saving to the same path from sharing one
    // temporary file.
    const std::string temp = path_ + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == content.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || std::rename(temp.c_str(), path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace tk3x0sim
