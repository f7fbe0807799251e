#pragma once

#include "params/EditorHost.h"
#include "params/GridGeometry.h"
#include "params/GridWindow.h"
#include "params/ParameterGroups.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QPaintDevice;
class QScrollBar;

// The parameter grid: group header rows across the full width, under each
// its parameter rows with name and value, and a help panel for the current
// row. Painted entirely by itself; its only children are the scroll bar and
// the editor of the row being edited. It never takes the keyboard focus.
//
// After every committed edit it emits parameterChanged() synchronously; one
// commit may emit it twice, never zero times. The host calls CommitEdit()
// when the user clicks anywhere outside the grid, and passes on Enter and
// Escape key presses and mouse wheel turns over the grid.
class CParameterCtrl : public QWidget, public CEditorHost, public CGridWindow
{
    Q_OBJECT

public:
    // Colours, written 0x00BBGGRR.
    static constexpr uint32_t gridLineColor = 0x00CCCCCC;
    static constexpr uint32_t groupBackColor = 0x00ECEBE4;
    static constexpr uint32_t listBackColor = 0x00FFFFFF;
    static constexpr uint32_t panelBackColor = 0x00FFFFFF;
    static constexpr uint32_t panelTextColor = 0x00333333;
    static constexpr uint32_t groupTextColor = 0x00333333;
    static constexpr uint32_t rowTextColor = 0x00DE7E08;
    static constexpr uint32_t editBackColor = 0x00E8E8FF;
    static constexpr uint32_t changedTextColor = 0x00120FDE;
    static constexpr uint32_t disabledBackColor = 0x00DBEDF2;
    static constexpr uint32_t disabledTextColor = 0x008B9090;
    static constexpr uint32_t selectedBackColor = 0x00FF9933;
    static constexpr uint32_t selectedTextColor = 0x00FFFFFF;
    static constexpr uint32_t frameColor = 0x00808080;

    static constexpr int32_t panelHeight = 100;
    static constexpr int32_t nameWidth = 300;
    static constexpr int32_t fontSize = 9;

    explicit CParameterCtrl(QWidget* parent = nullptr);
    ~CParameterCtrl() override;

    // The group rows in display order; the catalogue appends to it and then
    // calls UpdateScrollRange().
    ParameterGroups groups;

    // Commits an open editor without notification, then deletes every row.
    void Clear() override;
    void SetTitle(const QString& text) override;
    QString GetTitle() const override;
    // The first group called groupName; with rowName its first such row.
    CParameterItem* FindItem(const QString& groupName, const QString& rowName) const;
    // Sets the scroll range to all rows and returns the list to the top.
    void UpdateScrollRange() override;
    void Repaint() override;
    void EnableWindow(bool enable) override;
    QString GetFontName() const;
    // A font of the given size in points on dc, bold or normal.
    static QFont CreateGridFont(const QPaintDevice& dc, const QString& faceName, int points, bool bold);

    // The row whose help the panel shows and whose editor the commits close.
    CParameterItem* CurrentRow() const { return currentRow; }
    int32_t RowHeight() const { return rowHeight; }
    int ScrollPosition() const;
    QScrollBar* ScrollBar() const { return scrollBar; }
    // The open editor window, null while none is open.
    QWidget* EditorWidget() const;
    GridGeometry::Layout CurrentLayout() const;

    std::unique_ptr<CInplaceLineEditor> OpenLineEditor(const GridRect& rect, EditorFont font,
                                                       const QString& text) override;
    std::unique_ptr<CInplaceListEditor> OpenListEditor(const GridRect& rect, const QStringList& items,
                                                       int selected) override;

public slots:
    // Commits the open editor, if any, and then notifies.
    void CommitEdit();

signals:
    void parameterChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnsureScrollBar();
    void MeasureRowHeight();
    void SetScrollRange(int position);
    void OnScrollAction();
    void OnWheel(QWheelEvent& event);
    void OnEditorUpdate();
    void OnListSelChange();
    bool IsEditing() const;
    QFont EditorFontFor(EditorFont font, const QWidget& editor) const;
    QPalette EditorPalette() const;
    void PaintGrid(QImage& image);

    QString title;
    GridRect clientRect;
    int32_t rowHeight = 0;
    CParameterItem* currentRow = nullptr;
    QScrollBar* scrollBar = nullptr;
    QPointer<QWidget> editorWidget;
};
