/*
 * Builds an IPv4 input from four frameless line edits with dot labels between them, all inside one
 * line-edit frame painted by the widget itself. Each part's text changes pass through
 * OnPartEdited, which keeps at most three digits, caps them at 255 and emits FieldChanged. Key
 * presses on the parts go to the widget's event filter first, so '.', a digit typed into a full
 * part, Backspace, the arrows and paste can move between parts. The setting flag marks text set by
 * the code itself, so OnPartEdited neither cleans nor reports it.
 */
#include "ui/dialogs/IpAddressField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStringList>

namespace {

constexpr int kDigitsPerPart = 3;
constexpr uint32_t kHighestPart = 255;
constexpr int kDotPadding = 4;

// The part as a number; empty counts as 0.
uint32_t PartValue(const QLineEdit& part)
{
    // toUInt gives 0 when it cannot read the text, which covers an empty part.
    return part.text().toUInt();
}

}  // namespace

IpAddressField::IpAddressField(QWidget* parent) : QWidget(parent)
{
    // The margins equal the style's frame width, so the parts sit inside the frame that paintEvent
    // draws.
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    setContentsMargins(frame, frame, frame, frame);
    for (int index = 0; index < kParts; ++index) {
        QLineEdit* part = new QLineEdit(this);
        part->setFrame(false);
        // The field's own panel shows through, shadow lines and all.
        QPalette clear = part->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        part->setPalette(clear);
        part->setAlignment(Qt::AlignCenter);
        // Installs the filter so that eventFilter sees each key press before the part handles it.
        part->installEventFilter(this);
        // index is captured by value, so each part reports its own position.
        connect(part, &QLineEdit::textChanged, this, [this, index] { OnPartEdited(index); });
        parts[index] = part;
        if (index + 1 < kParts) {
            dots[index] = new QLabel(QStringLiteral("."), this);
            dots[index]->setAlignment(Qt::AlignCenter);
        }
    }
    // Focusing the whole field puts the caret in the first part.
    setFocusProxy(parts[0]);
}

std::optional<uint32_t> IpAddressField::ParseDotted(const QString& text)
{
    // Exactly four fields are required, so "1.2.3" and "1.2.3.4.5" both fail; the digit test also
    // rejects "+1", which toUInt alone would read.
    const QStringList fields = text.trimmed().split(u'.');
    if (fields.size() != kParts)
        return std::nullopt;
    uint32_t address = 0;
    for (const QString& field : fields) {
        const QString digits = field.trimmed();
        if (digits.isEmpty() || digits.size() > kDigitsPerPart)
            return std::nullopt;
        for (const QChar c : digits)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        const uint32_t value = digits.toUInt();
        if (value > kHighestPart)
            return std::nullopt;
        address = address << 8 | value;
    }
    return address;
}

uint32_t IpAddressField::Address() const
{
    uint32_t address = 0;
    // Uses the same byte order as ParseDotted, so an address shown with SetAddress reads back
    // unchanged.
    for (const QLineEdit* part : parts)
        address = address << 8 | PartValue(*part);
    return address;
}

void IpAddressField::SetAddress(uint32_t address)
{
    setting = true;
    for (int index = 0; index < kParts; ++index)
        parts[index]->setText(QString::number(address >> (8 * (kParts - 1 - index)) & 0xFF));
    setting = false;
}

void IpAddressField::FillFromPaste(uint32_t address)
{
    // The old value is kept so that only parts whose byte really changed are reported; SetAddress
    // itself reports nothing.
    const uint32_t before = Address();
    SetAddress(address);
    for (int index = 0; index < kParts; ++index) {
        const int shift = 8 * (kParts - 1 - index);
        if ((before >> shift & 0xFF) != (address >> shift & 0xFF))
            emit FieldChanged(index);
    }
    MoveTo(kParts - 1, Caret::AtEnd);
}

