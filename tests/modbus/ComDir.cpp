/*
 * Makes a unique temporary folder, exports it as MBUS_COM_DIR, and on destruction unsets the
 * variable and deletes the folder with its COMn links.
 */
#include "ComDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace mbus_test {

ComDir::ComDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "mbus-com-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so pattern ends up naming the created folder.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    path_ = pattern;
    ::setenv("MBUS_COM_DIR", path_.c_str(), 1);
}

ComDir::~ComDir()
{
    ::unsetenv("MBUS_COM_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ComDir::Link(int number, const std::string& target) const
{
    std::filesystem::create_symlink(target, path_ + "/COM" + std::to_string(number));
}

}  // namespace mbus_test
