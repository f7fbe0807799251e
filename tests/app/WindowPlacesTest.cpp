// Remembered window places: the file is the user's, so lines that make no
// sense are dropped one by one; saving replaces the whole file beside
// settings.bin; the folder order is that of settings.bin.

#include "FileRights.h"
#include "TestFiles.h"

#include "app/WindowPlaces.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char* name;
    QByteArray file;
    QHash<QString, QRect> places;
};

// gtest prints only the case name, not the bytes or the expected places.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

// A line reads name=x,y,width,height with no spaces around the parts. Blank lines, CR line ends
// and leading spaces are tolerated, and a later line for the same name wins. A line is dropped on
// its own when its size is too small, too large or negative, or its position is far off any
// screen. It is also dropped when a number overflows an int, or when its name is empty, has a
// space, starts with a digit or is not ASCII.
const ParseCase kParseCases[] = {
    {"TwoWindows",
     "traffic=10,20,900,400\ntrend=-1800,0,640,480\n",
     {{"traffic", QRect(10, 20, 900, 400)}, {"trend", QRect(-1800, 0, 640, 480)}}},
    {"WindowsLineEndsAndBlanks", "\r\n  traffic=10,20,900,400\r\n\n", {{"traffic", QRect(10, 20, 900, 400)}}},
    {"LaterLineWins", "trend=0,0,300,300\ntrend=5,5,400,400\n", {{"trend", QRect(5, 5, 400, 400)}}},
    {"NoLineBreakAtTheEnd", "trend=0,0,300,300", {{"trend", QRect(0, 0, 300, 300)}}},
    {"TooSmall", "trend=0,0,10,300\n", {}},
    {"TooLarge", "trend=0,0,300,99999\n", {}},
    {"FarOffAnyScreen", "trend=999999,0,300,300\n", {}},
    {"NegativeSize", "trend=0,0,-300,300\n", {}},
    {"MissingField", "trend=0,0,300\n", {}},
    {"ExtraField", "trend=0,0,300,300,1\n", {}},
    {"Spaces", "trend = 0, 0, 300, 300\n", {}},
    {"NumberTooLongForAnInt", "trend=0,0,300,3000000000000\n", {}},
    {"NameNotAName", "t r=0,0,300,300\n=0,0,300,300\n9x=0,0,300,300\n", {}},
    {"BinaryNoise", QByteArray("\0\xFF\xFEtrend=\x01", 10), {}},
    {"GoodLineAmongBadOnes", "garbage\ntraffic=1,2,300,400\n\xC3\xA9=1,2,3,4\n", {{"traffic", QRect(1, 2, 300, 400)}}},
};

class WindowPlacesParse : public testing::TestWithParam<ParseCase>
{};

TEST_P(WindowPlacesParse, TakesOnlySensibleLines)
{
    EXPECT_EQ(WindowPlaces::Parse(GetParam().file), GetParam().places);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Files, WindowPlacesParse, testing::ValuesIn(kParseCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Each test gets a fresh root with a shared folder under etc and a user folder under home/config.
// Neither exists until the test or Save makes it.
class WindowPlacesFile : public testing::Test
{
protected:
    QString MachineWide() const { return root.filePath(QStringLiteral("etc")); }
    QString PerUser() const { return root.filePath(QStringLiteral("home/config")); }

    QTemporaryDir root;
};

TEST_F(WindowPlacesFile, SavedPlacesComeBackAndNothingIsLeftBeside)
{
    WindowPlaces places(MachineWide(), PerUser());
    places.Load();
    EXPECT_FALSE(places.Place(QStringLiteral("trend")));
    places.Remember(QStringLiteral("trend"), QRect(-50, 30, 700, 500));
    // The 5x5 rectangle is not a window size, so it is not written: the saved file holds the trend
    // line alone.
    places.Remember(QStringLiteral("traffic"), QRect(0, 0, 5, 5));  // not a window size
    // No shared folder: the user's own is made.
    ASSERT_TRUE(places.Save());
    // Only windows.cfg is left in the folder after Save, with nothing written beside it.
    EXPECT_EQ(QDir(PerUser()).entryList(QDir::Files), QStringList{QStringLiteral("windows.cfg")});
    EXPECT_EQ(ReadTestFile(PerUser() + QStringLiteral("/windows.cfg")), QByteArray("trend=-50,30,700,500\n"));

    WindowPlaces again(MachineWide(), PerUser());
    again.Load();
    EXPECT_EQ(again.Place(QStringLiteral("trend")), QRect(-50, 30, 700, 500));
    EXPECT_FALSE(again.Place(QStringLiteral("traffic")));
}

TEST_F(WindowPlacesFile, UsersOwnFileWinsOverAReadOnlySharedOne)
{
    ASSERT_TRUE(QDir().mkpath(MachineWide()));
    ASSERT_TRUE(QDir().mkpath(PerUser()));
    WriteTestFile(MachineWide() + QStringLiteral("/windows.cfg"), "trend=1,1,300,300\n");
    WriteTestFile(PerUser() + QStringLiteral("/windows.cfg"), "trend=2,2,400,400\n");
    // The shared file and its folder are made read-only. Save still succeeds and the shared file
    // stays unchanged, which shows that saving went to the user's folder.
    QFile::setPermissions(MachineWide() + QStringLiteral("/windows.cfg"), QFile::ReadOwner);
    QFile::setPermissions(MachineWide(), QFile::ReadOwner | QFile::ExeOwner);
    {
        OrdinaryFileRights ordinary;
        WindowPlaces places(MachineWide(), PerUser());
        places.Load();
        EXPECT_EQ(places.Place(QStringLiteral("trend")), QRect(2, 2, 400, 400));
        // And saving goes to the user's own file, not the shared one.
        places.Remember(QStringLiteral("trend"), QRect(3, 3, 500, 500));
        EXPECT_TRUE(places.Save());
    }
    // Write permission comes back so the temporary root can be deleted at the end.
    QFile::setPermissions(MachineWide(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadTestFile(MachineWide() + QStringLiteral("/windows.cfg")), QByteArray("trend=1,1,300,300\n"));
    EXPECT_EQ(ReadTestFile(PerUser() + QStringLiteral("/windows.cfg")), QByteArray("trend=3,3,500,500\n"));
}

// A file longer than is read ends in half a line, which must not be taken
// for a shorter number.
TEST_F(WindowPlacesFile, FileCutAtTheReadLimitLosesItsHalfLine)
{
    ASSERT_TRUE(QDir().mkpath(PerUser()));
    QByteArray file = "trend=2,2,400,400\n";
    const QByteArray last = "traffic=1,2,300,4000\n";
    const QByteArray seen = "traffic=1,2,300,400";  // a good line on its own
    // The # padding makes the first kMaxFileBytes bytes end exactly with seen. Those bytes are the
    // first line, the padding line with its newline, then the start of last, which cut there is a
    // valid line missing only its final 0 and newline. Load must drop it rather than read a height
    // of 400.
    file += QByteArray(WindowPlaces::kMaxFileBytes - file.size() - 1 - seen.size(), '#') + '\n';
    file += last;
    ASSERT_EQ(file.left(WindowPlaces::kMaxFileBytes).right(seen.size()), seen);
    WriteTestFile(PerUser() + QStringLiteral("/windows.cfg"), file);
    WindowPlaces places(MachineWide(), PerUser());
    places.Load();
    EXPECT_EQ(places.Place(QStringLiteral("trend")), QRect(2, 2, 400, 400));
    EXPECT_FALSE(places.Place(QStringLiteral("traffic")));
}

}  // namespace
