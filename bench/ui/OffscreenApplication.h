#pragma once

#include <QApplication>

#include <cstdlib>

// The one application object of a benchmark that shows windows; they are
// drawn off screen unless QT_QPA_PLATFORM says otherwise.
inline QApplication& OffscreenApplication()
{
    static int argc = 1;
    static char name[] = "cpl_window_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}
