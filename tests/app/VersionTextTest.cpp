/*
 * Checks how the product version is shortened for display, and that the main window title fills
 * the language file's MAIN_TITLE template with that shortened version.
 */
#include "app/CLanguage.h"
#include "app/VersionText.h"
#include "TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(VersionText, LeavesOutAZeroThirdComponent)
{
    // A zero third part is dropped only when there are four parts separated all by dots or all by
    // commas. 1,0,0,4 gives 1.0.4, but the mixed 1.2,0,4 keeps its zero as 1.2.0.4. Commas still
    // become dots. A part written 00 or with a space is not a zero.
    const std::pair<QString, QString> cases[] = {
        {"1.0.0.4", "1.0.4"},
        {"2.1.0.7", "2.1.7"},
        {"1.0.2.4", "1.0.2.4"},
        {"2.1.3", "2.1.3"},
        {"1.5", "1.5"},
        {"7", "7"},
        {"", ""},
        {"0.0.0.0", "0.0.0"},
        {"1.0.00.4", "1.0.00.4"},
        {"1.0.0", "1.0.0"},
        {"1.0.0.", "1.0."},
        {"1.0.4.0.5", "1.0.4.0.5"},
        {"1,0,0,4", "1.0.4"},
        {"1, 0, 0, 4", "1. 0. 0. 4"},
        {"1.2,0,4", "1.2.0.4"},
    };
    for (const auto& [product, text] : cases)
        EXPECT_EQ(VersionTextFrom(product), text) << product.toStdString();
}

TEST(VersionText, ThisReleaseReads104)
{
    EXPECT_EQ(VersionText(), "1.0.4");
}

TEST(VersionText, MainWindowTitleFillsTheTemplate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.lng");
    WriteTestFile(path, "MAIN_TITLE=CPL TK-3x0 v%s\n");
    CLanguage language;
    ASSERT_TRUE(language.Load(path));
    EXPECT_EQ(MainWindowTitle(language), "CPL TK-3x0 v1.0.4");
}

}  // namespace
