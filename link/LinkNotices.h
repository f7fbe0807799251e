#pragma once

// Where the worker hands the notice that the device keeps failing to answer.
// The implementation must return at once: the worker goes on trying while
// the user reads the message.
class LinkNotices
{
public:
    virtual void NotifyConnectionFailing() = 0;

protected:
    ~LinkNotices() = default;
};
