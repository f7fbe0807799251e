#include "link/GuiThreadQueue.h"

#include <QMetaObject>

GuiThreadQueue::GuiThreadQueue() : context_(std::make_unique<QObject>()) {}

GuiThreadQueue::~GuiThreadQueue() = default;

void GuiThreadQueue::Post(std::function<void()> work)
{
    QMetaObject::invokeMethod(context_.get(), std::move(work), Qt::QueuedConnection);
}
