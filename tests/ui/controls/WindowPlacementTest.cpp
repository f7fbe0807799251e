// Where a remembered window goes: back to its place while the user can still
// grab it there, otherwise into the middle of the first screen, no larger
// than that screen.

#include "ui/controls/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

struct FitCase
{
    const char* name;
    QRect wanted;
    QList<QRect> screens;
    QRect placed;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

const QRect kScreen(0, 0, 1920, 1080);
const QRect kLeftScreen(-1280, 0, 1280, 1024);

const FitCase kFitCases[] = {
    {"OnTheScreen", QRect(100, 100, 800, 600), {kScreen}, QRect(100, 100, 800, 600)},
    {"HangingOverTheRightEdge", QRect(1800, 100, 800, 600), {kScreen}, QRect(1800, 100, 800, 600)},
    {"OnTheSecondScreen", QRect(-1200, 50, 800, 600), {kScreen, kLeftScreen}, QRect(-1200, 50, 800, 600)},
    {"SecondScreenGone", QRect(-1200, 50, 800, 600), {kScreen}, QRect(560, 240, 800, 600)},
    {"TopEdgeAboveTheScreen", QRect(100, -300, 800, 600), {kScreen}, QRect(560, 240, 800, 600)},
    {"OnlyASliverLeftToGrab", QRect(1890, 100, 800, 600), {kScreen}, QRect(560, 240, 800, 600)},
    {"LargerThanTheScreen", QRect(5000, 0, 2500, 1500), {kScreen}, QRect(0, 0, 1920, 1080)},
    {"NoScreenKnown", QRect(5000, 0, 800, 600), {}, QRect(5000, 0, 800, 600)},
};

class WindowFit : public testing::TestWithParam<FitCase>
{};

TEST_P(WindowFit, KeepsAWindowTheUserCanReach)
{
    EXPECT_EQ(FitOnScreens(GetParam().wanted, GetParam().screens), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(Places, WindowFit, testing::ValuesIn(kFitCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
