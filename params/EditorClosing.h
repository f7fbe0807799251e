#pragma once

class QWidget;

// Closes an in-place editor widget. The widget may be closing from inside one
// of its own event handlers (a click that picks a list item, a focus loss),
// so it is muted and hidden at once and deleted once control is back in the
// event loop.
//
// An editor that has its window's focus gives it back to focusBack, the
// control that had it before the editor opened, or to the window itself when
// that control is gone or cannot take it now. Left to itself the toolkit
// would move it on to the next control in the tab order, where a key meant
// for the grid could change something else (the main window's model
// selector, say).
void CloseEditorWidget(QWidget* widget, QWidget* focusBack);

// The control that has the focus in grid's window, which an editor opening
// now will give the focus back to.
QWidget* FocusBeforeEditing(const QWidget& grid);
