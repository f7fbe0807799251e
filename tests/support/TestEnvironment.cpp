// Linked into every test executable: sets up the environment the tests expect,
// so a test binary behaves the same under ctest and when run by hand.
#include <cstdlib>

namespace {

const bool environmentReady = [] {
    // Widget tests run without a display; an explicit setting wins.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Screenshots, galleries and other artefacts land in the build folder.
    setenv("CPL_TEST_OUTPUT_DIR", CPL_TEST_OUTPUT_DIR_DEFAULT, 0);
    return true;
}();

}  // namespace
