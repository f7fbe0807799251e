/*
 * Each overload writes a one-line form of its value to gtest's stream.
 */
#pragma once

#include "params/GridRect.h"
#include "params/ParameterValue.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for the types the parameter tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The list is joined with '|', the same separator the list descriptions use.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join("|").toStdString() << ']';
}

inline void PrintTo(const CParameterValue& value, std::ostream* out)
{
    // The kind comes first, and anything neither int nor text prints as a group.
    if (value.IsInt())
        *out << "int " << value.ToInt();
    else if (value.IsText())
        *out << "text \"" << value.ToText().toStdString() << '"';
    else
        *out << "group";
}

inline void PrintTo(const GridRect& rect, std::ostream* out)
{
    *out << '(' << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom << ')';
}
