/*
 * Checks CXButton's painting, its icon and text setters, and its mouse handling. Each paint test
 * gives the button colours that are easy to tell apart, grabs an image, and checks pixels, ink
 * bounds or ink lines against values derived from the size and font metrics. The mouse tests send
 * events and read the public hovering and tracking fields. Tests that count paints first show the
 * button with ShowAndSettle, so a missing repaint cannot pass unnoticed because the widget was
 * hidden.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QTest>

#include "ControlTestSupport.h"
#include "resources/icons/ProgramIcons.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/ControlFonts.h"
#include "ui/controls/Greyscale.h"

namespace {

const QColor kFill(10, 200, 10);
const QColor kFace(200, 230, 255);
const QColor kHover(250, 220, 120);
const QColor kPressed(120, 60, 60);
const QColor kBorder(0, 0, 160);
const QColor kIconColour(255, 0, 255);
const QColor kText(220, 0, 0);

// A button with colours that are easy to tell apart in a grabbed image.
void Colour(CXButton& button)
{
    button.fillColor = kFill;
    button.faceColor = kFace;
    button.hoverColor = kHover;
    button.pressedColor = kPressed;
    button.borderColor = kBorder;
    button.textColor = kText;
}

// One row of the face table: the enabled, down and hovering states, and the face colour expected
// at the button's centre.
struct FaceCase
{
    const char* name;
    bool enabled;
    bool pressed;
    int hovering;
    QColor face;
};

TEST(CXButtonPaint, FaceFollowsDisabledThenPressedThenHovering)
{
    // The disabled face is the grey level of kFace put into all three channels.
    const QColor greyFace(GreyLevel(kFace.rgb()), GreyLevel(kFace.rgb()), GreyLevel(kFace.rgb()));
    // The rows fix the order of precedence: disabled wins over pressed, and pressed wins over
    // hovering.
    const FaceCase cases[] = {
        {"normal", true, false, 0, kFace},
        {"hovering", true, false, 1, kHover},
        {"pressed", true, true, 0, kPressed},
        {"pressed while hovering", true, true, 1, kPressed},
        {"disabled", false, false, 0, greyFace},
        {"disabled while hovering", false, false, 1, greyFace},
        {"disabled while pressed", false, true, 1, greyFace},
    };
    for (const FaceCase& c : cases) {
        CXButton button;
        Colour(button);
        button.resize(120, 30);
        button.setDown(c.pressed);
        button.setEnabled(c.enabled);
        button.hovering = c.hovering;
        const QImage image = Grab(button);
        // The point 60,15 is the centre of the 120 by 30 button.
        EXPECT_TRUE(IsNear(image.pixel(60, 15), c.face)) << c.name;
        // Outline along the top edge, the outer colour in the corner the round end leaves free.
        const QColor border =
            c.enabled ? kBorder : QColor(GreyLevel(kBorder.rgb()), GreyLevel(kBorder.rgb()), GreyLevel(kBorder.rgb()));
        const QColor fill =
            c.enabled ? kFill : QColor(GreyLevel(kFill.rgb()), GreyLevel(kFill.rgb()), GreyLevel(kFill.rgb()));
        // The outline at the middle of the top edge is compared with a tolerance of 3 rather than
        // the default.
        EXPECT_TRUE(IsNear(image.pixel(60, 0), border, 3)) << c.name;
        EXPECT_TRUE(IsNear(image.pixel(1, 1), fill)) << c.name;
        EXPECT_TRUE(IsNear(image.pixel(118, 28), fill)) << c.name;
    }
}

TEST(CXButtonPaint, DisabledButtonIsGreyEverywhereAndIgnoresHover)
{
    CXButton button(QStringLiteral("Write"));
    Colour(button);
    button.resize(140, 36);
    button.SetIcon(ICON_DEVICE_WRITE, false);
    button.setEnabled(false);
    const QImage still = Grab(button);
    // Every pixel must have equal red, green and blue, so the icon and caption are grey as well as
    // the face.
    for (int y = 0; y < still.height(); ++y) {
        for (int x = 0; x < still.width(); ++x) {
            const QRgb pixel = still.pixel(x, y);
            ASSERT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel)) << x << "," << y;
        }
    }
    // The pointer resting on a disabled button changes nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 18), QPointF(70, 18), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &move);
    // A move over a disabled button does not start tracking.
    EXPECT_EQ(button.tracking, 0);
    button.hovering = 1;
    // Even with hovering forced to 1, the grabbed image is unchanged, so the hover state is not
    // painted while the button is disabled.
    EXPECT_EQ(Grab(button), still);
}

TEST(CXButtonPaint, CaptionWithoutIconIsCentredInTheInsetArea)
{
    CXButton button(QStringLiteral("H"));
    Colour(button);
    // At a width of 121, the horizontal centre is 60.5. The ink search skips a 2-pixel border on
    // each side so the outline is not counted as caption ink.
    button.resize(121, 31);
    const QImage image = Grab(button);
    const QRect ink = InkBounds(image, image.rect().adjusted(2, 2, -2, -2), button.textColor);
    ASSERT_FALSE(ink.isEmpty());
    const QFontMetrics metrics(ControlFont(button.textSize, 700, button.logicalDpiY()));
    // The text block is centred in the area less 3 pixels: 3 + (25 - height) / 2.
    const int blockTop = 3 + (25 - metrics.height()) / 2;
    // The middle of a capital H lies half a cap height above the baseline, and the baseline lies
    // one ascent below the block's top.
    const double capCentre = blockTop + metrics.ascent() - metrics.capHeight() / 2.0;
    EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, 121 / 2.0, 1.5);
    EXPECT_NEAR((ink.top() + ink.bottom() + 1) / 2.0, capCentre, 1.5);
}

TEST(CXButtonPaint, LineBreaksGiveCentredLines)
{
    for (const QString& text : {QStringLiteral("WIDE WIDE\nI"), QStringLiteral("WIDE WIDE\r\nI")}) {
        CXButton button(text);
        Colour(button);
        button.resize(160, 46);
        const QImage image = Grab(button);
        // Both the plain and the carriage-return line breaks must split the caption into exactly
        // two lines of ink.
        const QList<QRect> lines = InkLines(image, image.rect().adjusted(2, 2, -2, -2), button.textColor);
        ASSERT_EQ(lines.size(), 2) << text.toStdString();
        // The first line must be more than four times wider than the second, which shows that
        // "WIDE WIDE" and "I" are drawn in that order.
        EXPECT_GT(lines[0].width(), 4 * lines[1].width());
        for (const QRect& line : lines) {
            EXPECT_NEAR((line.left() + line.right() + 1) / 2.0, 80.0, 1.5) << text.toStdString();
        }
        // The pair of lines sits in the middle of the button.
        EXPECT_NEAR((lines[0].top() + lines[1].bottom() + 1) / 2.0, 23.0, 3.0);
    }
}

TEST(CXButtonPaint, IconSitsLeftAndPushesTheCaptionRight)
{
    struct Case
    {
        QSize size;
        QRect icon;
        double captionCentre;
    };
    // The icon is vertically centred: (36 - 24) / 2 = 6 and (60 - 24) / 2 = 18. The caption is
    // centred between the first and second numbers of each pair, which end as far from the right
    // edge as the icon starts from the left (147 = 160 - 13 and 142 = 160 - 18).
    const Case cases[] = {
        {QSize(160, 36), QRect(13, 6, 24, 24), (47 + 147) / 2.0},
        {QSize(160, 60), QRect(18, 18, 24, 24), (57 + 142) / 2.0},
    };
    for (const Case& c : cases) {
        CXButton button(QStringLiteral("H"));
        Colour(button);
        button.resize(c.size);
        button.icon = SolidIcon(QSize(24, 24), kIconColour);
        // The icon is assigned directly rather than through SetIcon, so its size fields are set by
        // hand.
        button.iconWidth = 24;
        button.iconHeight = 24;
        const QImage image = Grab(button);
        // An exact match with the expected rectangle means the icon is drawn unscaled at 24 by 24.
        EXPECT_EQ(InkBounds(image, image.rect(), kIconColour), c.icon) << c.size.height();
        const QRect caption = InkBounds(image, image.rect().adjusted(2, 2, -2, -2), button.textColor);
        EXPECT_NEAR((caption.left() + caption.right() + 1) / 2.0, c.captionCentre, 1.5) << c.size.height();
    }
}

TEST(CXButtonSetIcon, LoadsTheImageAtItsDefaultSize)
{
    CXButton button;
    // SetIcon returns 1 when it loads an image and sets the size fields from that image.
    EXPECT_EQ(button.SetIcon(ICON_SETTINGS, false), 1);
    EXPECT_FALSE(button.icon.isNull());
    EXPECT_EQ(button.iconWidth, 24);
    EXPECT_EQ(button.iconHeight, 24);
    // An id without an image leaves no icon behind and says so.
    EXPECT_EQ(button.SetIcon(136, false), 0);
    EXPECT_TRUE(button.icon.isNull());
    EXPECT_EQ(button.iconWidth, 0);
}

TEST(CXButtonSetIcon, ZeroRemovesTheIconAndRepaintsWhenAsked)
{
    CXButton plain(QStringLiteral("Connect"));
    plain.resize(160, 40);
    // A button that never had an icon is the reference for what removing the icon must restore.
    const QImage withoutIcon = Grab(plain);

    CXButton button(QStringLiteral("Connect"));
    button.resize(160, 40);
    ASSERT_EQ(button.SetIcon(ICON_CONNECT, false), 1);
    ShowAndSettle(button);
    ASSERT_NE(Grab(button), withoutIcon);
    int result = -1;
    // Passing true as the second argument makes removing the icon repaint the button. The value 0
    // is returned when no icon is left.
    EXPECT_GE(PaintsDuring(button, [&] { result = button.SetIcon(0, true); }), 1);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(button.icon.isNull());
    EXPECT_EQ(button.iconWidth, 0);
    EXPECT_EQ(button.iconHeight, 0);
    EXPECT_EQ(Grab(button), withoutIcon);
    // Without the redraw request nothing is repainted.
    EXPECT_EQ(PaintsDuring(button, [&] { button.SetIcon(ICON_CONNECT, false); }), 0);
}

TEST(CXButtonSetText, ReplacesOnlyADifferentText)
{
    CXButton button(QStringLiteral("Relay on"));
    button.resize(100, 24);
    EXPECT_EQ(button.text, QStringLiteral("Relay on"));
    ShowAndSettle(button);
    // Setting the text already shown does not repaint, even when asked to. A different text does
    // repaint.
    EXPECT_EQ(PaintsDuring(button, [&] { button.SetText(QStringLiteral("Relay on"), true); }), 0);
    EXPECT_GE(PaintsDuring(button, [&] { button.SetText(QStringLiteral("Relay off"), true); }), 1);
    EXPECT_EQ(button.text, QStringLiteral("Relay off"));
    // Both the button's text field and the text of the QAbstractButton base class take the new
    // value.
    EXPECT_EQ(button.QAbstractButton::text(), QStringLiteral("Relay off"));
}

TEST(CXButtonMouse, RestingPointerShadesAndLeavingClears)
{
    CXButton button(QStringLiteral("Go"));
    Colour(button);
    button.resize(100, 30);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    ShowAndSettle(button);

    QMouseEvent move(QEvent::MouseMove, QPointF(50, 15), button.mapToGlobal(QPointF(50, 15)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &move);
    // Tracking starts as soon as the move arrives.
    EXPECT_EQ(button.tracking, 1);
    // hovering changes only after the event has been handled, so the test waits up to 2 seconds
    // for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.hovering == 1; }, 2000));
    EXPECT_TRUE(IsNear(Grab(button).pixel(50, 5), kHover));

    QEvent leave(QEvent::Leave);
    // Leaving the button clears both fields and repaints, bringing back the normal face.
    EXPECT_GE(PaintsDuring(button, [&] { QCoreApplication::sendEvent(&button, &leave); }), 1);
    EXPECT_EQ(button.hovering, 0);
    EXPECT_EQ(button.tracking, 0);
    EXPECT_TRUE(IsNear(Grab(button).pixel(50, 5), kFace));
}

TEST(CXButtonMouse, ClickReachesTheOwnerAsASignal)
{
    CXButton button(QStringLiteral("Go"));
    button.resize(100, 30);
    ShowAndSettle(button);
    int clicks = 0;
    QObject::connect(&button, &CXButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    EXPECT_EQ(clicks, 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    // A disabled button no longer emits clicked.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
