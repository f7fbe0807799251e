#include "params/ParameterItemPassword.h"

#include "params/EditorHost.h"
#include "params/LineEditing.h"
#include "params/ParameterText.h"
#include "params/TextSurface.h"

const QString CParameterItemPassword::maskText = QString(8, QChar(0x2022));

CParameterItemPassword::CParameterItemPassword(const QString& name, const QString& value, int32_t maxLength,
                                               const QString& description, RegisterDescriptor* descriptor)
    : CParameterItem(name, description, CParameterValue::FromText(value), descriptor), maxLength(maxLength)
{
    valueText = CParameterItemPassword::GetValueText();
}

CParameterItemPassword::~CParameterItemPassword() = default;

bool CParameterItemPassword::SetValue(CParameterValue newValue)
{
    if (!newValue.IsText())
        return false;
    QString text = newValue.ToText();
    Filter(text);
    value = CParameterValue::FromText(text);
    valueText = text;
    return true;
}

void CParameterItemPassword::BeginEdit(int32_t valueOffset, CEditorHost& grid)
{
    LineEditing::Open(*this, editor, valueOffset, grid, CEditorHost::EditorFont::Password);
}

void CParameterItemPassword::EndEdit()
{
    LineEditing::Commit(*this, editor, [this](QString text) {
        Filter(text);
        return CParameterValue::FromText(text);
    });
}

void CParameterItemPassword::OnEditUpdate()
{
    LineEditing::Refilter(editor.get(), [this](QString& typed) { return Filter(typed); });
}

void CParameterItemPassword::DrawValue(CTextSurface& dc, const GridRect& cell) const
{
    dc.DrawLine(cell, maskText, CTextSurface::Align::Centre);
}

QString CParameterItemPassword::GetValueText() const
{
    return value.ToText();
}

bool CParameterItemPassword::Filter(QString& text) const
{
    return ParameterText::FilterPassword(text, maxLength);
}
