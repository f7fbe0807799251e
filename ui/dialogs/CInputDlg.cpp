/*
 * Builds the number prompt and checks the edit text on every change. OnEditChange runs InputCheck
 * on the text and caret, takes its value, shows one warning per reported problem, writes back the
 * corrected text and caret, and can select the whole text. The correcting flag keeps that
 * write-back from running the check again. Warnings go to the caller's UserMessages, or to
 * MessageBoxes owned by ownMessages when none was given.
 */
#include "ui/dialogs/CInputDlg.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "app/TextFormat.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXLabel.h"
#include "ui/controls/DialogControls.h"
#include "ui/controls/ControlFonts.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/MessageBoxes.h"
#include "ui/dialogs/InputCheck.h"

namespace {

constexpr int kWidthUnits = 201;
constexpr int kHeightUnits = 94;

// Caption bar only: no system menu, so no close box.
constexpr Qt::WindowFlags kWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace

// messages may bind to *ownMessages because ownMessages is declared, and so built, before
// messages.
CInputDlg::CInputDlg(const QString& caption, const QString& prompt, uint32_t minValue, uint32_t maxValue,
                     uint32_t value, QWidget* parent, UserMessages* messages, const CLanguage& language)
    : TemplateDialog(parent, kWidthUnits, kHeightUnits),
      caption(caption),
      prompt(prompt),
      value(value),
      minValue(minValue),
      maxValue(maxValue),
      language(language),
      ownMessages(messages ? nullptr : std::make_unique<MessageBoxes>(this)),
      messages(messages ? *messages : *ownMessages)
{
    // Replaces the flags TemplateDialog set, dropping its system menu and close button hints.
    setWindowFlags(kWindowFlags);
    setWindowTitle(caption);
    // Created first: the edit box is the first stop of the tab order.
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("value"));
    edit->setAlignment(Qt::AlignCenter);
    QFont bold = DialogUnits::DialogFont();
    // Same size as the dialog font, but in the control face and bold.
    bold.setFamily(QString::fromLatin1(kControlFontFace));
    bold.setBold(true);
    edit->setFont(bold);
    Place(edit, 43, 40, 108, 18);

    promptLabel = AddLabel(this, prompt, 7, 7, 186, 29);
    promptLabel->captionAlignH = LABEL_ALIGN_CENTER;
    promptLabel->captionAlignV = LABEL_ALIGN_MIDDLE;

    okButton = AddButton(this, language.GetText(QStringLiteral("IDC_INPUT_OK")), 0, 25, 69, 63, 18);
    okButton->setObjectName(QStringLiteral("ok"));
    connect(okButton, &QAbstractButton::clicked, this, &QDialog::accept);
    cancelButton = AddButton(this, language.GetText(QStringLiteral("IDC_INPUT_CANCEL")), 0, 120, 69, 63, 18);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    connect(cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);

    // Connected before the first setText so the starting value goes through OnEditChange like
    // typed text.
    connect(edit, &QLineEdit::textChanged, this, &CInputDlg::OnEditChange);
    // Checked like typed text: a value outside the range is corrected now.
    edit->setText(QString::number(value));
    edit->setFocus();
}

CInputDlg::~CInputDlg() = default;

void CInputDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Handled before TemplateDialog, whose handler would swallow these keys.
        accept();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        TemplateDialog::keyPressEvent(event);
    }
}

void CInputDlg::ShowInputError(const QString& text)
{
    // Every input error uses the warning icon and the input-error title; only the text varies.
    messages.Show(text, language.GetText(QStringLiteral("MSG_TITLE_INPUT_ERR")), UserMessages::Icon::Warning);
}

void CInputDlg::OnEditChange()
{
    // The corrected text is written back without checking it again: it
    // passes by construction.
    if (correcting)
        return;
    // value follows each check's result, so OK leaves whatever the last check gave.
    const InputCheck check = InputCheck::Run(edit->text(), edit->cursorPosition(), minValue, maxValue);
    value = check.value;
    // One modal box per problem, in InputCheck's order; the edit is corrected only after they are
    // closed.
    for (const InputCheck::Message message : check.messages) {
        switch (message) {
        case InputCheck::Message::NotANumber:
            ShowInputError(language.GetText(QStringLiteral("MSG_VALUE_IMPOSIBLE")));
            break;
        case InputCheck::Message::AboveMaximum:
            ShowInputError(FormatText(language.GetText(QStringLiteral("MSG_VALUE_NOT_GREAT")), maxValue));
            break;
        case InputCheck::Message::BelowMinimum:
            ShowInputError(FormatText(language.GetText(QStringLiteral("MSG_VALUE_NOT_LESS")), minValue));
            break;
        }
    }
    if (check.text != edit->text()) {
        correcting = true;
        // setText emits textChanged at once, which would re-enter this slot without the flag.
        edit->setText(check.text);
        correcting = false;
        // The caret stays where the removed characters were.
        edit->setCursorPosition(check.cursor);
    }
    // Comes after the caret is placed, since placing the caret clears a selection.
    if (check.selectAll)
        edit->selectAll();
}
