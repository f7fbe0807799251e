#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class CXLabel;
class CXValue;
class QIcon;
class QWidget;
struct LiveRowContent;

// The live display changes a control only where it differs from what the
// control shows, so that four ticks a second repaint nothing while nothing
// changes.
namespace ControlUpdates {

void SetEnabled(QWidget& control, bool enabled);
// Nothing for an empty request.
void SetEnabled(QWidget& control, const std::optional<bool>& enabled);
void SetVisible(QWidget& control, bool visible);

// A label's value and its colour (0x00BBGGRR).
void SetLabelValue(CXLabel& label, const QString& value, uint32_t colour);

// A value row's title, value (icon or text), suffix and value colour.
void ShowRowContent(CXValue& row, const LiveRowContent& content, const QIcon& icon);

}  // namespace ControlUpdates
