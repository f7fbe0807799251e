#pragma once

class QWidget;

// Closes an in-place editor widget. The widget may be closing from inside one
// of its own event handlers (a click that picks a list item, a focus loss),
// so it is muted and hidden at once and deleted once control is back in the
// event loop.
void CloseEditorWidget(QWidget* widget);
