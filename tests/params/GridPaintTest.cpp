/*
 * Renders the grid control into images and compares pixels with the colour constants of
 * CParameterCtrl. It covers the frame, list background, divider and panel of an empty grid, the
 * fills and text colours of changed, disabled, plain and selected rows, and the grey rendering of
 * a disabled grid. GridPaint reuses GridFixture for its grid, Paint and Edge. GridScreenshots
 * shows a real 640x480 control filled with the sample catalogue and saves PNG files under
 * CPL_TEST_OUTPUT_DIR/params for viewing by eye. It only asserts that each file was written.
 */
#include "GridFixture.h"

#include "ui/controls/ColorRef.h"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>

namespace {
// Converts a colour constant through ColorFromColorRef into a QRgb, so it can be compared directly
// with QImage::pixel.
QRgb Rgb(uint32_t bgr)
{
    return ColorFromColorRef(bgr).rgb();
}

// How many pixels of the area have exactly the colour.
int CountColour(const QImage& image, const GridRect& area, uint32_t bgr)
{
    // The area is half-open: pixels on the right and bottom edges are not counted.
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += image.pixel(x, y) == Rgb(bgr);
    return count;
}

// The value cell begins one pixel right of the name column, at rect.left + nameWidth + 1, and
// keeps the row's height.
GridRect ValueCellOf(const CParameterItem* row)
{
    return {row->rect.left + CParameterCtrl::nameWidth + 1, row->rect.top, row->rect.right, row->rect.bottom};
}

using GridPaint = GridFixture;

TEST_F(GridPaint, FrameListDividerAndPanelOfAnEmptyGrid)
{
    // Clearing the rows leaves only the frame, list background, divider and panel. The title gives
    // the panel some text to find.
    grid->Clear();
    grid->SetTitle("TK-310 parameters");
    const QImage image = Paint();
    const GridGeometry::Layout layout = grid->CurrentLayout();
    // The corners and the top and left edges lie on the frame; (1, 1) shows the frame is at least
    // two pixels thick.
    for (QPoint frame : {QPoint(0, 0), QPoint(1, 1), QPoint(639, 479), QPoint(320, 1), QPoint(0, 300)})
        EXPECT_EQ(image.pixel(frame), Rgb(CParameterCtrl::frameColor)) << frame.x() << "," << frame.y();
    EXPECT_EQ(image.pixel(layout.list.left + 5, layout.list.top + 5), Rgb(CParameterCtrl::listBackColor));
    EXPECT_EQ(image.pixel(layout.divider, layout.list.top + 40), Rgb(CParameterCtrl::gridLineColor));
    // The panel's outline, and the title written inside it.
    const GridRect& panel = layout.panel;
    EXPECT_EQ(image.pixel(panel.left + 20, panel.top + 3), Rgb(CParameterCtrl::gridLineColor));
    // At least one pixel of the panel text colour must appear in the 25-pixel band below the
    // panel's top, where the title is written.
    EXPECT_GT(CountColour(image, {panel.left + 5, panel.top + 5, panel.right - 5, panel.top + 30},
                          CParameterCtrl::panelTextColor),
              0);
}

TEST_F(GridPaint, RowFillsAndTextColoursFollowTheRowState)
{
    CParameterItem* changed = Edge(IntRow);
    CParameterItem* disabled = Edge(DoubleRow);
    CParameterItem* plain = Edge(TwoEntryList);
    CParameterItem* selected = Edge(GappedList);
    // A value of 99 differs from the stored one, so the row counts as changed.
    ASSERT_TRUE(changed->SetValue(CParameterValue::FromInt(99)));
    disabled->flags |= CParameterItem::ROW_DISABLED;
    selected->flags |= CParameterItem::ROW_SELECTED;
    const QImage image = Paint();

    // Only the changed row's value cell uses the changed text colour; the plain row's cell keeps
    // the row text colour.
    EXPECT_GT(CountColour(image, ValueCellOf(changed), CParameterCtrl::changedTextColor), 0);
    EXPECT_EQ(CountColour(image, ValueCellOf(plain), CParameterCtrl::changedTextColor), 0);
    EXPECT_GT(CountColour(image, ValueCellOf(plain), CParameterCtrl::rowTextColor), 0);

    const GridRect& d = disabled->rect;
    // The disabled fill covers the row from its left edge to two pixels before the right edge, and
    // all its text uses the disabled colour.
    EXPECT_EQ(image.pixel(d.left + 1, d.top + 1), Rgb(CParameterCtrl::disabledBackColor));
    EXPECT_EQ(image.pixel(d.right - 2, d.top + 1), Rgb(CParameterCtrl::disabledBackColor));
    EXPECT_GT(CountColour(image, d, CParameterCtrl::disabledTextColor), 0);
    EXPECT_EQ(CountColour(image, d, CParameterCtrl::rowTextColor), 0);

    const GridRect& s = selected->rect;
    // The selection fill starts at the left of the row but does not reach its right end, where the
    // list background still shows.
    EXPECT_EQ(image.pixel(s.left + 1, s.top + 1), Rgb(CParameterCtrl::selectedBackColor));
    EXPECT_EQ(image.pixel(s.right - 2, s.top + 1), Rgb(CParameterCtrl::listBackColor));
    // CurrentRow reports the row flagged ROW_SELECTED.
    EXPECT_EQ(grid->CurrentRow(), selected);
    // The indent band left of the rows has the group colour.
    EXPECT_EQ(image.pixel(s.left - 5, s.top + 3), Rgb(CParameterCtrl::groupBackColor));
}

TEST_F(GridPaint, ADisabledGridIsGreyThroughout)
{
    Edge(IntRow)->flags |= CParameterItem::ROW_SELECTED;
    grid->setEnabled(false);
    // Converting to RGB32 makes every pixel read back as plain red, green and blue channels for
    // the grey check.
    const QImage image = Paint().convertToFormat(QImage::Format_RGB32);
    const GridRect& selected = Edge(IntRow)->rect;
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel counts as coloured when any two of its channels differ.
            coloured += qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel);
        }
    EXPECT_EQ(coloured, 0);
    // The frame reads 128 grey and a plain row's fill reads 255.
    EXPECT_EQ(qRed(image.pixel(0, 0)), 128);
    const GridRect& plain = Edge(TwoEntryList)->rect;
    EXPECT_EQ(qRed(image.pixel(plain.left + 1, plain.top + 1)), 255);
    // 0.3 * 0x33 + 0.6 * 0x99 + 0.1 * 0xFF = 132.6
    EXPECT_EQ(qRed(image.pixel(selected.left + 1, selected.top + 1)), 132);
}

