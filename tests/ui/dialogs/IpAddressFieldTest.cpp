// The IPv4 address field: moving between its parts while typing, the range
// of a part, pasting a whole address, and what it reports.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "ui/dialogs/IpAddressField.h"

namespace {

struct KeysCase
{
    const char* name;
    uint32_t start;  // the address shown before
    int startPart;   // the part with the caret, at its end
    // Typed one by one; '\b' Backspace, '<' and '>' the arrow keys, '\x16'
    // Ctrl+V with `clipboard` on the clipboard.
    const char* keys;
    const char* clipboard;
    uint32_t address;                // afterwards
    int focusPart;                   // the part with the caret afterwards
    std::vector<int> reportedParts;  // one entry per change reported
};

void PrintTo(const KeysCase& c, std::ostream* out)
{
    *out << c.name;
}

class AddressKeys : public ::testing::TestWithParam<KeysCase>
{};

void Type(QLineEdit* part, char key)
{
    switch (key) {
    case '\b':
        QTest::keyClick(part, Qt::Key_Backspace);
        break;
    case '<':
        QTest::keyClick(part, Qt::Key_Left);
        break;
    case '>':
        QTest::keyClick(part, Qt::Key_Right);
        break;
    case '\x16':
        QTest::keyClick(part, Qt::Key_V, Qt::ControlModifier);
        break;
    default:
        QTest::keyClick(part, key);
    }
}

TEST_P(AddressKeys, MoveBetweenPartsAndReportEveryChange)
{
    const KeysCase& c = GetParam();
    IpAddressField field;
    field.resize(150, 24);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.SetAddress(c.start);
    QLineEdit* part = field.Part(c.startPart);
    part->setFocus();
    part->end(false);
    if (c.clipboard)
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
    QSignalSpy reported(&field, &IpAddressField::FieldChanged);

    for (const char* key = c.keys; *key; ++key)
        Type(static_cast<QLineEdit*>(QApplication::focusWidget()), *key);

    EXPECT_EQ(field.Address(), c.address) << std::hex << field.Address();
    EXPECT_EQ(QApplication::focusWidget(), field.Part(c.focusPart));
    std::vector<int> parts;
    for (const QList<QVariant>& signal : reported)
        parts.push_back(signal.at(0).toInt());
    EXPECT_EQ(parts, c.reportedParts);
}

constexpr uint32_t kZero = 0;
constexpr uint32_t kLocal = 0x7F000001;  // 127.0.0.1

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressKeys,
    ::testing::Values(
        // A whole address typed from an empty first part: each '.' moves on.
        KeysCase{"DotsMoveOn", kZero, 0, "\b192.168.1.20", nullptr, 0xC0A80114, 3, {0, 0, 0, 0, 1, 1, 1, 2, 3, 3}},
        // A fourth digit starts the next part, replacing what it held.
        KeysCase{"FourthDigitMovesOn", kLocal, 0, "\b\b\b1921", nullptr, 0xC0010001, 1, {0, 0, 0, 0, 0, 0, 1}},
        KeysCase{"PartAbove255Is255", kZero, 1, "\b300", nullptr, 0x00FF0000, 1, {1, 1, 1, 1}},
        KeysCase{"LettersAreDropped", kZero, 2, "\bx7", nullptr, 0x00000700, 2, {2, 2, 2}},
        // Backspace at the start of a part goes back; the next one deletes there.
        KeysCase{"BackspaceAtStartGoesBack", kLocal, 1, "\b\b\b", nullptr, 0x0C000001, 0, {1, 0}},
        KeysCase{"ArrowsCrossPartEdges", kLocal, 0, ">>5", nullptr, 0x7F050001, 1, {1}},
        KeysCase{"DotOnLastPartStays", kLocal, 3, ".", nullptr, kLocal, 3, {}},
        KeysCase{"PasteFillsAllParts", kLocal, 1, "\x16", "10.0.0.5", 0x0A000005, 3, {0, 3}},
        KeysCase{"PasteWithSpaces", kZero, 0, "\x16", " 192.168.1.20\n", 0xC0A80114, 3, {0, 1, 2, 3}},
        KeysCase{"PasteOfNoAddressKeepsItsDigits", kZero, 2, "\b\x16", "1.2.3", 0x00007B00, 2, {2, 2}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(IpAddressField, ParsesOnlyFourPartsOfZeroTo255)
{
    EXPECT_EQ(IpAddressField::ParseDotted(QStringLiteral("0.0.0.0")), 0u);
    EXPECT_EQ(IpAddressField::ParseDotted(QStringLiteral("255.255.255.255")), 0xFFFFFFFFu);
    for (const char* text : {"256.0.0.1", "1.2.3", "1.2.3.4.5", "1..3.4", "a.b.c.d", "1.2.3.-4", "0001.2.3.4"})
        EXPECT_EQ(IpAddressField::ParseDotted(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(IpAddressField, ShownAddressIsNotReportedAsAChange)
{
    IpAddressField field;
    QSignalSpy reported(&field, &IpAddressField::FieldChanged);
    field.SetAddress(0xC0A80114);
    EXPECT_EQ(field.Address(), 0xC0A80114u);
    EXPECT_EQ(field.Part(0)->text(), "192");
    EXPECT_EQ(field.Part(3)->text(), "20");
    EXPECT_EQ(reported.count(), 0);
}

}  // namespace
