#pragma once

#include <string>

namespace mbus_test {

// A temporary folder named by MBUS_COM_DIR, so "COMn" port names resolve to
// the symlinks the test puts into it.
class ComDir
{
public:
    ComDir();
    ~ComDir();
    ComDir(const ComDir&) = delete;
    ComDir& operator=(const ComDir&) = delete;

    const std::string& Path() const { return path_; }
    // Makes "COMn" point at target.
    void Link(int number, const std::string& target) const;

private:
    std::string path_;
};

}  // namespace mbus_test
