#pragma once

#include <QString>

// Opens a file for reading only when it is a regular file: a folder must
// fail like a missing file, and a pipe or a device could block the program or
// never end. Returns the descriptor, or -1.
int OpenRegularFileForReading(const QString& path);
