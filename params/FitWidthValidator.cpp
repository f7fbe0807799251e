#include "params/FitWidthValidator.h"

#include <QLineEdit>

namespace {
// The line edit keeps this much space free on either side of its text.
constexpr int innerMargin = 2;
}  // namespace

CFitWidthValidator::CFitWidthValidator(QLineEdit* edit) : QValidator(edit), edit(edit) {}

QValidator::State CFitWidthValidator::validate(QString& input, int&) const
{
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * innerMargin;
    return edit->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
}
