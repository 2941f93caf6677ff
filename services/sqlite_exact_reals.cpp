#include "services/sqlite_exact_reals.h"

#include "dbaccess/database.h"

#include <cwchar>

bool CSQLiteExactReals::MayBeRounded(const CString& literal)
{
    // Also digits alone: the driver writes a large REAL with an exponent, which the program
    // reads as the plain number (1.23456789012346e+19 as 12345678901234600000).
    const wchar_t* p = literal.GetString();
    if (*p == L'-')
        ++p;
    if (*p < L'0' || *p > L'9')
        return false;
    for (; *p; ++p)
        if ((*p < L'0' || *p > L'9') && *p != L'.' && *p != L'e' && *p != L'E' && *p != L'+' &&
            *p != L'-')
            return false;
    return true;
}

const CSQLiteExactReals::CRounded& CSQLiteExactReals::ColumnValues(CRDatabase& db,
                                                                   const CStringPair& table,
                                                                   const CString& column)
{
    const CString key = table.m_strFirst + L"\n" + table.m_strSecond + L"\n" + column;
    auto found = m_columns.find(key);
    if (found != m_columns.end())
        return found->second;
    CRounded& values = m_columns[key];
    // The driver's text is the value rounded to 15 digits. Every number whose rounding is that
    // of a value it does not hold comes with the rounding (as a number: the driver and printf
    // may write it differently) and its exact literal; 0.3 comes beside 0.30000000000000004,
    // the integer 7 beside 7.000000000000001.
    const CString name = QuoteSQLNameIfNeeded(column, &db);
    const CString from = StatementObjectName(table, &db);
    const CString rounded = L"CAST(printf('%.15g', " + name + L") AS REAL)";
    // The rounded values are made only once a value that 15 digits do not hold was found: in a
    // column of integers the question costs one pass over typeof().
    const CString unheld = L"SELECT " + rounded + L" FROM " + from + L" WHERE typeof(" + name +
                           L") = 'real' AND " + rounded + L" <> " + name;
    const CString question = L"SELECT printf('%.15g', " + name + L"), quote(" + name + L") FROM " +
                             from + L" WHERE EXISTS (" + unheld + L") AND typeof(" + name +
                             L") IN ('real', 'integer') AND " + rounded + L" IN (" + unheld +
                             L") GROUP BY 2";
    std::vector<COwnRow> rows;
    db.ReadOwnRows(question, rows);
    for (const COwnRow& row : rows)
        if (row.size() == 2 && row[0] && row[1])
            values.emplace(wcstod(*row[0], nullptr), *row[1]);
    return values;
}

CString CSQLiteExactReals::Literal(CRDatabase& db, const CStringPair& table, const CString& column,
                                   const CString& text)
{
    if (table.m_strSecond.IsEmpty() || column.IsEmpty())
        return text;
    const CRounded& values = ColumnValues(db, table, column);
    const auto range = values.equal_range(wcstod(text, nullptr));
    if (range.first == range.second)
        return text;
    if (std::next(range.first) != range.second)
        throw new Zelt::CRDBException(
            L"The column " + column + L" holds several numbers that SQLite's driver reads as " +
            text +
            L" (they differ past their 15th digit): the program cannot tell which this "
            L"row holds.");
    return range.first->second;
}
