/*
 * Builds, for each test, an online TCP link to a simulated TK-310, loads the English texts, points
 * the XDG config folders at a temporary folder and fills two groups of rows, each row bound to a
 * register descriptor the fixture owns. Context() bundles the groups, the selector, the link, the
 * settings, the language, the message list and the recording window for ParameterReader and
 * ParameterWriter. Tests edit rows through the typed pointers, plant register values through
 * Device() or Protect(), run a transfer and then inspect the device, the recorded requests,
 * Texts() and window.calls.
 */
#pragma once

// A hand-built TK-310 grid (a subset of its catalogue, plus one two-register
// row) on a link that is online with a simulated device, for the parameter
// read and write.

#include "tests/link/OnlineLink.h"

#include "model/ModelSelector.h"
#include "model/ParameterTransfer.h"
#include "model/ParameterTransferWindow.h"
#include "model/RegisterDescriptor.h"
#include "params/ParameterItemDouble.h"
#include "params/ParameterItemInt.h"
#include "params/ParameterItemList.h"
#include "params/ParameterItemPassword.h"

#include <QDir>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace transfertest {

// Returns whatever entry holds. It starts at 0, and the guard tests set 1 or -1 to make transfers
// refuse.
class FixedSelector : public ModelSelector
{
public:
    int SelectedEntry() const override { return entry; }
    void SelectEntry(int e) override { entry = e; }
    int entry = 0;
};

// Records the window calls in order.
class RecordingWindow : public ParameterTransferWindow
{
public:
    void SetGridEnabled(bool enabled) override { calls.push_back(enabled ? "grid on" : "grid off"); }
    void SetConnectButtonEnabled(bool enabled) override { calls.push_back(enabled ? "connect on" : "connect off"); }
    void ApplyDependencyRules() override { calls.push_back("rules"); }
    std::vector<std::string> calls;
};

class TransferFixture
{
public:
    // Default LinkTiming unless a test passes quicker timings. The settings password starts as
    // "zetra", the same text the password row is built with.
    explicit TransferFixture(LinkTiming timing = {})
        : online(linktest::Wire::Tcp, tk3x0sim::ConfigTable::kTk310, timing)
    {
        language.Load(QStringLiteral(CPL_ENGLISH_LANGUAGE_FILE));
        // Settings saved by a password change land in a folder of the test.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(settingsHome.path() + "/machine"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsHome.path() + "/user"));
        online.settings.password = QStringLiteral("zetra");

        // Rows are added in the order Rows() lists them, which is the order the write tests expect
        // changed rows to be sent in.
        auto global = std::make_unique<CParameterItem>(Text("TK310_GLOBAL_TITLE"));
        mode =
            Add(*global, std::make_unique<CParameterItemList>(Text("TK310_GLOBAL_MODE_N"), Text("TK310_GLOBAL_MODE_L"),
                                                              0, QString(), Descriptor(100, REG_WORD)));
        tempCorr = Add(*global, std::make_unique<CParameterItemDouble>(Text("TK310_GLOBAL_TEMP_CORR_N"), 1, QString(),
                                                                       Descriptor(102, REG_WORD), -9.9, 9.9, 0.0));
        threshold = Add(*global, std::make_unique<CParameterItemInt>(Text("TK310_GLOBAL_TRESH_UP_N"), -500, 2500, 25,
                                                                     QString(), Descriptor(104, REG_WORD)));
        bounce = Add(*global, std::make_unique<CParameterItemInt>(Text("TK310_GLOBAL_BOUNCE_N"), 1, 250, 100, QString(),
                                                                  Descriptor(107, REG_WORD)));
        pulses = Add(*global, std::make_unique<CParameterItemInt>(Text("TK310_GLOBAL_CNTR_PUL_N"), 1, 65534, 8000,
                                                                  QString(), Descriptor(108, REG_WORD)));
        // A two-register row at 4 and 5 whose range goes beyond 16 bits.
        counter = Add(*global, std::make_unique<CParameterItemInt>(QStringLiteral("Counter"), 0, 999999999, 0,
                                                                   QString(), Descriptor(4, REG_DWORD)));
        groups.push_back(std::move(global));

        auto modbus = std::make_unique<CParameterItem>(Text("TK310_MBUS_TITLE"));
        protection =
            Add(*modbus, std::make_unique<CParameterItemList>(Text("TK310_MBUS_PWD_N"), Text("TK310_MBUS_PWD_L"), 0,
                                                              QString(), Descriptor(116, REG_WORD)));
        // Eight characters as REG_TEXT8, one per register from 117 to 124.
        password = Add(*modbus, std::make_unique<CParameterItemPassword>(Text("TK310_MBUS_PWDVL_N"), "zetra", 8,
                                                                         QString(), Descriptor(117, REG_TEXT8)));
        groups.push_back(std::move(modbus));
    }

    QString Text(const char* key) const { return language.GetText(QString::fromLatin1(key)); }

    // Rows in grid order; the write tests loop over this list to check the changed flags.
    std::vector<CParameterItem*> Rows() const
    {
        return {mode, tempCorr, threshold, bounce, pulses, counter, protection, password};
    }

    tk3x0sim::Device& Device() { return online.device.Device(); }

    // Stores the text one character per register from 117, pads to eight with zeros and sets 116
    // to 1. For example, "k3y" fills 117 to 119 and zeros 120 to 124; characters past the eighth
    // are dropped.
    void Protect(const std::string& text)
    {
        for (uint16_t k = 0; k < 8; ++k)
            Device().SetRegister(117 + k, k < text.size() ? uint8_t(text[k]) : 0);
        Device().SetRegister(116, 1);
    }

    // Built anew for each transfer from the fixture's current members.
    ParameterTransferContext Context()
    {
        return {groups, selector, online.link, online.settings, language, online.messages, window};
    }

    std::vector<QString> Texts() const { return online.messages.Texts(); }

    linktest::OnlineLink online;
    CLanguage language;
    QTemporaryDir settingsHome;
    FixedSelector selector;
    RecordingWindow window;
    std::vector<std::unique_ptr<CParameterItem>> groups;
    CParameterItem* mode = nullptr;
    CParameterItem* tempCorr = nullptr;
    CParameterItem* threshold = nullptr;
    CParameterItem* bounce = nullptr;
    CParameterItem* pulses = nullptr;
    CParameterItem* counter = nullptr;
    CParameterItem* protection = nullptr;
    CParameterItem* password = nullptr;

private:
    // The fixture owns each descriptor in descriptors_ and hands rows a raw pointer. Holding them
    // by unique_ptr keeps those pointers valid while the vector grows.
    RegisterDescriptor* Descriptor(uint8_t address, REG_KIND kind)
    {
        descriptors_.push_back(std::make_unique<RegisterDescriptor>(RegisterDescriptor{address, kind}));
        return descriptors_.back().get();
    }

    // Moves the row into the group, which owns it, and returns a plain pointer that the fixture
    // keeps in its typed member.
    static CParameterItem* Add(CParameterItem& group, std::unique_ptr<CParameterItem> row)
    {
        group.children.push_back(std::move(row));
        return group.children.back().get();
    }

    std::vector<std::unique_ptr<RegisterDescriptor>> descriptors_;
};

// The window calls of every read and write, whichever way it ends.
inline const std::vector<std::string> kFrameCalls{"connect off", "grid off", "grid on", "rules", "connect on"};

}  // namespace transfertest
