// The wrapping SELECT that reads PostgreSQL values as their text (server_texts.h).
#include "dbaccess/server_texts.h"

#include "dbaccess/database.h"
#include "dbaccess/recordset.h"
#include "dbaccess/sql_lexer.h"
#include "dbaccess/transaction_statements.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

namespace {

// A name between double quotes, a quote in it doubled.
CString QuotedName(const CString& name)
{
    // Each double quote inside the name is doubled before the name is wrapped, so a"b becomes
    // "a""b", which PostgreSQL reads back as the name a"b.
    CString quoted = name;
    quoted.Replace(L"\"", L"\"\"");
    return L"\"" + quoted + L"\"";
}

} // namespace

CString SelectWithColumnsAsText(LPCWSTR pszQuery, const std::vector<CString>& names,
                                const std::vector<bool>& asText, size_t nStart)
{
    // The text up to the semicolon that ends it: what follows is blanks and comments.
    const std::wstring_view text(pszQuery != nullptr ? pszQuery : L"");
    // A lexer with ";" as separator finds the semicolon that ends the statement. It skips
    // semicolons inside quotes, comments and dollar quotes, and inside a routine body.
    CSQLLexer lexer(SQLLexServerDialect(DBMS_POSTGRESQL));
    lexer.SetSeparator(L";");
    lexer.StartStatement();
    size_t end = lexer.FindEnd(text, 0);
    // There is no ending semicolon (a bare query, or an open quote or comment): the whole text is
    // taken.
    if (end == std::wstring_view::npos)
        end = text.size();
    // An nStart past the end is read as 0. The whole statement is then wrapped and nothing is put
    // in front.
    if (nStart > end)
        nStart = 0;
    // The wrapped query is the span from nStart up to the semicolon, which is left out.
    CString query(text.data() + nStart, static_cast<int>(end - nStart));
    query.TrimRight();
    CString list;
    CString aliases;
    for (size_t i = 0; i < names.size(); ++i)
    {
        CString position;
        // Inner columns get positional names "1", "2", …, so duplicate or odd labels never clash
        // inside q. For example, i = 0 gives "1".
        position.Format(L"\"%u\"", static_cast<unsigned>(i + 1));
        if (i > 0)
        {
            list += L", ";
            aliases += L", ";
        }
        list += L"q." + position;
        // Where asText is shorter than names, the missing entries count as false.
        if (i < asText.size() && asText[i])
            list += L"::text";
        // For example, names {id, at} with asText {false, true} build the list q."1" AS "id",
        // q."2"::text AS "at" and the aliases "1", "2".
        list += L" AS " + QuotedName(names[i]);
        aliases += position;
    }
    // The query on lines of its own: a line comment at its end ends there.
    return CString(text.data(), static_cast<int>(nStart)) + L"SELECT " + list + L" FROM (\n" +
           query + L"\n) AS q(" + aliases + L")";
}

namespace {

using CToken = CSQLLexer::CToken;

// The match is case-insensitive and must cover the whole token, so SELECTED does not match SELECT.
bool IsWord(std::wstring_view text, const CToken& token, const wchar_t* word)
{
    return token.kind == CToken::word && token.length == wcslen(word) &&
           _wcsnicmp(text.data() + token.pos, word, token.length) == 0;
}

bool IsChar(std::wstring_view text, const CToken& token, wchar_t ch)
{
    // Only a token of kind other qualifies here. CodeTokens makes each such token one character
    // long.
    return token.kind == CToken::other && text[token.pos] == ch;
}

// Whether a query begins at token i: SELECT, VALUES, TABLE, or one in parentheses.
bool BeginsQuery(std::wstring_view text, const std::vector<CToken>& tokens, size_t i)
{
    // Leading parentheses are skipped, so "((SELECT 1) UNION (SELECT 2))" begins a query.
    while (i < tokens.size() && IsChar(text, tokens[i], L'('))
        ++i;
    return i < tokens.size() &&
           (IsWord(text, tokens[i], L"SELECT") || IsWord(text, tokens[i], L"VALUES") ||
            IsWord(text, tokens[i], L"TABLE"));
}

// Past the parenthesis that closes the one opened at token i; npos when none does.
size_t PastClosing(std::wstring_view text, const std::vector<CToken>& tokens, size_t i)
{
    // Token i is expected to be "(". Depth counts nesting. For tokens ( a ( b ) ) from 0, depth
    // goes 1, 2, 1, 0 at index 5, and 6 is returned.
    int depth = 0;
    for (; i < tokens.size(); ++i)
    {
        if (IsChar(text, tokens[i], L'('))
            ++depth;
        else if (IsChar(text, tokens[i], L')') && --depth == 0)
            return i + 1;
    }
    return std::wstring_view::npos;
}

// The token that begins the main statement of the WITH at token 0, read by the grammar of its
// list: name [(columns)] AS [[NOT] MATERIALIZED] (statement), ...; npos for a list of any other
// shape (SEARCH, CYCLE) or none.
size_t MainStatementOfWith(std::wstring_view text, const std::vector<CToken>& tokens)
{
    const size_t npos = std::wstring_view::npos;
    // Token 0 is WITH, so the list is read from token 1.
    size_t i = 1;
    if (i < tokens.size() && IsWord(text, tokens[i], L"RECURSIVE"))
        ++i;
    for (;;)
    {
        // A name, its columns, AS.
        if (i >= tokens.size() || tokens[i].kind == CToken::other)
            return npos;
        // The name itself is skipped, whether it is a word or a quoted token.
        ++i;
        // A column list in parentheses is optional. When one is present, i jumps past its closing
        // parenthesis.
        if (i < tokens.size() && IsChar(text, tokens[i], L'(') &&
            (i = PastClosing(text, tokens, i)) == npos)
            return npos;
        if (i >= tokens.size() || !IsWord(text, tokens[i], L"AS"))
            return npos;
        ++i;
        if (i < tokens.size() && IsWord(text, tokens[i], L"NOT"))
            ++i;
        if (i < tokens.size() && IsWord(text, tokens[i], L"MATERIALIZED"))
            ++i;
        // The statement it names.
        if (i >= tokens.size() || !IsChar(text, tokens[i], L'(') ||
            (i = PastClosing(text, tokens, i)) == npos || i >= tokens.size())
            return npos;
        // Anything other than a comma after a statement's ")" ends the list, and i is then where
        // the main statement starts. For WITH x AS (INSERT … RETURNING id) SELECT id FROM x, that
        // is the SELECT token.
        if (!IsChar(text, tokens[i], L','))
            return i;
        ++i;
    }
}

} // namespace

