#pragma once

#include <QString>

class QWidget;

// Saves how a window looks as a PNG for a person to look at:
// $CPL_TEST_OUTPUT_DIR/<folder>/<name>-96dpi.png, or -dpr2.png when the
// application runs at a device pixel ratio of 2 (cpl_add_screenshot_run runs
// a test program's screenshot cases once more with QT_SCALE_FACTOR=2). The
// widget is shown first if it is not visible yet. Returns the file's path,
// empty when it could not be written.
QString SaveScreenshot(QWidget& widget, const QString& folder, const QString& name);

// "96dpi" or "dpr2", as in the file names above.
QString ScreenshotScaleSuffix();
