/*
 * Fixed-point number row. Reals are turned into integers scaled by 10^decimals at construction,
 * and values are stored and range-checked as those integers. Only the shown text and the help
 * divide back by the scale. A commit filters the typed text and parses it through ParameterText.
 */
#include "params/ParameterItemDouble.h"

#include "params/ParameterText.h"

namespace {
int32_t ValidDecimals(int32_t decimals)
{
    // Clamps to 0 ... maxDecimals, so a negative count means none.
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

// The base is built before the members, so the initial value repeats the validation and scaling
// itself; scale may read this->decimals because decimals is declared first. Example: decimals 2
// and valueReal 1.239 give scale 100 and value 123.
CParameterItemDouble::CParameterItemDouble(const QString& name, int32_t decimals, const QString& description,
                                           RegisterDescriptor* descriptor, double minReal, double maxReal,
                                           double valueReal)
    : CParameterItemLine(
          name, description,
          CParameterValue::FromInt(ParameterText::TruncateScaled(valueReal, PowerOfTen(ValidDecimals(decimals)))),
          descriptor, CEditorHost::EditorFont::Double),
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
    return SetInRange(newValue, min, max);
}

QString CParameterItemDouble::GetValueText() const
{
    // The precision is built into the format first, so decimals 2 gives '%.2f' and a value of 123
    // prints as 1.23.
    const QByteArray format = QString::asprintf("%%.%df", decimals).toLatin1();
    return QString::asprintf(format.constData(), double(value.ToInt()) / scale);
}

bool CParameterItemDouble::Filter(QString& text) const
{
    return ParameterText::FilterDouble(text);
}

QString CParameterItemDouble::HelpText() const
{
    // Encoded as UTF-8 because the format holds non-Latin letters.
    const QByteArray format = QString::asprintf("[от %%.%df до %%.%df]\n", decimals, decimals).toUtf8();
    return QString::asprintf(format.constData(), double(min) / scale, double(max) / scale) + description;
}

int32_t CParameterItemDouble::ValueFromText(QString text) const
{
    Filter(text);
    return ParameterText::ScaledFromText(text, scale, min, max);
}

CParameterValue CParameterItemDouble::CommittedValue(const QString& typed) const
{
    return CParameterValue::FromInt(ValueFromText(typed));
}
