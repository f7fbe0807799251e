#include "TransferFixture.h"

#include "link/DeviceCommands.h"
#include "model/ParameterReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace transfertest;
using namespace std::chrono_literals;

namespace {

// The worker polls, one thread sends commands and this one reads the
// parameters, all on one connection, while the device now and then stops
// answering so that the worker drops and reopens the connection under the
// others' transactions.
TEST(LinkSharing, PollingCommandsAndParameterReadsRunTogether)
{
    LinkTiming quick;
    quick.cyclePause = 1ms;
    quick.reopenPause = 1ms;
    quick.identifyTimeout = 2;
    quick.pollTimeout = 2;
    TransferFixture f(quick);
    ASSERT_TRUE(f.online.Connect());
    ParameterTransferContext context = f.Context();

    std::atomic<bool> done{false};
    std::atomic<int> commandsConfirmed{0};
    std::thread commands([&] {
        DeviceCommands device(f.online.link, f.online.settings);
        for (uint32_t i = 0; !done.load(); ++i) {
            device.UnlockDevice(f.online.settings.password);
            commandsConfirmed += device.PresetCounter(i);
            device.UnlockDevice(QString());
        }
    });
    std::thread cable([&] {
        for (int i = 0; i < 3 && !done.load(); ++i) {
            std::this_thread::sleep_for(40ms);
            f.online.device.SetSilent(true);
            std::this_thread::sleep_for(150ms);
            f.online.device.SetSilent(false);
        }
    });

    std::vector<LiveValues> seen;
    for (int i = 0; i < 6; ++i) {
        ParameterReader(context).ReadParametersFromDevice(1);
        seen.push_back(f.online.link.linkState->Snapshot());
    }
    cable.join();
    // The device answers again: the next read is clean.
    ASSERT_TRUE(linktest::WaitUntil([&] { return f.online.link.linkState->IsOnline(); }, 5s));
    f.online.messages.Clear();
    f.Device().SetRegister(107, 33);
    ParameterReader(context).ReadParametersFromDevice(1);
    done = true;
    commands.join();

    EXPECT_TRUE(f.online.messages.Entries().empty()) << f.Texts().front().toStdString();
    EXPECT_EQ(f.bounce->value, CParameterValue::FromInt(33));
    EXPECT_GT(commandsConfirmed.load(), 0);
    for (const LiveValues& live : seen)
        EXPECT_TRUE(live.modelId == 0 || live.modelId == 27);
    f.online.link.DisconnectDevice();
    EXPECT_FALSE(f.online.link.linkState);
}

}  // namespace
