#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tk3x0sim {

// The saved configuration of a device: a text file of "register=value" lines
// after a "model=<id>" line. Loading is lenient (a damaged or foreign file
// gives what can be trusted of it, possibly nothing); saving never leaves a
// half-written file behind.
class StateFile
{
public:
    explicit StateFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    // Registers read from the file; empty when it is missing, unreadable or
    // written for another model. Values are not checked here.
    std::map<uint16_t, uint16_t> Load(uint16_t modelId) const;
    bool Save(uint16_t modelId, const std::map<uint16_t, uint16_t>& registers) const;
    // The registers of a file's text, as Load takes them.
    static std::map<uint16_t, uint16_t> Parse(const std::string& content, uint16_t modelId);

private:
    std::string path_;
};

}  // namespace tk3x0sim