size_t ServerTextQueryStart(LPCWSTR pszQuery)
{
    const size_t npos = std::wstring_view::npos;
    const UINT dialect = SQLLexServerDialect(DBMS_POSTGRESQL);
    // An empty text, or one holding two or more statements, runs as written.
    if (pszQuery == nullptr || CountStatements(DBMS_POSTGRESQL, pszQuery) != 1)
        return npos;
    const std::wstring_view text(pszQuery);
    std::vector<CToken> tokens;
    // CodeTokens fails on an unclosed quote or block comment.
    if (!CSQLLexer::CodeTokens(text, tokens, dialect))
        return npos;
    // The text's one statement, without the semicolon that ends it.
    if (!tokens.empty() && IsChar(text, tokens.back(), L';'))
        tokens.pop_back();
    // A plain query is wrapped whole, from character 0.
    if (BeginsQuery(text, tokens, 0))
        return 0;
    // A WITH may stand in parentheses too ("(WITH w AS (...) SELECT ...) ORDER BY 1"); one that
    // changes rows is then read as written, as below where its main statement is not found.
    size_t with = 0;
    // Parentheses are skipped to find a WITH inside them.
    while (with < tokens.size() && IsChar(text, tokens[with], L'('))
        ++with;
    if (with >= tokens.size() || !IsWord(text, tokens[with], L"WITH"))
        return npos;
    bool bChanges = false;
    // Every token is scanned, the main statement's included. Strings are quoted tokens, so a
    // literal such as 'DELETE' counts for nothing, while FOR UPDATE does count.
    for (const CToken& token : tokens)
        bChanges = bChanges || IsWord(text, token, L"INSERT") || IsWord(text, token, L"UPDATE") ||
                   IsWord(text, token, L"DELETE") || IsWord(text, token, L"MERGE");
    // A WITH that changes nothing can be a subquery as it stands, so it is wrapped whole.
    if (!bChanges)
        return 0;
    // A WITH in parentheses that changes rows runs as written.
    if (with > 0)
        return npos;
    const size_t main = MainStatementOfWith(text, tokens);
    // The result is a character position in the text, not a token index.
    return main != npos && BeginsQuery(text, tokens, main) ? tokens[main].pos : npos;
}

PostgresRead HowToReadPostgresColumn(SQLSMALLINT nSQLType, const CString& typeName)
{
    // Both the ODBC 3 and the ODBC 2 type codes count.
    const bool timestamp = nSQLType == SQL_TYPE_TIMESTAMP || nSQLType == SQL_TIMESTAMP;
    if (timestamp && (typeName.CompareNoCase(L"timestamptz") == 0 ||
                      typeName.CompareNoCase(L"timestamp with time zone") == 0))
        return PostgresRead::AsShownText;
    // A timestamp without zone and a date are both parsed from their text. A timestamp SQL type
    // with any other driver name falls through.
    if ((timestamp && (typeName.CompareNoCase(L"timestamp") == 0 ||
                       typeName.CompareNoCase(L"timestamp without time zone") == 0)) ||
        ((nSQLType == SQL_TYPE_DATE || nSQLType == SQL_DATE) &&
         typeName.CompareNoCase(L"date") == 0))
        return PostgresRead::AsParsedText;
    return PostgresRead::AsTheDriverReads;
}

