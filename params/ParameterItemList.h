#pragma once

#include "params/InplaceListEditor.h"
#include "params/ParameterItem.h"

#include <QStringList>

// One value chosen from entries written 'N=Text'; the value is N.
class CParameterItemList : public CParameterItem
{
public:
    // list holds the entries separated by '|'. The value is taken as given,
    // even when no entry carries it.
    CParameterItemList(const QString& name, const QString& list, int32_t value, const QString& description,
                       RegisterDescriptor* descriptor);
    ~CParameterItemList() override;

    QStringList entries;
    std::unique_ptr<CInplaceListEditor> editor;

    // Any integer is accepted; the value changes only when an entry carries it.
    bool SetValue(CParameterValue newValue) override;
    void ForwardMouseWheel(QWheelEvent& event) override;
    void BeginEdit(int32_t valueOffset, CEditorHost& grid) override;
    void EndEdit() override;
    void DrawValue(CTextSurface& dc, const GridRect& cell) const override;
    QString GetValueText() const override;

    QString HelpText() const override;
    // The items of the list editor, one per entry, in entry order.
    QStringList EditorItems() const;
    // Index of the first entry carrying the current value, -1 when none does.
    int SelectedEntry() const;

    // The list editor shows at most this many rows; more scroll.
    static constexpr int maxVisibleEntries = 6;
};
