#pragma once

#include "app/CLanguage.h"
#include "app/TextFormat.h"
#include "app/UserMessages.h"
#include "params/ParameterGroups.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class AppSettings;
class DeviceLink;
class DeviceLinkState;
class ModelSelector;
class ParameterTransferWindow;

// Everything a parameter read or write works on, none of it owned.
struct ParameterTransferContext
{
    ParameterGroups& groups;  // the grid's groups
    const ModelSelector& selector;
    DeviceLink& link;
    AppSettings& settings;
    const CLanguage& language;
    UserMessages& messages;
    ParameterTransferWindow& window;
};

// The frame every parameter read and write runs in: the grid and the connect
// button are disabled from construction to destruction, and on every way out
// the grid is enabled, the rules run and the connect button is enabled.
class ParameterTransfer
{
public:
    explicit ParameterTransfer(const ParameterTransferContext& context);
    ~ParameterTransfer();

    ParameterTransfer(const ParameterTransfer&) = delete;
    ParameterTransfer& operator=(const ParameterTransfer&) = delete;

    // The running link when its device is online and of the model the
    // selector shows; otherwise the user is told why and there is none.
    std::shared_ptr<DeviceLinkState> OnlineDevice();

    // A warning with the error caption, its template filled with args.
    template <typename... Args>
    void Warn(const char* key, const Args&... args)
    {
        context_.messages.Show(FormatText(Text(key), args...), Text("MSG_TITLE_ERROR"), UserMessages::Icon::Warning);
    }
    void Inform(const char* key);

    // The exception code a message shows for a failed transaction's result.
    static uint32_t ShownException(int32_t result, uint32_t exception);

    // The row named rowName in the group named groupName, or none.
    CParameterItem* FindRow(const QString& groupName, const QString& rowName) const;

    QString Text(const char* key) const { return context_.language.GetText(QString::fromLatin1(key)); }

private:
    const ParameterTransferContext& context_;
};