BYTE PostgresDriverDrops(SQLHSTMT hStmt, UINT nColumn, SQLSMALLINT nSQLType)
{
    using Desc = Zelt::ICursor::CColumnDesc;
    const bool timestamp = nSQLType == SQL_TYPE_TIMESTAMP || nSQLType == SQL_TIMESTAMP;
    const bool date = nSQLType == SQL_TYPE_DATE || nSQLType == SQL_DATE;
    CString type;
    // The driver's type name is asked only for date and timestamp types. If it cannot be read,
    // nothing is marked.
    if ((!timestamp && !date) || !CRRecordset::ReadDriverTypeName(hStmt, nColumn, type))
        return Desc::kDropsNothing;
    const PostgresRead read = HowToReadPostgresColumn(nSQLType, type);
    // A timestamptz lacks its offset and a date lacks its era. A timestamp without zone is read as
    // parsed text yet lacks nothing the driver marks.
    return read == PostgresRead::AsShownText            ? Desc::kDropsOffset
           : read == PostgresRead::AsParsedText && date ? Desc::kDropsEra
                                                        : Desc::kDropsNothing;
}

LPCWSTR DriverDropsMark(const Zelt::ICursor::CColumnDesc* pDesc)
{
    using Desc = Zelt::ICursor::CColumnDesc;
    // A missing description gives no mark.
    if (pDesc == nullptr)
        return L"";
    return pDesc->nDriverDrops == Desc::kDropsOffset ? L" [no offset]"
           : pDesc->nDriverDrops == Desc::kDropsEra  ? L" [no era]"
                                                     : L"";
}

CString DriverDropsNote(Zelt::ICursor& cursor)
{
    using Desc = Zelt::ICursor::CColumnDesc;
    CString offsets, eras, example;
    // Columns are 1-based. A negative count is clamped to 0, so the loop then does not run.
    for (UINT c = 1; c <= static_cast<UINT>(std::max<short>(cursor.GetColumnCount(), 0)); ++c)
    {
        const Desc* desc = cursor.GetColumn(c);
        if (desc == nullptr || desc->nDriverDrops == Desc::kDropsNothing)
            continue;
        // For example, columns a (offset), b (era) and c (offset) give offsets "'a', 'c'", eras
        // "'b'" and the example "a::text", taken from the first marked column.
        CString& list = desc->nDriverDrops == Desc::kDropsOffset ? offsets : eras;
        list += (list.IsEmpty() ? L"'" : L", '") + desc->strName + L"'";
        if (example.IsEmpty())
            example = desc->strName + L"::text";
    }
    // With no marked column there is no note.
    if (example.IsEmpty())
        return CString();
    CString note = L"The PostgreSQL ODBC driver hands ";
    if (!offsets.IsEmpty())
        note += L"the timestamptz values of " + offsets +
                L" over as the session's local time without their offset (in the hour a clock "
                L"turns back two instants read alike)";
    // The joining words appear only when both kinds of column are present.
    if (!offsets.IsEmpty() && !eras.IsEmpty())
        note += L", and ";
    if (!eras.IsEmpty())
        note += L"the dates of " + eras + L" over without their era (a date BC reads as AD)";
    note += L". This statement's result cannot be read as the server writes it without running "
            L"the statement again, so those columns are marked in the grid as the driver hands "
            L"them over. Select them as text (" +
            example + L") to see the server's values.";
    return note;
}

bool IsPostgresBoolType(const CString& typeName)
{
    // Both names, in any case, count as boolean.
    return typeName.CompareNoCase(L"bool") == 0 || typeName.CompareNoCase(L"boolean") == 0;
}

namespace {

template <class Char>
const char* BoolTextOf(const Char* text, size_t length)
{
    // A null text has no boolean text.
    if (text == nullptr)
        return nullptr;
    // "1" and "-1" map to "t", and "0" maps to "f". Any other text, "t" itself included, gives
    // null.
    if (length == 1 && text[0] == Char('1'))
        return "t";
    if (length == 1 && text[0] == Char('0'))
        return "f";
    if (length == 2 && text[0] == Char('-') && text[1] == Char('1'))
        return "t";
    return nullptr;
}

} // namespace

// The narrow and wide forms share one template, so both map the same texts.
const char* PostgresBoolText(const char* text, size_t length)
{
    return BoolTextOf(text, length);
}

const char* PostgresBoolText(const wchar_t* text, size_t length)
{
    return BoolTextOf(text, length);
}
