/*
 * Gives back the numbers that SQLite's driver handed over as text. Literal first checks that the
 * text reads as a plain number. Only then does it ask ColumnForms for the column's map, which one
 * grouped query builds once and m_columns keeps for later calls. The map's entry chooses the
 * answer: the number's quote() literal, the text's literal, or an exception when the file holds
 * values that cannot be told apart.
 */
#include "services/sqlite_numbers_read_as_text.h"

#include "dbaccess/database.h"
#include "dbaccess/sql_text.h"

const CSQLiteNumbersReadAsText::CColumnForms& CSQLiteNumbersReadAsText::ColumnForms(
    CRDatabase& db, const CStringPair& table, const CString& column)
{
    // Newlines separate schema, table and column in the cache key, so each column is queried once
    // and every later row reuses its forms.
    const CString key = table.m_strFirst + L"\n" + table.m_strSecond + L"\n" + column;
    auto found = m_columns.find(key);
    if (found != m_columns.end())
        return found->second;
    CColumnForms& forms = m_columns[key];
    // Each text a number of the column reads as (CAST AS TEXT, as the driver reads it), with the
    // number's literal, whether several numbers read so, and whether a text reads so too.
    const CString name = QuoteSQLNameIfNeeded(column, &db);
    const CString from = StatementObjectName(table, &db);
    const CString asText = L"CAST(" + name + L" AS TEXT)";
    const CString number = L"typeof(" + name + L") IN ('integer', 'real')";
    // Groups every integer, real or text value whose CAST AS TEXT equals the text of some number
    // in the column. Each group yields the text, one number's quote(), how many distinct number
    // literals it holds, and whether a text value is in it. A column holding 7 and '7' gives the
    // group '7' with literal 7, count 1 and text flag 1.
    const CString question = L"SELECT " + asText + L", max(CASE WHEN " + number + L" THEN quote(" +
                             name + L") END), count(DISTINCT CASE WHEN " + number +
                             L" THEN quote(" + name + L") END), max(typeof(" + name +
                             L") = 'text') FROM " + from + L" WHERE typeof(" + name +
                             L") IN ('integer', 'real', 'text') AND " + asText + L" IN (SELECT " +
                             asText + L" FROM " + from + L" WHERE " + number + L") GROUP BY 1";
    std::vector<COwnRow> rows;
    db.ReadOwnRows(question, rows);
    for (const COwnRow& row : rows)
    {
        // A row lacking the text or the number literal adds no entry, so that text later falls
        // back to textLiteral.
        if (row.size() != 4 || !row[0] || !row[1])
            continue;
        CForms& entry = forms[*row[0]];
        entry.strNumber = *row[1];
        // A count above 1 means different numbers, such as reals alike to 15 digits, cast to the
        // same text.
        entry.bSeveral = row[2] && _wtoi(*row[2]) > 1;
        entry.bText = row[3] && _wtoi(*row[3]) != 0;
    }
    return forms;
}

CString CSQLiteNumbersReadAsText::Literal(CRDatabase& db, const CStringPair& table,
                                          const CString& column, const CString& text,
                                          const CString& textLiteral)
{
    // Returns without any query when there is no table or column name, or when the text is not a
    // plain number.
    if (table.m_strSecond.IsEmpty() || column.IsEmpty() || !IsPlainNumber(text))
        return textLiteral;
    const CColumnForms& forms = ColumnForms(db, table, column);
    const auto found = forms.find(text);
    if (found == forms.end())
        return textLiteral;
    if (found->second.bText || found->second.bSeveral)
        throw new Zelt::CRDBException(
            L"The column " + column + L" holds " +
            (found->second.bText ? CString(L"a number and a text") : CString(L"several numbers")) +
            L" that SQLite's driver reads as " + text +
            L": the program cannot tell which this row holds.");
    return found->second.strNumber;
}
