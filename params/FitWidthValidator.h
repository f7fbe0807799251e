#pragma once

#include <QValidator>

class QLineEdit;

// Refuses any change that would make the text wider than its line edit, so
// typing stops when the box is full instead of scrolling the text sideways.
class CFitWidthValidator : public QValidator
{
public:
    explicit CFitWidthValidator(QLineEdit* edit);

    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* edit;
};
