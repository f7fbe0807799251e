#pragma once

#include "model/YesNoQuestion.h"

#include <QPointer>
#include <QWidget>

// The Yes/No question with an information icon, as a message box owned by
// a window.
class MessageBoxQuestion : public YesNoQuestion
{
public:
    explicit MessageBoxQuestion(QWidget* owner) : owner_(owner) {}

    bool AskYesNo(const QString& text, const QString& caption) override;

private:
    QPointer<QWidget> owner_;
};
