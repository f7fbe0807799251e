#include "params/ParameterItemDouble.h"

#include "params/LineEditing.h"
#include "params/ParameterText.h"
#include "params/TextSurface.h"

namespace {
int32_t ValidDecimals(int32_t decimals)
{
    return decimals < 0 ? 0
                        : (decimals > CParameterItemDouble::maxDecimals ? CParameterItemDouble::maxDecimals : decimals);
}

int32_t PowerOfTen(int32_t exponent)
{
    int32_t power = 1;
    for (int32_t i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}
}  // namespace

CParameterItemDouble::CParameterItemDouble(const QString& name, int32_t decimals, const QString& description,
                                           RegisterDescriptor* descriptor, double minReal, double maxReal,
                                           double valueReal)
    : CParameterItem(
          name, description,
          CParameterValue::FromInt(ParameterText::TruncateScaled(valueReal, PowerOfTen(ValidDecimals(decimals)))),
          descriptor),
      decimals(ValidDecimals(decimals)),
      scale(PowerOfTen(this->decimals)),
      min(ParameterText::TruncateScaled(minReal, scale)),
      max(ParameterText::TruncateScaled(maxReal, scale))
{
    valueText = CParameterItemDouble::GetValueText();
}

CParameterItemDouble::~CParameterItemDouble() = default;

bool CParameterItemDouble::SetValue(CParameterValue newValue)
{
    return LineEditing::SetInRange(*this, newValue, min, max);
}

void CParameterItemDouble::BeginEdit(int32_t valueOffset, CEditorHost& grid)
{
    LineEditing::Open(*this, editor, valueOffset, grid, CEditorHost::EditorFont::Double);
}

void CParameterItemDouble::EndEdit()
{
    LineEditing::Commit(*this, editor,
                        [this](const QString& text) { return CParameterValue::FromInt(ValueFromText(text)); });
}

void CParameterItemDouble::OnEditUpdate()
{
    LineEditing::Refilter(editor.get(), ParameterText::FilterDouble);
}

void CParameterItemDouble::DrawValue(CTextSurface& dc, const GridRect& cell) const
{
    dc.DrawLine(cell, valueText, CTextSurface::Align::Centre);
}

QString CParameterItemDouble::GetValueText() const
{
    const QByteArray format = QString::asprintf("%%.%df", decimals).toLatin1();
    return QString::asprintf(format.constData(), double(value.ToInt()) / scale);
}

QString CParameterItemDouble::HelpText() const
{
    const QByteArray format = QString::asprintf("[от %%.%df до %%.%df]\n", decimals, decimals).toUtf8();
    return QString::asprintf(format.constData(), double(min) / scale, double(max) / scale) + description;
}

int32_t CParameterItemDouble::ValueFromText(QString text) const
{
    ParameterText::FilterDouble(text);
    return ParameterText::ScaledFromText(text, scale, min, max);
}
