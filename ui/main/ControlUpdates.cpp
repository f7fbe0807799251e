#include "ui/main/ControlUpdates.h"

#include "ui/controls/CXLabel.h"
#include "ui/controls/CXValue.h"
#include "ui/controls/ColorRef.h"
#include "ui/main/LiveValueDisplay.h"

namespace ControlUpdates {

void SetEnabled(QWidget& control, bool enabled)
{
    if (control.isEnabled() != enabled)
        control.setEnabled(enabled);
}

void SetEnabled(QWidget& control, const std::optional<bool>& enabled)
{
    if (enabled)
        SetEnabled(control, *enabled);
}

void SetVisible(QWidget& control, bool visible)
{
    // Asked of the control itself, so that a window not yet shown keeps its
    // rows' states too.
    if (control.isHidden() == visible)
        control.setVisible(visible);
}

void SetLabelValue(CXLabel& label, const QString& value, uint32_t colour)
{
    const QColor shown = ColorFromColorRef(colour);
    if (label.valueColor != shown) {
        label.valueColor = shown;
        label.update();
    }
    label.SetValue(value, true);
}

void ShowRowContent(CXValue& row, const LiveRowContent& content, const QIcon& icon)
{
    row.SetTitle(content.title, true);
    row.SetSuffix(content.suffix, true);
    const QColor colour = ColorFromColorRef(content.valueColour);
    if (row.valueColor != colour) {
        row.valueColor = colour;
        row.update();
    }
    if (content.iconId != 0) {
        row.SetIcon(icon);
        return;
    }
    if (!row.icon.isNull()) {
        // A text replaces the icon even when it is empty (a language file may
        // leave a text out).
        row.icon = QIcon();
        row.iconWidth = row.iconHeight = 0;
        row.value.clear();
        row.update();
    }
    row.SetValue(content.text, true);
}

}  // namespace ControlUpdates
