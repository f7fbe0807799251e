/*
 * Implements the frame that every parameter read and write runs in. Constructing it disables the
 * connect button and the grid. Destroying it enables the grid, reruns the dependency rules and
 * enables the connect button, so any return from the caller puts the window back. It also checks
 * the link before a transfer, shows messages built from language texts and finds rows by group and
 * row name.
 */
#include "model/ParameterTransfer.h"

#include "link/DeviceFacts.h"
#include "link/DeviceLink.h"
#include "model/ModelSelector.h"
#include "model/ParameterTransferWindow.h"
#include "modbus/mbus.h"
#include "params/ParameterItem.h"

ParameterTransfer::ParameterTransfer(const ParameterTransferContext& context) : context_(context)
{
    context_.window.SetConnectButtonEnabled(false);
    context_.window.SetGridEnabled(false);
}

ParameterTransfer::~ParameterTransfer()
{
    context_.window.SetGridEnabled(true);
    context_.window.ApplyDependencyRules();
    context_.window.SetConnectButtonEnabled(true);
}

std::shared_ptr<DeviceLinkState> ParameterTransfer::OnlineDevice()
{
    // A state held by the link is ignored unless linkRunning reads exactly 1.
    std::shared_ptr<DeviceLinkState> state = context_.link.linkRunning.load() == 1 ? context_.link.linkState : nullptr;
    if (!state) {
        Inform("MSG_DEV_CONN_NEEDED");
        return nullptr;
    }
    const LiveValues live = state->Snapshot();
    const int entry = context_.selector.SelectedEntry();
    // Selector entry 0 needs a kTk310 and entry 1 a kTk320; any other entry never agrees, so the
    // device is reported offline.
    const bool agree =
        (entry == 0 && live.modelId == DeviceFacts::kTk310) || (entry == 1 && live.modelId == DeviceFacts::kTk320);
    if (live.online != 1 || !agree) {
        Inform("MSG_DEV_OFFLINE");
        return nullptr;
    }
    return state;
}

void ParameterTransfer::Inform(const char* key)
{
    context_.messages.Show(Text(key), Text("MSG_TITLE_INFORMATION"), UserMessages::Icon::Information);
}

uint32_t ParameterTransfer::ShownException(int32_t result, uint32_t exception)
{
    // Any failure other than a device exception shows 0, whatever *exception holds.
    return result == MBUS_E_EXCEPTION ? exception : 0;
}

CParameterItem* ParameterTransfer::FindRow(const QString& groupName, const QString& rowName) const
{
    const CParameterItem* group = FindGroup(context_.groups, groupName);
    return group ? group->FindChild(rowName) : nullptr;
}
