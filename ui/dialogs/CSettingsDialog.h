#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <memory>

#include "app/AppSettings.h"
#include "app/CLanguage.h"
#include "app/LanguageFolder.h"
#include "ui/controls/TemplateDialog.h"
#include "ui/discovery/DiscoverySettings.h"

class CXButton;
class IpAddressField;
class MessageBoxes;
class NumberField;
class QComboBox;
class QLineEdit;
class UserMessages;

// The connection settings window: serial port or "Modbus TCP", line
// settings, framing, network address and port, the device's unit address and
// password, and the language. Every valid change goes straight into the
// settings record and sets its `modified`; the window itself saves nothing.
// It ends accepted by save and exit, otherwise rejected (after asking when
// something has changed). Enter and Escape do nothing.
class CSettingsDialog : public TemplateDialog
{
    Q_OBJECT

public:
    // languageFolder: where the *.lng files are listed. messages null: the
    // window shows its own message boxes. discovery: where the discovery
    // window's scans look.
    explicit CSettingsDialog(QWidget* parent, AppSettings& settings = Settings(),
                             const CLanguage& language = Language(),
                             const QString& languageFolder = LanguageFolder(QCoreApplication::applicationDirPath()),
                             UserMessages* messages = nullptr, DiscoverySettings discovery = {});
    ~CSettingsDialog() override;

    // The fields behind the number and password fields: the last valid
    // numbers and the text as read.
    uint32_t tcpPortValue = 0;
    uint32_t deviceAddressValue = 0;
    QString passwordText;

    // Save and exit: closes accepted once every field is valid.
    void OnSaveAndExit();
    // Runs the discovery window; a device taken over shows in the lists.
    void OnDiscovery();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    QComboBox* AddList(const char* name, int left, int top, int width);
    void FillFromSettings();
    // Reads the fields. A number field that is not valid brings up its
    // message (the first such field only) and keeps its last valid number.
    bool ReadFields();
    // A changed value goes into a settings field, marks the settings
    // changed and enables save and exit.
    template <typename Field>
    void Store(Field& field, const Field& value);
    QString Text(const char* key) const;

    // The change rules of the controls.
    void OnPortChange();
    // Speed, parity and framing: the entry's index is what the settings keep.
    void OnIndexListChange(const QComboBox& list, int32_t& stored);
    void OnAddressChange();
    // TCP port and unit address: value is the field's last valid number.
    void OnNumberChange(const NumberField& field, const uint32_t& value, uint32_t& stored);
    void OnPasswordChange();
    void OnLanguageChange();

    AppSettings& settings;
    const CLanguage& language;
    const QString languageFolder;
    std::unique_ptr<MessageBoxes> ownMessages;
    UserMessages& messages;
    const DiscoverySettings discovery;

    QComboBox* portList = nullptr;
    QComboBox* speedList = nullptr;
    QComboBox* parityList = nullptr;
    QComboBox* framingList = nullptr;
    IpAddressField* addressField = nullptr;
    NumberField* tcpPortField = nullptr;
    NumberField* deviceAddressField = nullptr;
    QLineEdit* passwordField = nullptr;
    QComboBox* languageList = nullptr;
    CXButton* saveButton = nullptr;
    CXButton* discoveryButton = nullptr;
    bool filling = false;
};
