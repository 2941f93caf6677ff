// The exact values of SQLite's floating-point numbers for INSERT scripts. SQLite's ODBC driver
// hands a REAL over as its text with 15 significant digits, as sqlite3 prints it: 0.1 + 0.2
// (0.30000000000000004) comes as 0.3, which a script would insert as another number. The file
// knows the exact value (quote() writes it with every digit it needs), so a script asks it, once
// per column, for the values that 15 digits do not hold.
#pragma once

#include "framework/core.h"

#include "dbaccess/sql_names.h"

#include <map>

class CRDatabase;

class CSQLiteExactReals
{
public:
    // The literal of a number as the driver read it from the column of the table: the exact
    // value where the file holds one that the text rounds, else the text itself. Throws when
    // the column holds several values that read as this text, which cannot be told apart.
    CString Literal(CRDatabase& db, const CStringPair& table, const CString& column,
                    const CString& text);

    // Whether a literal is a number, which may be a REAL the driver rounded.
    static bool MayBeRounded(const CString& literal);

private:
    // Per column: the rounded value (as a double) and the exact literals that read as it.
    using CRounded = std::multimap<double, CString>;
    const CRounded& ColumnValues(CRDatabase& db, const CStringPair& table, const CString& column);

    std::map<CString, CRounded> m_columns;
};
