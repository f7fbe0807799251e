/*
 * Registers a gtest global environment that creates one QApplication before the tests run and
 * destroys it after all of them.
 */
#include <QApplication>

#include <gtest/gtest.h>

namespace
{
// One application object for every widget test of the binary.
class QtApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Static storage keeps argc and argv alive, since QApplication requires them to stay valid
        // for its lifetime.
        static int argc = 1;
        static char name[] = "cpl_params_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app.reset(); }

private:
    std::unique_ptr<QApplication> app;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);
}
