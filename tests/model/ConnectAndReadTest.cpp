#include "ModelTestDoubles.h"
#include "tests/link/OnlineLink.h"

#include "link/ReadAfterConnect.h"
#include "model/CatalogueBuilder.h"
#include "model/DependencyRules.h"
#include "model/DeviceLinkStatusOfLink.h"
#include "model/ModelSelector.h"
#include "model/ParameterReader.h"
#include "model/ParameterTransferWindow.h"
#include "params/ParameterGroups.h"

#include <gtest/gtest.h>

#include <thread>

using namespace linktest;
using namespace std::chrono_literals;

namespace {

// The main window's part in connecting, without the window: its selector,
// its grid, and the build and read that the read-after-connect thread hands
// to it.
class MainWindowStandIn final : public ModelSelector, public ParameterTransferWindow
{
public:
    // Members are initialised in declaration order, not in the order listed here, so grid and
    // language_ exist before rules_ and builder_ are handed references to them and to this object.
    explicit MainWindowStandIn(OnlineLink& online)
        : online_(online),
          status_(online.link),
          rules_(grid.groups, grid, language_, *this),
          builder_(grid.groups, grid, language_, *this, status_, rules_)
    {
        // Loaded in the body, before any BuildAndRead or Text call can look a text up.
        language_.Load(QStringLiteral(CPL_ENGLISH_LANGUAGE_FILE));
    }
    // Runs before any member is destroyed, so the builder and the grid are both still alive when
    // its descriptors are released.
    ~MainWindowStandIn() { builder_.FreeRegisterDescriptors(); }

    int SelectedEntry() const override { return entry; }
    void SelectEntry(int e) override { entry = e; }
    // Enabling is not observed here; only the selection, the grid contents and the messages are
    // checked.
    void SetGridEnabled(bool) override {}
    void SetConnectButtonEnabled(bool) override {}
    // Forwards to the same DependencyRules object the builder was given, so rule runs from either
    // side act on one grid.
    void ApplyDependencyRules() override { rules_.OnParameterChanged(); }

    // The callback handed to ReadAfterConnect. It counts each run and records its thread, so the
    // test can prove there was exactly one run and where it happened. Then it rebuilds the
    // catalogue for the selected entry and reads the device through a context built fresh over the
    // grid's groups.
    void BuildAndRead()
    {
        ++runs;
        builtOn = std::this_thread::get_id();
        builder_.BuildParameterCatalogue();
        ParameterTransferContext context{grid.groups,      *this, online_.link, online_.settings, language_,
                                         online_.messages, *this};
        ParameterReader(context).ReadParametersFromDevice(1);
    }

    QString Text(const char* key) const { return language_.GetText(QString::fromLatin1(key)); }

    int entry = 0;
    int runs = 0;
    std::thread::id builtOn;
    RecordingGrid grid;

private:
    OnlineLink& online_;
    CLanguage language_;
    DeviceLinkStatusOfLink status_;
    DependencyRules rules_;
    CatalogueBuilder builder_;
};

struct ModelCase
{
    uint16_t model;
    int pickedEntry;  // what the user had chosen before connecting
    int deviceEntry;  // the entry of the device's model
    const char* title;
    const char* groupKey;
    const char* rowKey;
    // Register preset on the device before connecting; its value must show up in the row named by
    // groupKey and rowKey.
    uint16_t address;
};

// Lets gtest print a case readably in failure output instead of as raw bytes.
void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << ModelName(c.model) << " online, entry " << c.pickedEntry << " picked";
}

class ConnectAndRead : public testing::TestWithParam<ModelCase>
{};

TEST_P(ConnectAndRead, DevicesModelDecidesTheCatalogueAndItsValuesAreReadUnchanged)
{
    OnlineLink online(Wire::Tcp, GetParam().model);
    ASSERT_TRUE(online.device.Started()) << online.device.Error();
    online.device.Device().SetRegister(GetParam().address, 1234);
    MainWindowStandIn window(online);
    window.entry = GetParam().pickedEntry;
    ReadAfterConnect readAfterConnect;

    online.link.ConnectDevice();
    readAfterConnect.Start(online.link.linkState, [&window] { window.BuildAndRead(); });
    // Waits up to three seconds for the single run; a second run would also fail this check.
    ASSERT_TRUE(WaitUntil([&] { return window.runs == 1; }, 3s));

    EXPECT_EQ(window.builtOn, std::this_thread::get_id());
    // In both cases deviceEntry differs from pickedEntry, so this proves the device's model
    // overrides the user's earlier choice.
    EXPECT_EQ(window.entry, GetParam().deviceEntry);
    EXPECT_EQ(window.grid.GetTitle(), window.Text(GetParam().title));
    const CParameterItem* row =
        FindItem(window.grid.groups, window.Text(GetParam().groupKey), window.Text(GetParam().rowKey));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value, CParameterValue::FromInt(1234));
    // gtest evaluates the streamed message only on failure, so front() is reached only when the
    // list is not empty.
    EXPECT_TRUE(online.messages.Entries().empty()) << online.messages.Texts().front().toStdString();
    for (const auto& group : window.grid.groups)
        for (const auto& r : group->children)
            EXPECT_FALSE(r->IsChanged()) << r->name.toStdString();
}

// The name generator gives Tk310 for model 27 and Tk320 for anything else.
INSTANTIATE_TEST_SUITE_P(
    Models, ConnectAndRead,
    testing::Values(ModelCase{28, 0, 1, "TK320_TITLE", "TK320_OUT_TITLE", "TK320_OUT_VAL_N", 151},
                    ModelCase{27, 1, 0, "TK310_TITLE", "TK310_GLOBAL_TITLE", "TK310_GLOBAL_TRESH_UP_N", 104}),
    [](const auto& param) { return param.param.model == 27 ? std::string("Tk310") : std::string("Tk320"); });

}  // namespace
