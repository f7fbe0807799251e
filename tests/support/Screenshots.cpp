/*
 * Saves a widget's look as a PNG under the output folder named by CPL_TEST_OUTPUT_DIR: the widget
 * is shown and pending events are processed before the grab, and the file name carries a suffix
 * chosen from the application's device pixel ratio.
 */
#include "Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

QString ScreenshotScaleSuffix()
{
    return qApp->devicePixelRatio() >= 2.0 ? QStringLiteral("dpr2") : QStringLiteral("96dpi");
}

QString SaveScreenshot(QWidget& widget, const QString& folder, const QString& name)
{
    if (!widget.isVisible())
        widget.show();
    QApplication::processEvents();
    const QDir dir(qEnvironmentVariable("CPL_TEST_OUTPUT_DIR") + u'/' + folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return {};
    const QString path = dir.filePath(name + u'-' + ScreenshotScaleSuffix() + QStringLiteral(".png"));
    return widget.grab().save(path) ? path : QString();
}
