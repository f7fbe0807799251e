/*
 * Builds one sheet of controls in their various states and renders it at pixel ratios 1 and 2 into
 * PNG files. Sheet keeps a cursor y and the tallest height on the current row. Heading, Add and
 * AddIcon place items at y, and NextRow moves y past the row. Render then paints the headings,
 * then each placed control through its own PaintImage at the ratio, then the icons with their ids
 * beneath. Button, Label, Group and ValueRow create a control through the sheet and set its texts
 * and colours; the test checks only image widths and that saving succeeds.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "resources/icons/ProgramIcons.h"
#include "ui/controls/CGroupStatic.h"
#include "ui/controls/CXButton.h"
#include "ui/controls/CXIcon.h"
#include "ui/controls/CXLabel.h"
#include "ui/controls/CXValue.h"
#include "ui/controls/ColorRef.h"
#include "ui/controls/ControlGeometry.h"

// Writes a picture of every control in its states, at 96 dpi and at a device
// pixel ratio of 2, for a person to look at: $CPL_TEST_OUTPUT_DIR/controls/.
namespace {

const QColor kBack = ColorFromColorRef(0x00FFFFFF);
const QColor kGroupBlue = ColorFromColorRef(0x009A5C25);
const QColor kRed = ColorFromColorRef(0x00120FDE);
const QColor kGreen = ColorFromColorRef(0x000F841E);
const QColor kValueBlue = ColorFromColorRef(0x00861712);

// One control placed on the sheet, painted by itself at the sheet's ratio.
struct Placed
{
    // The shared pointer keeps the control alive as long as any copy of the entry exists. The
    // paint function relies on that, because it holds only a raw pointer.
    std::shared_ptr<QWidget> widget;
    QPoint at;
    std::function<QImage(qreal)> paint;
};

class Sheet
{
public:
    void Heading(const QString& text)
    {
        // A heading takes 10 pixels above it and 24 pixels for itself, with its text baseline 14
        // pixels into that space.
        y += 10;
        headings.push_back({QPoint(12, y + 14), text});
        y += 24;
    }

    // A control on the current row.
    template <typename Control>
    std::shared_ptr<Control> Add(int x, const QSize& size)
    {
        rowHeight = std::max(rowHeight, size.height());
        return AddAt<Control>(QPoint(x, y), size);
    }

    // A control at a place of its own, such as a row inside a group frame.
    template <typename Control>
    std::shared_ptr<Control> AddAt(const QPoint& at, const QSize& size)
    {
        auto control = std::make_shared<Control>();
        control->resize(size);
        Control* raw = control.get();
        // The raw pointer stays valid because the same entry owns the control. Copies of the sheet
        // share the controls rather than duplicate them.
        placed.push_back({control, at, [raw](qreal ratio) { return raw->PaintImage(ratio); }});
        return control;
    }

    void AddIcon(int x, int id, const QSize& size)
    {
        icons.push_back({QPoint(x, y), id, size});
        // The extra 16 pixels make room for the id drawn under the icon: a gap of 2 and a text box
        // 14 high.
        rowHeight = std::max(rowHeight, size.height() + 16);
    }

    void NextRow(int gap = 8)
    {
        y += rowHeight + gap;
        rowHeight = 0;
    }

    int Top() const { return y; }

    QImage Render(qreal ratio) const
    {
        // After the final NextRow, rowHeight is 0, so the height is y plus a 12-pixel margin.
        const QSize logical(kWidth, y + rowHeight + 12);
        // The buffer has ratio times as many pixels, but setting the pixel ratio lets the painter
        // keep using logical coordinates. At ratio 2, a width of 960 becomes 1920.
        QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(kBack);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        for (const HeadingAt& heading : headings) {
            painter.setPen(QColor(120, 120, 120));
            painter.drawText(heading.at, heading.text);
            painter.setPen(QPen(QColor(225, 225, 225), 1));
            // The half-pixel offset puts the 1-pixel rule exactly on one row of pixels under
            // antialiasing.
            painter.drawLine(QPointF(12, heading.at.y() + 5.5), QPointF(kWidth - 12, heading.at.y() + 5.5));
        }
        for (const Placed& p : placed) {
            // Each control is painted afresh at the sheet's ratio rather than scaled from a single
            // picture.
            painter.drawImage(p.at, p.paint(ratio));
        }
        font.setBold(false);
        font.setPixelSize(10);
        painter.setFont(font);
        painter.setPen(QColor(120, 120, 120));
        for (const IconAt& icon : icons) {
            const QSize size = icon.size;
            ProgramIcon(icon.id).paint(&painter, QRect(icon.at, size));
            // The id's text box is 40 pixels wider than the icon and centred under it, so short
            // icons can carry longer numbers.
            painter.drawText(QRect(icon.at.x() - 20, icon.at.y() + size.height() + 2, size.width() + 40, 14),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(icon.id));
        }
        return image;
    }

    static constexpr int kWidth = 960;

private:
    struct HeadingAt
    {
        QPoint at;
        QString text;
    };
    struct IconAt
    {
        QPoint at;
        int id;
        QSize size;
    };
    std::vector<HeadingAt> headings;
    std::vector<Placed> placed;
    std::vector<IconAt> icons;
    int y = 0;
    int rowHeight = 0;
};

std::shared_ptr<CXButton> Button(Sheet& sheet, int x, const QSize& size, const QString& text, int iconId)
{
    auto button = sheet.Add<CXButton>(x, size);
    button->SetText(text, false);
    // An iconId of 0 leaves the button without an icon, as the SetIcon tests show.
    button->SetIcon(iconId, false);
    return button;
}

std::shared_ptr<CXLabel> Label(Sheet& sheet, int x, int width, const QString& caption, const QString& value,
                               const QColor& valueColor, int valueSize)
{
    // Every label is 20 pixels high. Because setters are called with redraw false and painting
    // happens only in Render, the order of the settings here makes no difference to the picture.
    auto label = sheet.Add<CXLabel>(x, QSize(width, 20));
    label->fillColor = kBack;
    label->SetCaption(caption, false);
    label->SetValue(value, false);
    label->valueColor = valueColor;
    label->valueSize = valueSize;
    return label;
}

std::shared_ptr<CGroupStatic> Group(Sheet& sheet, int x, const QSize& size, const QString& title)
{
    auto group = sheet.Add<CGroupStatic>(x, size);
    group->fillColor = kBack;
    group->titleColor = kGroupBlue;
    group->frameColor = kGroupBlue;
    group->SetTitle(title);
    return group;
}

// A live row inside a group frame, as the main window lays them out.
std::shared_ptr<CXValue> ValueRow(Sheet& sheet, const QPoint& at, const QString& title, int valueSize,
                                  const QString& suffix)
{
    // AddAt does not change the row height, so these rows sit inside the groups, which take up the
    // row through Add.
    auto row = sheet.AddAt<CXValue>(at, QSize(362, 41));
    row->fillColor = kBack;
    row->valueColor = kValueBlue;
    row->valueSize = valueSize;
    row->SetTitle(title, false);
    row->SetSuffix(suffix, false);
    return row;
}

Sheet BuildSheet()
{
    Sheet sheet;
    const QSize main(164, 42);
    const QSize file(204, 39);

    sheet.Heading(QStringLiteral("CXButton: normal, hover, pressed, disabled; without icon; two lines"));
    Button(sheet, 12, main, QStringLiteral("Connect"), ICON_CONNECT);
    Button(sheet, 188, main, QStringLiteral("Connect"), ICON_CONNECT)->hovering = 1;
    Button(sheet, 364, main, QStringLiteral("Connect"), ICON_CONNECT)->setDown(true);
    Button(sheet, 540, main, QStringLiteral("Connect"), ICON_CONNECT)->setEnabled(false);
    Button(sheet, 716, QSize(92, 23), QStringLiteral("Relay on"), 0);
    Button(sheet, 816, QSize(69, 23), QStringLiteral("200 ms"), 0)->setEnabled(false);
    sheet.NextRow();
    Button(sheet, 12, main, QStringLiteral("Disconnect"), ICON_DISCONNECT);
    Button(sheet, 188, main, QStringLiteral("Settings"), ICON_SETTINGS);
    Button(sheet, 364, main, QStringLiteral("Find\ndevices"), ICON_DISCOVERY);
    Button(sheet, 540, main, QStringLiteral("Stop"), ICON_STOP)->hovering = 1;
    Button(sheet, 716, QSize(141, 41), QStringLiteral("Save and exit"), ICON_SAVE_EXIT);
    sheet.NextRow();
    Button(sheet, 12, file, QStringLiteral("Load from file"), ICON_FILE_LOAD);
    Button(sheet, 228, file, QStringLiteral("Save to file"), ICON_FILE_SAVE);
    Button(sheet, 444, file, QStringLiteral("Read from device"), ICON_DEVICE_READ)->setEnabled(false);
    Button(sheet, 660, file, QStringLiteral("Write to\ndevice"), ICON_DEVICE_WRITE);
    sheet.NextRow();

    sheet.Heading(QStringLiteral("CXLabel: caption only, caption and value, alignments"));
    Label(sheet, 12, 185, QStringLiteral("Relay:"), QString(), kBack, 10);
    Label(sheet, 210, 366, QStringLiteral("State:"), QStringLiteral("Disabled"), kRed, 11);
    Label(sheet, 580, 366, QStringLiteral("State:"), QStringLiteral("Connected v19"), kGreen, 11);
    sheet.NextRow(4);
    Label(sheet, 12, 185, QStringLiteral("Mode:"), QStringLiteral("-"), QColor(95, 95, 95), 10);
    Label(sheet, 210, 366, QStringLiteral("Supply voltage:"), QStringLiteral("12.3 V"), QColor(95, 95, 95), 10);
    auto aligned =
        Label(sheet, 580, 366, QStringLiteral("Left caption"), QStringLiteral("right value"), QColor(95, 95, 95), 10);
    aligned->captionAlignH = LABEL_ALIGN_LEFT;
    aligned->valueAlignH = LABEL_ALIGN_RIGHT;
    sheet.NextRow();

    sheet.Heading(QStringLiteral("CGroupStatic with CXValue rows (text, sensor fault, icons); empty title"));
    // The top is captured before the groups are added. The rows are then placed at fixed offsets
    // from the groups' top edge, 44 pixels apart.
    const int top = sheet.Top();
    Group(sheet, 12, QSize(386, 163), QStringLiteral("Input"));
    Group(sheet, 412, QSize(386, 163), QStringLiteral("Output"));
    Group(sheet, 812, QSize(136, 163), QString());
    ValueRow(sheet, QPoint(24, top + 21), QStringLiteral("Current:"), 24, QStringLiteral("mA"))
        ->SetValue(QStringLiteral("12.345"), false);
    ValueRow(sheet, QPoint(24, top + 65), QStringLiteral("Temperature:"), 14, QStringLiteral("°C"))
        ->SetValue(QStringLiteral("23.4"), false);
    ValueRow(sheet, QPoint(24, top + 109), QStringLiteral("Threshold:"), 14, QString())
        ->SetIcon(ProgramIcon(ICON_ABOVE_THRESHOLD));
    ValueRow(sheet, QPoint(424, top + 21), QStringLiteral("Relay:"), 24, QString())
        ->SetIcon(ProgramIcon(ICON_RELAY_ON));
    ValueRow(sheet, QPoint(424, top + 65), QStringLiteral("IO2 state:"), 14, QString())
        ->SetIcon(ProgramIcon(ICON_STEP_RISING));
    auto fault = ValueRow(sheet, QPoint(424, top + 109), QStringLiteral("Sensor:"), 14, QStringLiteral("°C"));
    fault->valueColor = kRed;
    fault->SetValue(QStringLiteral("Break"), false);
    sheet.NextRow();
    // The row's own default colours, as an owner that sets none would show it.
    sheet.Add<CXValue>(12, QSize(362, 41))->SetValue(QStringLiteral("0.000"), false);
    sheet.NextRow();

    sheet.Heading(QStringLiteral("CXIcon: the banner"));
    auto banner = sheet.Add<CXIcon>(12, QSize(912, 42));
    banner->fillColor = kBack;
    banner->LoadBannerIcon();
    sheet.NextRow();

    sheet.Heading(QStringLiteral("The program's icons at their own sizes"));
    int x = 16;
    // Each icon is drawn at its own size, and x moves on by that width plus 24.
    for (const int id : {128, 130, 131, 141, 132, 133, 134, 135, 139, 140, 144, 147, 148, 149, 150, 151, 152}) {
        sheet.AddIcon(x, id, ProgramIconSize(id));
        x += ProgramIconSize(id).width() + 24;
    }
    sheet.NextRow();
    // The program icon at the sizes the window system asks for.
    x = 16;
    for (const int side : {16, 24, 48, 64, 128}) {
        sheet.AddIcon(x, ICON_PROGRAM, QSize(side, side));
        x += side + 24;
    }
    sheet.NextRow();
    return sheet;
}

TEST(ControlGallery, WritesTheGalleryAtBothPixelRatios)
{
    const Sheet sheet = BuildSheet();
    // If the variable is unset, the folder is resolved against the current directory.
    const QString base = qEnvironmentVariable("CPL_TEST_OUTPUT_DIR");
    const QString folder = QDir(base).filePath(QStringLiteral("controls"));
    // mkpath creates any missing parent folders as well, and succeeds if the folder already
    // exists.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = sheet.Render(ratio);
        // The width in pixels must scale with the ratio: 960 at ratio 1 and 1920 at ratio 2.
        EXPECT_EQ(image.width(), static_cast<int>(Sheet::kWidth * ratio));
        const QString name = ratio == 1.0 ? QStringLiteral("gallery-96dpi.png") : QStringLiteral("gallery-dpr2.png");
        EXPECT_TRUE(image.save(QDir(folder).filePath(name))) << name.toStdString();
    }
}

}  // namespace
