#include "app/LanguageFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A program folder with or without language files beside it, with or without
// the installed tree's share folder.
struct FolderCase
{
    const char* name;
    bool filesBesideProgram;
    bool installedFolder;
    const char* expected;  // relative to the temporary root
};

TEST(LanguageFolder, BesideTheProgramFirstThenTheInstalledTree)
{
    const FolderCase cases[] = {
        {"build tree", true, false, "bin"},
        {"installed tree", false, true, "share/cpl-tk3x0"},
        {"files beside the program win", true, true, "bin"},
        {"neither: the program folder", false, false, "bin"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        QDir(root.path()).mkpath("bin");
        if (c.filesBesideProgram)
            WriteTestFile(root.filePath("bin/english.lng"), "K=v\n");
        if (c.installedFolder) {
            QDir(root.path()).mkpath("share/cpl-tk3x0");
            WriteTestFile(root.filePath("share/cpl-tk3x0/english.lng"), "K=v\n");
        }
        EXPECT_EQ(LanguageFolder(root.filePath("bin")), root.filePath(c.expected));
    }
}

}  // namespace
