#pragma once

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QRect;

// Draws one-line cell texts, cut with an ellipsis where they do not fit. A
// monitor paints hundreds of cells a second, nearly all of them plain ASCII
// (times, numbers, hex bytes); their glyphs and widths come from a table
// made once per font, with no shaping or text layout, which is what painting
// text mostly costs. Other texts (translated words) are laid out the usual
// way.
class CellText
{
public:
    void Draw(QPainter& painter, const QFont& font, const QRect& area, Qt::Alignment alignment, const QString& text);

    // The width the text takes when drawn in the font, from the table; none
    // when the text is not plain printable ASCII.
    std::optional<qreal> AsciiWidth(const QFont& font, const QString& text);

private:
    static constexpr char16_t kFirst = u' ';
    static constexpr char16_t kLast = u'~';

    struct Glyphs
    {
        QRawFont raw;
        std::array<quint32, kLast - kFirst + 1> index{};
        std::array<qreal, kLast - kFirst + 1> advance{};
        quint32 ellipsis = 0;
        qreal ellipsisAdvance = 0;
        bool usable = false;
    };
    const Glyphs& GlyphsFor(const QFont& font);

    // Few fonts, mostly the same two over and over.
    std::vector<std::pair<QFont, Glyphs>> fonts_;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
};
