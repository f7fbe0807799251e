#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "app/CLanguage.h"
#include "ui/controls/TemplateDialog.h"

class CXButton;
class CXLabel;
class MessageBoxes;
class QLineEdit;
class UserMessages;

// Asks for one whole number within a closed range. The number is checked
// while it is typed (InputCheck), so `value` always holds an accepted number
// in the range; on OK the caller takes `value`. Enter is OK and Escape is
// Cancel; there is no close box.
class CInputDlg : public TemplateDialog
{
    Q_OBJECT

public:
    // messages null: the dialog shows its own message boxes.
    CInputDlg(const QString& caption, const QString& prompt, uint32_t minValue, uint32_t maxValue, uint32_t value,
              QWidget* parent = nullptr, UserMessages* messages = nullptr, const CLanguage& language = Language());
    ~CInputDlg() override;

    const QString caption;
    const QString prompt;
    uint32_t value;
    const uint32_t minValue;
    const uint32_t maxValue;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnEditChange();
    void ShowInputError(const QString& text);

    const CLanguage& language;
    std::unique_ptr<MessageBoxes> ownMessages;
    UserMessages& messages;

    CXLabel* promptLabel = nullptr;
    QLineEdit* edit = nullptr;
    CXButton* okButton = nullptr;
    CXButton* cancelButton = nullptr;
    bool correcting = false;
};
