/*
 * Draws cell text quickly by caching, per font, the glyph index and advance of each printable
 * ASCII character and of the ellipsis. AsciiWidth sums cached advances, and Draw places glyphs by
 * hand into a QGlyphRun, cutting the text to fit. Text with other characters, or a font that lacks
 * any of these glyphs, goes through QPainter's elided drawText instead. GlyphsFor fills and looks
 * up the cache, and indexes_ and positions_ are reused buffers, cleared on each draw.
 */
#include "ui/traffic/CellText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

namespace {

bool PrintableAscii(const QString& text, char16_t first, char16_t last)
{
    // An empty text passes, so it takes the table path with a width of 0.
    for (QChar c : text)
        if (c.unicode() < first || c.unicode() > last)
            return false;
    return true;
}

}  // namespace

const CellText::Glyphs& CellText::GlyphsFor(const QFont& font)
{
    for (const auto& [known, glyphs] : fonts_)
        if (known == font)
            return glyphs;
    constexpr size_t kMostFonts = 8;
    // When the cache holds eight fonts, it is emptied entirely instead of dropping one entry.
    if (fonts_.size() == kMostFonts)
        fonts_.clear();
    Glyphs glyphs;
    glyphs.raw = QRawFont::fromFont(font);
    QString ascii;
    // Builds every character from space to tilde, 95 in all, in table order.
    for (char16_t c = kFirst; c <= kLast; ++c)
        ascii += QChar(c);
    const QList<quint32> indexes = glyphs.raw.glyphIndexesForString(ascii);
    const QList<QPointF> advances = glyphs.raw.advancesForGlyphIndexes(indexes);
    const QList<quint32> ellipsis = glyphs.raw.glyphIndexesForString(QString(QChar(0x2026)));
    // Without a glyph for every character the usual path draws them, with
    // the fonts that substitute for the missing ones.
    glyphs.usable = glyphs.raw.isValid() && indexes.size() == ascii.size() && advances.size() == ascii.size() &&
                    !indexes.contains(0u) && ellipsis.size() == 1 && ellipsis[0] != 0;
    if (glyphs.usable) {
        for (qsizetype i = 0; i < ascii.size(); ++i) {
            glyphs.index[size_t(i)] = indexes[i];
            glyphs.advance[size_t(i)] = advances[i].x();
        }
        glyphs.ellipsis = ellipsis[0];
        glyphs.ellipsisAdvance = glyphs.raw.advancesForGlyphIndexes(ellipsis).value(0).x();
    }
    // An unusable font is cached too, so its glyphs are not checked again on every cell.
    return fonts_.emplace_back(font, glyphs).second;
}

std::optional<qreal> CellText::AsciiWidth(const QFont& font, const QString& text)
{
    const Glyphs& glyphs = GlyphsFor(font);
    if (!glyphs.usable || !PrintableAscii(text, kFirst, kLast))
        return std::nullopt;
    qreal width = 0;
    for (QChar c : text)
        width += glyphs.advance[c.unicode() - kFirst];
    return width;
}

void CellText::Draw(QPainter& painter, const QFont& font, const QRect& area, Qt::Alignment alignment,
                    const QString& text)
{
    const std::optional<qreal> width = AsciiWidth(font, text);
    if (!width) {
        painter.setFont(font);
        painter.drawText(area, int(alignment), painter.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
        return;
    }
    const Glyphs& glyphs = GlyphsFor(font);
    indexes_.clear();
    positions_.clear();
    qreal x = 0;
    // Whether to cut depends on the full width; room then keeps space for the ellipsis. With an
    // area 50 wide, an ellipsis 6 wide and glyphs 10 wide, room is 44: four glyphs end at 40, the
    // fifth would end at 50, and the ellipsis is drawn from 40 to 46.
    const bool cut = *width > area.width();
    const qreal room = cut ? area.width() - glyphs.ellipsisAdvance : area.width();
    if (room < 0)
        return;  // not even the ellipsis fits
    for (QChar c : text) {
        const size_t i = c.unicode() - kFirst;
        if (cut && x + glyphs.advance[i] > room)
            break;
        indexes_.append(glyphs.index[i]);
        positions_.append(QPointF(x, 0));
        x += glyphs.advance[i];
    }
    if (cut) {
        indexes_.append(glyphs.ellipsis);
        positions_.append(QPointF(x, 0));
        x += glyphs.ellipsisAdvance;
    }
    QGlyphRun run;
    run.setRawFont(glyphs.raw);
    run.setGlyphIndexes(indexes_);
    run.setPositions(positions_);

    const QFontMetricsF metrics(font);
    // area.right() + 1 is one past the last column, so right-aligned text ends at the right edge;
    // any other alignment starts at the left.
    const qreal left = (alignment & Qt::AlignRight) ? area.right() + 1 - x : area.left();
    // Centres the font's line height in the area, then moves down by the ascent to reach the
    // baseline.
    const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawGlyphRun(QPointF(left, baseline), run);
}
