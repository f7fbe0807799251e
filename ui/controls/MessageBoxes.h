#pragma once

#include "app/UserMessages.h"

#include <QPointer>
#include <QWidget>

// The program's message boxes: modal to their owner window, with the
// owner's dialog font, Yes and No (No the default) for questions.
class MessageBoxes : public UserMessages
{
public:
    // owner may be null (start-up, before any window exists).
    explicit MessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}

    Answer Show(const QString& text, const QString& caption, Icon icon) override;

private:
    QPointer<QWidget> owner_;
};
