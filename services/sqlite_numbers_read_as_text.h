// SQLite numbers that its ODBC driver reads as text. A column without a declared type keeps each
// value as it was given, and the driver reads the column as text when its first value is one: a
// number there (7, 1.5) comes as the text it reads as ('7', '1.5'), and an INSERT script for
// SQLite would put the text back instead of the number. Only the file tells them apart, so a
// script asks it, once per column, which of its values that read as a number's text are
// numbers.
#pragma once

#include "framework/core.h"

#include "dbaccess/sql_names.h"

#include <map>

class CRDatabase;

class CSQLiteNumbersReadAsText
{
public:
    // The literal of a value read as text from the column of the table: the number's own literal
    // where the file holds the number and no text that reads as it, else textLiteral. Throws
    // where it holds both, which cannot be told apart.
    CString Literal(CRDatabase& db, const CStringPair& table, const CString& column,
                    const CString& text, const CString& textLiteral);

private:
    struct CForms
    {
        CString strNumber;     // the number's literal (quote())
        bool bText = false;    // a text that reads the same is there too
        bool bSeveral = false; // several numbers read so (reals alike to 15 digits)
    };
    using CColumnForms = std::map<CString, CForms>;
    const CColumnForms& ColumnForms(CRDatabase& db, const CStringPair& table,
                                    const CString& column);

    std::map<CString, CColumnForms> m_columns;
};
