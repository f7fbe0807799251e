#pragma once

// Where the worker hands the notice that the device keeps failing to answer.
// The implementation must return at once: the worker goes on trying while
// the user reads the message.
class LinkNotices
{
public:
    // portAccessDenied: the configured serial port exists, but this user
    // may not open it, which no retry will change.
    virtual void NotifyConnectionFailing(bool portAccessDenied) = 0;

protected:
    ~LinkNotices() = default;
};
