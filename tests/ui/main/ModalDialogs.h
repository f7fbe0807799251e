#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

// Acts on the dialog of type Dialog as soon as it is the open modal window:
// the main window opens its dialogs from inside a handler, so a test cannot
// wait for them itself. The watch ends with owner when no such dialog opens.
template <typename Dialog>
void WhenOpen(QObject& owner, std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer(&owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start();
}