void IpAddressField::OnPartEdited(int index)
{
    if (setting)
        return;
    QLineEdit* part = parts[index];
    const QString text = part->text();
    // A whole address pasted through the part's own menu.
    if (text.contains(u'.')) {
        if (const auto address = ParseDotted(text)) {
            FillFromPaste(*address);
            return;
        }
    }
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9' && digits.size() < kDigitsPerPart)
            digits += c;
    // Example: "300" becomes "255".
    if (digits.toUInt() > kHighestPart)
        digits = QString::number(kHighestPart);
    if (digits != text) {
        // The caret is read before the text is replaced and restored afterwards, clamped to the
        // shorter text, so typing continues where it was.
        const int caret = std::min<int>(part->cursorPosition(), static_cast<int>(digits.size()));
        setting = true;
        part->setText(digits);
        setting = false;
        part->setCursorPosition(caret);
    }
    emit FieldChanged(index);
}

void IpAddressField::MoveTo(int index, Caret caret)
{
    QLineEdit* part = parts[index];
    part->setFocus();
    switch (caret) {
    case Caret::SelectAll:
        part->selectAll();
        break;
    case Caret::AtStart:
        part->setCursorPosition(0);
        break;
    case Caret::AtEnd:
        part->setCursorPosition(static_cast<int>(part->text().size()));
        break;
    }
}

bool IpAddressField::HandleKey(int index, QKeyEvent& key)
{
    QLineEdit* part = parts[index];
    const bool first = index == 0;
    const bool last = index == kParts - 1;
    // A selection makes atStart and atEnd false, so keys act on the selected text instead of
    // moving to another part.
    const bool atStart = part->cursorPosition() == 0 && !part->hasSelectedText();
    const bool atEnd = part->cursorPosition() == part->text().size() && !part->hasSelectedText();

    // A clipboard without a valid dotted address returns false, so the part pastes the text itself
    // and OnPartEdited cleans it.
    if (key.matches(QKeySequence::Paste)) {
        const auto address = ParseDotted(QGuiApplication::clipboard()->text());
        if (address)
            FillFromPaste(*address);
        return address.has_value();
    }
    // '.' is always consumed; it moves on only from a non-empty part that is not the last.
    if (key.text() == QStringLiteral(".")) {
        if (!last && !part->text().isEmpty())
            MoveTo(index + 1, Caret::SelectAll);
        return true;
    }
    // The next part is fully selected before the digit is inserted, so the digit replaces its old
    // contents; in the last part the digit is dropped.
    if (key.text().size() == 1 && key.text()[0] >= u'0' && key.text()[0] <= u'9' &&
        part->text().size() >= kDigitsPerPart && atEnd) {
        if (!last) {
            MoveTo(index + 1, Caret::SelectAll);
            parts[index + 1]->insert(key.text());
        }
        return true;
    }
    // At the start of a part, Backspace only moves to the end of the previous part and deletes
    // nothing there.
    if ((key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Left) && atStart && !first) {
        MoveTo(index - 1, Caret::AtEnd);
        return true;
    }
    if (key.key() == Qt::Key_Right && atEnd && !last) {
        MoveTo(index + 1, Caret::AtStart);
        return true;
    }
    return false;
}

bool IpAddressField::eventFilter(QObject* watched, QEvent* event)
{
    const int index = IndexOf(watched);
    // Returning true stops the key from reaching the part; keys HandleKey does not take go on as
    // usual.
    if (index >= 0 && event->type() == QEvent::KeyPress && HandleKey(index, *static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

int IpAddressField::IndexOf(QObject* part) const
{
    for (int index = 0; index < kParts; ++index)
        if (parts[index] == part)
            return index;
    return -1;
}

void IpAddressField::paintEvent(QPaintEvent*)
{
    QStyleOptionFrame option;
    option.initFrom(this);
    // The frame is drawn as wide as the margins set in the constructor.
    option.lineWidth = contentsMargins().left();
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}

void IpAddressField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect area = contentsRect();
    const int dotWidth = fontMetrics().horizontalAdvance(u'.') + kDotPadding;
    // Example: with a contents width of 130 and a dot width of 10, each part is (130 - 30) / 4 =
    // 25 pixels wide; pixels left over by the division stay empty at the right.
    const int partWidth = (area.width() - (kParts - 1) * dotWidth) / kParts;
    int x = area.left();
    for (int index = 0; index < kParts; ++index) {
        parts[index]->setGeometry(x, area.top(), partWidth, area.height());
        x += partWidth;
        if (index + 1 < kParts) {
            dots[index]->setGeometry(x, area.top(), dotWidth, area.height());
            x += dotWidth;
        }
    }
}
