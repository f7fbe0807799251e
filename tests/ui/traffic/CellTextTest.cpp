// The monitor's cell text: plain ASCII goes through a glyph table of its own
// instead of text layout. Whatever the path, a text stays inside its cell,
// is cut with an ellipsis only when it does not fit, and an ASCII text takes
// the width the font gives it.

#include "ui/traffic/CellText.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <optional>

namespace {

// Every pixel that differs from this opaque white fill counts as ink.
constexpr QRgb kBack = 0xFFFFFFFF;

// One drawing case: the name labels it in test output, and fixedFont picks the system's
// fixed-width font instead of the default one.
struct Case
{
    const char* name;
    const char16_t* text;
    int width;  // of the cell
    Qt::Alignment alignment;
    bool fixedFont;
};

// The first four texts are plain ASCII and the two after them are not. The last case gives a cell
// too narrow for the ellipsis.
const Case kCases[] = {
    {"time fits", u"10:00:02.500", 200, Qt::AlignLeft, false},
    {"hex bytes cut", u"01 03 0C 00 00 00 00 00 00 00 00 00 00 00 00 E5 2C", 90, Qt::AlignLeft, true},
    {"round trip to the right", u"12.5", 60, Qt::AlignRight, false},
    {"unit cut on the right", u"247 247 247 247 247", 30, Qt::AlignRight, false},
    {"translated word fits", u"\u041E\u0442\u043F\u0440\u0430\u0432\u043B\u0435\u043D", 200, Qt::AlignLeft, false},
    {"translated word cut",
     u"\u041E\u0442\u043F\u0440\u0430\u0432\u043B\u0435\u043D \u0437\u0430\u043F\u0440\u043E\u0441", 50, Qt::AlignLeft,
     false},
    {"narrower than an ellipsis", u"0123456789", 4, Qt::AlignLeft, false},
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The columns that hold ink.
std::optional<std::pair<int, int>> InkColumns(const QImage& image)
{
    // Scans columns left to right, stopping at a column's first inked pixel. The first inked
    // column sets both ends and later ones move only the right end, so ink in columns 22 and 50
    // gives {22, 50}; a blank image gives no value.
    std::optional<std::pair<int, int>> ink;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != kBack) {
                ink = ink ? std::pair(ink->first, x) : std::pair(x, x);
                break;
            }
    return ink;
}

class CellTextDrawing : public testing::TestWithParam<Case>
{};

TEST_P(CellTextDrawing, StaysInsideItsCell)
{
    const Case& c = GetParam();
    const QFont font = c.fixedFont ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    const QString text = QString::fromUtf16(c.text);
    // The cell starts 20 pixels in, so anything drawn left of it lands in columns 0 to 19 and is
    // caught as ink outside the cell.
    const QRect cell(20, 0, c.width, QFontMetrics(font).height() + 4);
    // Forty spare columns catch overflow to the right: a 200-pixel cell has right() 219, and the
    // image is 259 wide.
    QImage image(cell.right() + 40, cell.height(), QImage::Format_RGB32);
    image.fill(kBack);
    CellText painterText;
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painterText.Draw(painter, font, cell, c.alignment | Qt::AlignVCenter, text);
    }
    const auto ink = InkColumns(image);
    if (ink) {
        EXPECT_GE(ink->first, cell.left());
        EXPECT_LE(ink->second, cell.right());
    }
    // When even the ellipsis does not fit, only the containment checks above apply, and nothing
    // need be drawn.
    if (c.width < QFontMetrics(font).horizontalAdvance(QChar(0x2026)))
        return;
    ASSERT_TRUE(ink.has_value()) << "nothing drawn";

    const QFontMetricsF metrics(font);
    const bool fits = metrics.horizontalAdvance(text) <= c.width;
    if (c.alignment & Qt::AlignRight) {
        EXPECT_GE(ink->second, cell.right() - metrics.averageCharWidth()) << "not against the right edge";
    }
    if (!fits) {
        // A cut text must reach to within two widest glyphs of the edge, so the ellipsis is not
        // placed far inside the cell.
        EXPECT_GE(ink->second, cell.right() - 2 * metrics.maxWidth()) << "cut well before the edge";
    }
}

// Test names may hold only letters, digits and underscores, so "time fits" becomes "time_fits".
INSTANTIATE_TEST_SUITE_P(Cells, CellTextDrawing, testing::ValuesIn(kCases), [](const auto& param) {
    std::string name;
    for (const char* p = param.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(CellTextWidth, AsciiTakesTheWidthTheFontGivesIt)
{
    CellText text;
    for (const QFont& font : {QFont(), QFontDatabase::systemFont(QFontDatabase::FixedFont)}) {
        const QFontMetricsF metrics(font);
        for (const char* ascii : {"00:00:02.500", "01 03 0C 00 E5 2C", "100-105", "Error -102", "65535"}) {
            const std::optional<qreal> width = text.AsciiWidth(font, QString::fromLatin1(ascii));
            ASSERT_TRUE(width.has_value()) << ascii;
            EXPECT_NEAR(*width, metrics.horizontalAdvance(QString::fromLatin1(ascii)), 1.0) << ascii;
        }
        // Non-ASCII text and a control character such as tab get no width.
        EXPECT_FALSE(text.AsciiWidth(font, QStringLiteral("\u0421\u0447\u0451\u0442")).has_value());
        EXPECT_FALSE(text.AsciiWidth(font, QStringLiteral("tab\there")).has_value());
    }
}

}  // namespace
