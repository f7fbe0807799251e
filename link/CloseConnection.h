#pragma once

#include "modbus/mbus.h"

// Closes an open connection with the close function of its kind and leaves
// none; nothing happens when there is none. Either function would close
// either kind, but the owner says which kind it opened.
inline void CloseConnection(ConnectionHandle*& handle, bool tcp)
{
    if (!handle)
        return;
    if (tcp)
        Mbus_TcpClose(handle);
    else
        Mbus_ComClose(handle);
    handle = nullptr;
}