// Screenshots of the grid with the TK-310 parameter set, for the eye.
class GridScreenshots : public ::testing::Test
{
protected:
    // The window must be shown and exposed before grab paints a real window. SetUp fails when the
    // output variable is missing or the folder cannot be created.
    void SetUp() override
    {
        grid.resize(640, 480);
        FillSampleCatalogue(grid);
        grid.show();
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const QString output = qEnvironmentVariable("CPL_TEST_OUTPUT_DIR");
        ASSERT_FALSE(output.isEmpty());
        folder = QDir(output).filePath("params");
        ASSERT_TRUE(QDir().mkpath(folder));
    }

    void Save(const char* name)
    {
        const QImage image = grid.grab().toImage();
        ASSERT_FALSE(image.isNull());
        const QString path = QDir(folder).filePath(QString::fromLatin1(name) + ".png");
        EXPECT_TRUE(image.save(path)) << path.toStdString();
    }

    CParameterItem* Row(size_t group, size_t row) const { return grid.groups[group]->children[row].get(); }

    void OpenEditor(CParameterItem* row)
    {
        // Grabbing paints the grid first, so the rectangles used for the click position match the
        // current scroll.
        grid.grab();
        // The click lands 20 pixels into the value cell and 5 below the row's top; the test fails
        // if no editor opens.
        QTest::mouseClick(&grid, Qt::LeftButton, {},
                          QPoint(row->rect.left + CParameterCtrl::nameWidth + 20, row->rect.top + 5));
        ASSERT_NE(grid.EditorWidget(), nullptr) << row->name.toStdString();
    }

    CParameterCtrl grid;
    QString folder;
};

TEST_F(GridScreenshots, TopScrolledAndEveryEditor)
{
    // The state a catalogue shows after a read: one changed value, the rows
    // that do not apply greyed, the row under the mouse selected.
    ASSERT_TRUE(Row(0, 4)->SetValue(CParameterValue::FromInt(320)));
    // Rows 1, 5 and 6 of the first group are greyed, and so is every row of the second group.
    for (size_t index : {1, 5, 6})
        grid.groups[0]->DisableChild(index);
    grid.groups[1]->DisableAllChildren();
    Row(0, 3)->flags |= CParameterItem::ROW_SELECTED;
    Save("grid-top");

    grid.ScrollBar()->setValue(grid.ScrollBar()->maximum());
    Save("grid-scrolled");

    grid.UpdateScrollRange();
    OpenEditor(Row(0, 7));
    // The typed "x" is not a digit, so the screenshot shows how the int editor handles it.
    QTest::keyClicks(grid.EditorWidget(), "12x");
    Save("grid-edit-int");
    // Each editor is committed before the next opens, so only one editor is on screen per
    // screenshot.
    grid.CommitEdit();

    OpenEditor(Row(0, 2));
    Save("grid-edit-double");
    grid.CommitEdit();

    OpenEditor(Row(0, 0));
    Save("grid-edit-list");
    grid.CommitEdit();

    grid.ScrollBar()->setValue(grid.ScrollBar()->maximum());
    // The password row of the fourth group is opened after scrolling to the end of the list.
    OpenEditor(Row(3, 5));
    Save("grid-edit-password");
    grid.CommitEdit();

    // Every screenshot name saved above must exist as a PNG in the output folder.
    for (const char* name :
         {"grid-top", "grid-scrolled", "grid-edit-int", "grid-edit-double", "grid-edit-list", "grid-edit-password"})
        EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(name) + ".png"))) << name;
}
}  // namespace
