/*
 * Creates a uniquely named folder under the system temporary folder when constructed, and deletes
 * it with all its contents when destroyed. Copying is deleted, so only one object removes a given
 * folder.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tk3x0sim::test {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tk3x0sim-XXXXXX").string();
        // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable string.
        // If the call fails, path_ stays empty and the destructor removes nothing.
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace tk3x0sim::test
