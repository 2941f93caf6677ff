/*
 * Reads SQL text and values fetched as text, using only the arguments of each call and keeping no
 * state between calls. A tokenizer turns a statement into words, quoted names and punctuation,
 * each tagged with its parenthesis depth; the table-name, select-list and name-splitting readers
 * all walk that token list and share ReadName, Unquoted and IsValueWord. FindSQLKeyword scans the
 * raw characters instead. Date and time text is parsed into DateTimeParts and then copied into the
 * ODBC timestamp records, while number text is rewritten into plain decimal form or checked
 * against a simple number grammar.
 */
#include "dbaccess/sql_text.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace {

// iswalpha follows the current C locale, so letters outside ASCII may count as word characters.
bool IsWordChar(wchar_t c)
{
    return c == L'_' || (c >= L'0' && c <= L'9') || std::iswalpha(c) != 0;
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Exactly n characters of both strings are compared; the caller must guarantee that both strings
// have that many, which FindSQLKeyword does by stopping at n - k.
bool EqualNoCase(const wchar_t* a, const wchar_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

} // namespace

// Returns the position of the last whole-word, case-insensitive match outside quotes, or -1. For
// "select a from t where 'from'" and "FROM", the match at 9 is kept and the quoted word is
// skipped, because the quote branch jumps straight to the closing apostrophe.
int FindSQLKeyword(LPCWSTR text, LPCWSTR keyword)
{
    if (!text || !keyword)
        return -1;
    const size_t n = wcslen(text);
    const size_t k = wcslen(keyword);
    if (n == 0 || k == 0 || n < k)
        return -1;

    // Later matches overwrite earlier ones, so the last one found wins.
    int found = -1;
    wchar_t quote = 0;
    for (size_t pos = 0; pos <= n - k; ++pos)
    {
        if (quote)
        {
            const wchar_t* close = wcschr(text + pos, quote);
            // A quote that never closes makes the whole search fail, even if a match was seen
            // before it.
            if (!close)
                return -1;
            pos = static_cast<size_t>(close - text);
            quote = 0;
            continue;
        }
        const wchar_t c = text[pos];
        if (c == L'\'' || c == L'"')
        {
            quote = c;
            continue;
        }
        if (!EqualNoCase(text + pos, keyword, k))
            continue;
        // Word boundaries on both sides keep "x_from" and "fromage" from matching.
        if (pos > 0 && IsWordChar(text[pos - 1]))
            continue;
        if (pos + k < n && IsWordChar(text[pos + k]))
            continue;
        found = static_cast<int>(pos);
    }
    return found;
}

// ---------------------------------------------------------------------------------------------
// Table of a single-table SELECT

namespace {

// A string literal becomes a single Punct token whose text is "'", so later code can see that a
// value stood there without holding its text.
struct Token
{
    enum Kind
    {
        Word,
        Quoted,
        Punct
    } kind;
    std::wstring text;
    int depth; // parenthesis depth the token stands at (a '(' has the outer depth)
};

// Splits SQL into words, quoted identifiers and punctuation, dropping blanks, comments and string
// literals (they never matter for the table name). false on an unclosed quote or comment.
bool Tokenize(const wchar_t* s, std::vector<Token>& out)
{
    // The depth is raised after a '(' is pushed and lowered before a ')' is pushed, so both
    // parentheses carry the outer depth: "f(x)" gives f at 0, ( at 0, x at 1 and ) at 0.
    int depth = 0;
    size_t i = 0;
    const size_t n = wcslen(s);
    while (i < n)
    {
        const wchar_t c = s[i];
        if (std::iswspace(c))
        {
            ++i;
        }
        else if (c == L'-' && i + 1 < n && s[i + 1] == L'-')
        {
            // A line comment runs up to the newline, which the blank branch then skips; a comment
            // on the last line simply ends the text.
            while (i < n && s[i] != L'\n')
                ++i;
        }
        else if (c == L'/' && i + 1 < n && s[i + 1] == L'*')
        {
            const wchar_t* end = wcsstr(s + i + 2, L"*/");
            if (!end)
                return false;
            i = static_cast<size_t>(end - s) + 2;
        }
        else if (c == L'\'')
        {
            // String literal; '' inside stands for one apostrophe.
            size_t j = i + 1;
            for (;;)
            {
                if (j >= n)
                    return false;
                if (s[j] == L'\'')
                {
                    if (j + 1 < n && s[j + 1] == L'\'')
                    {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.push_back({Token::Punct, L"'", depth});
            i = j + 1;
        }
        else if (c == L'"' || c == L'`' || c == L'[')
        {
            // The token keeps its quote characters, and Unquoted strips them later. For '[' the
            // first ']' ends the name, since a doubled ']' is not read as an escape there.
            const wchar_t close = c == L'[' ? L']' : c;
            size_t j = i + 1;
            for (;;)
            {
                if (j >= n)
                    return false;
                if (s[j] == close)
                {
                    if (close != L']' && j + 1 < n && s[j + 1] == close)
                    {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.push_back({Token::Quoted, std::wstring(s + i, j + 1 - i), depth});
            i = j + 1;
        }
        else if (IsWordChar(c) || c == L'$' || c == L'#' || c == L'@')
        {
            size_t j = i;
            // '$', '#' and '@' are joined into words, so names like @p1 or #tmp come out as a
            // single Word token.
            while (j < n && (IsWordChar(s[j]) || s[j] == L'$' || s[j] == L'#' || s[j] == L'@'))
                ++j;
            out.push_back({Token::Word, std::wstring(s + i, j - i), depth});
            i = j;
        }
        else
        {
            if (c == L')')
                --depth;
            out.push_back({Token::Punct, std::wstring(1, c), depth});
            if (c == L'(')
                ++depth;
            ++i;
        }
    }
    // Unbalanced parentheses make the statement unreadable, just like an open quote or comment.
    return depth == 0;
}

bool IsWord(const Token& t, const wchar_t* word)
{
    // Only Word tokens can match, so a quoted "FROM" is never taken as the keyword.
    return t.kind == Token::Word && _wcsicmp(t.text.c_str(), word) == 0;
}

bool IsAnyWord(const Token& t, std::initializer_list<const wchar_t*> words)
{
    for (const wchar_t* w : words)
        if (IsWord(t, w))
            return true;
    return false;
}

// Clauses that may follow the table without changing which rows of it the result shows.
const std::initializer_list<const wchar_t*> kRowClauses = {L"WHERE",  L"ORDER", L"LIMIT",
                                                           L"OFFSET", L"FETCH", L"FOR"};
// Words that make the result something other than rows of one table.
const std::initializer_list<const wchar_t*> kNotSingleTable = {
    L"UNION",  L"INTERSECT", L"EXCEPT", L"MINUS", L"GROUP",       L"HAVING",  L"JOIN",
    L"INNER",  L"LEFT",      L"RIGHT",  L"FULL",  L"CROSS",       L"NATURAL", L"OUTER",
    L"WINDOW", L"ON",        L"USING",  L"WITH",  L"TABLESAMPLE", L"PIVOT",   L"UNPIVOT",
    L"APPLY",  L"CONNECT",   L"START",  L"MODEL", L"INTO"};

} // namespace

// Returns the table name as written, with quotes kept and parts joined by '.', or an empty string
// when the statement is anything other than a plain single-table SELECT. For SELECT a FROM "s"."t"
// x WHERE a > 1; the result is "s"."t": the final ';' is dropped, x is read as the alias, and
// WHERE is a row clause.
CString ParseSelectTableName(LPCWSTR sql)
{
    if (!sql)
        return CString();
    std::vector<Token> tokens;
    if (!Tokenize(sql, tokens) || tokens.empty() || !IsWord(tokens[0], L"SELECT"))
        return CString();

    // Drop one trailing statement terminator; anything after it means a second statement.
    size_t count = tokens.size();
    if (tokens[count - 1].kind == Token::Punct && tokens[count - 1].text == L";")
        --count;

    size_t from = 0;
    // FROM is looked for only at depth 0, so a subquery in the select list cannot supply it; a
    // UNION-like word or INTO before FROM means the result is not the plain rows of one table.
    for (size_t i = 1; i < count; ++i)
    {
        const Token& t = tokens[i];
        if (t.depth != 0)
            continue;
        if (t.kind == Token::Punct && t.text == L";")
            return CString();
        if (IsAnyWord(t, {L"UNION", L"INTERSECT", L"EXCEPT", L"MINUS", L"INTO"}))
            return CString();
        if (IsWord(t, L"FROM"))
        {
            from = i;
            break;
        }
    }
    // A statement with no FROM, such as SELECT 1, has no table.
    if (from == 0)
        return CString();

    // The name: parts separated by '.', each a word or a quoted identifier.
    size_t i = from + 1;
    std::wstring name;
    for (;;)
    {
        if (i >= count)
            return CString();
        const Token& part = tokens[i];
        // A '(' where the name should stand means a derived table, and a clause word there means
        // the name is missing; both give an empty result.
        if (part.kind == Token::Punct || IsAnyWord(part, kRowClauses) ||
            IsAnyWord(part, kNotSingleTable))
            return CString();
        name += part.text;
        ++i;
        if (i < count && tokens[i].kind == Token::Punct && tokens[i].text == L".")
        {
            name += L'.';
            ++i;
            continue;
        }
        break;
    }

    // An optional alias.
    if (i < count && IsWord(tokens[i], L"AS"))
        ++i;
    // Anything left that is neither punctuation nor a row clause is taken as the alias, unless it
    // is a word that joins or combines tables.
    if (i < count && tokens[i].kind != Token::Punct && !IsAnyWord(tokens[i], kRowClauses))
    {
        if (IsAnyWord(tokens[i], kNotSingleTable))
            return CString();
        ++i;
    }

    // What follows must keep the rows those of the one table.
    if (i < count && !IsAnyWord(tokens[i], kRowClauses))
        return CString();
    // Only depth-0 tokens are checked, so a JOIN inside a subquery in WHERE does not reject the
    // statement, while a top-level GROUP or a second ';' does.
    for (; i < count; ++i)
    {
        const Token& t = tokens[i];
        if (t.depth == 0 &&
            ((t.kind == Token::Punct && t.text == L";") || IsAnyWord(t, kNotSingleTable)))
            return CString();
    }
    return CString(name.c_str());
}

// Collects every token that is directly followed by '(' before the top-level FROM, at any depth:
// "SELECT Upper(a), "F"(b) FROM t" gives upper and F. An unquoted name is lower-cased, and a
// quoted one only loses its outer quotes. The function returns true even when it finds no call,
// and false after DISTINCT or UNIQUE.
bool ReadSelectListCalls(LPCWSTR sql, std::vector<CString>& names)
{
    names.clear();
    std::vector<Token> tokens;
    if (!sql || !Tokenize(sql, tokens) || tokens.empty() || !IsWord(tokens[0], L"SELECT"))
        return false;
    size_t i = 1;
    if (i < tokens.size() && IsAnyWord(tokens[i], {L"DISTINCT", L"UNIQUE"}))
        return false;
    for (; i < tokens.size() && !(tokens[i].depth == 0 && IsWord(tokens[i], L"FROM")); ++i)
    {
        const Token& t = tokens[i];
        // The last token cannot be followed by '(', so it is skipped.
        if (t.kind == Token::Punct || i + 1 >= tokens.size())
            continue;
        const Token& next = tokens[i + 1];
        if (next.kind != Token::Punct || next.text != L"(")
            continue;
        // An unquoted name is folded to lower case, as the server folds it.
        std::wstring name = t.text;
        if (t.kind == Token::Quoted)
            name = name.substr(1, name.size() - 2);
        else
            for (wchar_t& ch : name)
                ch = static_cast<wchar_t>(std::towlower(ch));
        names.push_back(CString(name.c_str()));
    }
    return true;
}

namespace {

// Words come back with their case unchanged; inside a quoted name a doubled quote character counts
// as one, so "a""b" gives a"b.
CString Unquoted(const Token& t)
{
    if (t.kind != Token::Quoted)
        return CString(t.text.c_str());
    const wchar_t close = t.text[0] == L'[' ? L']' : t.text[0];
    std::wstring name;
    for (size_t i = 1; i + 1 < t.text.size(); ++i)
    {
        name += t.text[i];
        if (t.text[i] == close && close != L']' && i + 2 < t.text.size() && t.text[i + 1] == close)
            ++i; // a doubled quote stands for one
    }
    return CString(name.c_str());
}

// Words that read as names but are values: a column of that name would have to be quoted.
bool IsValueWord(const Token& t)
{
    if (t.kind != Token::Word)
        return false;
    // A word that starts with a digit, such as 10 or 2e5 (both of which tokenize as a single
    // word), counts as a value.
    if (!t.text.empty() && std::iswdigit(t.text[0]))
        return true;
    static const std::initializer_list<const wchar_t*> words = {
        L"NULL",         L"TRUE",           L"FALSE",
        L"CURRENT_DATE", L"CURRENT_TIME",   L"CURRENT_TIMESTAMP",
        L"CURRENT_USER", L"SESSION_USER",   L"USER",
        L"LOCALTIME",    L"LOCALTIMESTAMP", L"DEFAULT",
        L"CURRENT_ROLE", L"CURRENT_SCHEMA", L"CURRENT_CATALOG"};
    return IsAnyWord(t, words);
}

// A name of up to three parts, each a word or a quoted name: sets the end of it and the last
// part. The last part may be "*" when bStar is allowed.
bool ReadName(const std::vector<Token>& tokens, size_t from, size_t to, size_t& end,
              const Token*& last)
{
    // The star is accepted as any part and ends the name, so "*" and "t.*" both succeed with last
    // pointing at the star, and callers test last->kind. a.b.c gives end after c; a fourth part
    // makes the loop run out and fail.
    size_t i = from;
    for (int part = 0; part < 3; ++part)
    {
        if (i >= to)
            return false;
        const Token& t = tokens[i];
        const bool star = t.kind == Token::Punct && t.text == L"*";
        if (!star && t.kind != Token::Quoted && (t.kind != Token::Word || IsValueWord(t)))
            return false;
        last = &t;
        ++i;
        if (star || i >= to || tokens[i].kind != Token::Punct || tokens[i].text != L".")
        {
            end = i;
            return true;
        }
        ++i;
    }
    return false;
}

// What computes the select list item tokens[from, to) that is no plain column, in words.
CString DescribeComputed(const std::vector<Token>& tokens, size_t from, size_t to)
{
    // The tests are in order of priority, so an item that holds a subquery is described as one
    // even when a CASE or a cast wraps it.
    for (size_t i = from; i < to; ++i)
        if (IsWord(tokens[i], L"SELECT"))
            return L"a subquery";
    for (size_t i = from; i < to; ++i)
        if (IsWord(tokens[i], L"CASE"))
            return L"a CASE expression";
    // PostgreSQL's "::" arrives as two ':' punctuation tokens.
    for (size_t i = from; i < to; ++i)
        if (IsWord(tokens[i], L"CAST") || IsWord(tokens[i], L"CONVERT") ||
            (tokens[i].kind == Token::Punct && tokens[i].text == L":" && i + 1 < to &&
             tokens[i + 1].text == L":"))
            return L"a cast";
    // The first token followed by '(' names the function: upper(a) gives "the function upper".
    // CAST and CONVERT have already been caught above.
    for (size_t i = from; i + 1 < to; ++i)
        if (tokens[i].kind != Token::Punct && tokens[i + 1].kind == Token::Punct &&
            tokens[i + 1].text == L"(")
            return L"the function " + Unquoted(tokens[i]);
    // A lone value word or string literal is a literal; 1 + 2 is an expression.
    if (to == from + 1 && (IsValueWord(tokens[from]) || tokens[from].text == L"'"))
        return L"a literal";
    return L"an expression";
}

} // namespace

// Fills one item per top-level comma-separated part before FROM. For SELECT t.a AS x, *, upper(c)
// u FROM t the items are column a with alias x, a star, and a computed item described as the
// function upper with alias u. It returns false on DISTINCT, on an empty item, or when no item is
// found.
bool ReadSelectList(LPCWSTR sql, std::vector<CSelectListItem>& items)
{
    items.clear();
    std::vector<Token> tokens;
    if (!sql || !Tokenize(sql, tokens) || tokens.empty() || !IsWord(tokens[0], L"SELECT"))
        return false;
    size_t end = 1;
    // end is the top-level FROM, or the end of the tokens when there is no FROM.
    while (end < tokens.size() && !(tokens[end].depth == 0 && IsWord(tokens[end], L"FROM")))
        ++end;
    size_t from = 1;
    // After DISTINCT a row is no longer one row of the table. ALL, SQL Server's TOP n [PERCENT]
    // [WITH TIES] and MySQL's modifiers choose rows or plans, not values.
    if (from < end && IsAnyWord(tokens[from], {L"DISTINCT", L"UNIQUE", L"DISTINCTROW"}))
        return false;
    for (;;)
    {
        // TOP takes either a parenthesized expression, skipped up to its ')' at the same depth, or
        // one token; after that come an optional PERCENT and WITH TIES. SELECT TOP (5) PERCENT a
        // starts the list at a.
        if (from < end && IsWord(tokens[from], L"TOP"))
        {
            ++from;
            if (from < end && tokens[from].text == L"(")
            {
                const int depth = tokens[from].depth;
                while (++from < end && !(tokens[from].text == L")" && tokens[from].depth == depth))
                    ;
            }
            // This step passes either the single count token or the closing ')'.
            ++from;
            if (from < end && IsWord(tokens[from], L"PERCENT"))
                ++from;
            if (from + 1 < end && IsWord(tokens[from], L"WITH") &&
                IsWord(tokens[from + 1], L"TIES"))
                from += 2;
        }
        else if (from < end && IsAnyWord(tokens[from], {L"ALL", L"HIGH_PRIORITY", L"STRAIGHT_JOIN",
                                                        L"SQL_SMALL_RESULT", L"SQL_BIG_RESULT",
                                                        L"SQL_BUFFER_RESULT", L"SQL_CACHE",
                                                        L"SQL_NO_CACHE", L"SQL_CALC_FOUND_ROWS"}))
            ++from;
        else
            break;
    }
    while (from < end)
    {
        size_t to = from;
        // Only depth-0 commas split items, so f(a, b) stays one item.
        while (to < end && !(tokens[to].depth == 0 && tokens[to].kind == Token::Punct &&
                             tokens[to].text == L","))
            ++to;
        // A leading comma or two commas in a row make an empty item; a trailing comma just ends
        // the list.
        if (to == from)
            return false;
        CSelectListItem item;
        size_t nameEnd = 0;
        const Token* last = nullptr;
        if (ReadName(tokens, from, to, nameEnd, last))
        {
            size_t i = nameEnd;
            const bool star = last->kind == Token::Punct;
            // An alias: [AS] name, and then nothing.
            if (!star && i < to && IsWord(tokens[i], L"AS"))
                ++i;
            // An alias has to be the item's last token; a b c is not a column with an alias and
            // falls through to the computed branch.
            if (!star && i + 1 == to &&
                (tokens[i].kind == Token::Quoted ||
                 (tokens[i].kind == Token::Word && !IsValueWord(tokens[i]))))
            {
                item.strAlias = Unquoted(tokens[i]);
                i = to;
            }
            // The item is a plain column or a star only when the name, and any alias, used up
            // every token; for a + 1 the name stops at '+'.
            if (i == to)
            {
                item.bStar = star;
                item.bColumn = !star;
                if (!star)
                    item.strColumn = Unquoted(*last);
            }
        }
        if (!item.bStar && !item.bColumn)
        {
            // The name the result gives it, if any: [AS] name after the expression.
            size_t exprEnd = to;
            // The last token is taken as an alias when it is a name, not a value and not END
            // (which closes a CASE), and the token before it is a name, a ')' or a string literal.
            // For a + 1 AS n this gives alias n, and the AS is then dropped; for a + b the '+'
            // before b means no alias.
            if (to - from >= 2 && tokens[to - 1].kind != Token::Punct &&
                !IsValueWord(tokens[to - 1]) && !IsWord(tokens[to - 1], L"END") &&
                (tokens[to - 2].kind != Token::Punct || tokens[to - 2].text == L")" ||
                 tokens[to - 2].text == L"'"))
            {
                item.strAlias = Unquoted(tokens[to - 1]);
                exprEnd = to - 1;
                if (exprEnd - from >= 2 && IsWord(tokens[exprEnd - 1], L"AS"))
                    --exprEnd;
            }
            item.strComputed = DescribeComputed(tokens, from, exprEnd);
        }
        items.push_back(item);
        from = to + 1;
    }
    return !items.empty();
}

// dbo."My ""T""" gives the parts dbo and My "T". The name fails when it is a star, has more than
// three parts, or is followed by anything; the step of 2 skips over the dots.
bool SplitSQLName(LPCWSTR name, std::vector<CString>& parts)
{
    parts.clear();
    std::vector<Token> tokens;
    if (!name || !Tokenize(name, tokens))
        return false;
    size_t end = 0;
    const Token* last = nullptr;
    if (!ReadName(tokens, 0, tokens.size(), end, last) || last->kind == Token::Punct ||
        end != tokens.size())
        return false;
    for (size_t i = 0; i < end; i += 2)
        parts.push_back(Unquoted(tokens[i]));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Date and time text

namespace {

// Reads digits starting at p while the value read so far is below limit.
const wchar_t* ReadNumber(const wchar_t* p, int limit, int& value)
{
    // Reading stops once the value reaches limit, so not every digit is taken: with limit 12,
    // "123" gives 1, then 12, and leaves "3" for the caller to reject. One digit past the limit
    // can still be read, so range checks are left to the callers.
    value = 0;
    if (!IsDigit(*p))
        return nullptr;
    value = *p++ - L'0';
    while (IsDigit(*p) && value < limit)
        value = value * 10 + (*p++ - L'0');
    return p;
}

// "hh:mm[:ss[.fffffffff]]"; returns the position after the time or null.
const wchar_t* ParseTimePart(const wchar_t* p, int& hour, int& minute, int& second, long& nanos)
{
    // The fraction is scaled to nanoseconds: ".5" gives 500000000. Tenth and later digits are read
    // but ignored.
    hour = minute = second = 0;
    nanos = 0;
    p = ReadNumber(p, 24, hour);
    if (!p || *p != L':')
        return nullptr;
    p = ReadNumber(p + 1, 60, minute);
    if (!p)
        return nullptr;
    if (*p == L':')
    {
        p = ReadNumber(p + 1, 60, second);
        if (!p)
            return nullptr;
        if (*p == L'.')
        {
            ++p;
            if (!IsDigit(*p))
                return nullptr;
            int digits = 0;
            while (IsDigit(*p))
            {
                if (digits < 9)
                {
                    nanos = nanos * 10 + (*p - L'0');
                    ++digits;
                }
                ++p; // digits beyond nanoseconds are dropped
            }
            for (; digits < 9; ++digits)
                nanos *= 10;
        }
    }
    // ReadNumber can return values past its limit (with limit 24, "25" gives 25), so the range is
    // enforced here.
    if (hour > 23 || minute > 59 || second > 59)
        return nullptr;
    return p;
}

struct DateTimeParts
{
    // The zone sign is carried on both zoneHour and zoneMinute.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    long nanos = 0;
    int zoneHour = 0, zoneMinute = 0;
};

// Accepts a time alone, or a date whose two separators are the same '/', '-' or '.'. The date may
// be followed by a time after 'T' or blanks, then by a zone (only when allowZone is set) and by
// BC. The first and third numbers may carry a sign, so years before 1 can be read.
bool ParseDateTimeText(const wchar_t* text, DateTimeParts& out, bool allowZone,
                       bool allowZeroParts = false)
{
    if (!text)
        return false;
    const wchar_t* p = text;
    while (*p == L' ')
        ++p;
    const wchar_t* start = p;

    int sign1 = 1;
    if (*p == L'+' || *p == L'-')
        sign1 = *p++ == L'-' ? -1 : 1;
    int first = 0;
    p = ReadNumber(p, 10000, first);
    if (!p)
        return false;
    DateTimeParts r;
    // With no date separator after the first number, the text is read again from its start as a
    // time alone; a sign in front of the time then fails, because ReadNumber needs a digit.
    if (*p != L'/' && *p != L'-' && *p != L'.')
    {
        // A time alone.
        p = ParseTimePart(start, r.hour, r.minute, r.second, r.nanos);
        if (!p)
            return false;
        while (*p == L' ')
            ++p;
        if (*p)
            return false;
        out = r;
        return true;
    }
    const wchar_t sep = *p++;
    int month = 0;
    p = ReadNumber(p, 12, month);
    if (!p || *p != sep)
        return false;
    ++p;
    int sign3 = 1;
    if (*p == L'+' || *p == L'-')
        sign3 = *p++ == L'-' ? -1 : 1;
    int third = 0;
    p = ReadNumber(p, 10000, third);
    if (!p)
        return false;
    int year = first * sign1, day = third * sign3;
    // A first number from 1 to 31 paired with a third outside that range is read as day-first
    // order, so the two are swapped.
    if ((day < 1 || day > 31) && year >= 1 && year <= 31)
        std::swap(year, day);
    // A month above 12 next to a day from 1 to 12 is read as month-day order and swapped.
    if (month > 12 && day >= 1 && day <= 12)
        std::swap(month, day);
    r.year = year;
    r.month = month;
    r.day = day;

    if (*p == L'T' || *p == L' ')
    {
        const wchar_t* q = p;
        if (*q == L'T')
            ++q;
        else
            while (*q == L' ')
                ++q;
        // After 'T' a time has to follow; after blanks a missing time only leaves the blanks to
        // the trailing check.
        if (IsDigit(*q))
        {
            p = ParseTimePart(q, r.hour, r.minute, r.second, r.nanos);
            if (!p)
                return false;
            // A zone is read only after at least one blank, with or without a sign, as hours, then
            // ':' and minutes; its range is checked after parsing.
            if (allowZone && *p == L' ')
            {
                const wchar_t* z = p;
                while (*z == L' ')
                    ++z;
                if (*z == L'+' || *z == L'-' || IsDigit(*z))
                {
                    int zsign = 1;
                    if (*z == L'+' || *z == L'-')
                        zsign = *z++ == L'-' ? -1 : 1;
                    int zh = 0, zm = 0;
                    z = ReadNumber(z, 23, zh);
                    if (!z || *z != L':')
                        return false;
                    z = ReadNumber(z + 1, 59, zm);
                    if (!z)
                        return false;
                    r.zoneHour = zsign * zh;
                    r.zoneMinute = zsign * zm;
                    p = z;
                }
            }
        }
        else if (*p == L'T')
        {
            return false;
        }
    }
    while (*p == L' ')
        ++p;
    // A year BC as the dates of years before 1 are shown ("0044/03/15 BC"): a negative year.
    if ((p[0] == L'B' || p[0] == L'b') && (p[1] == L'C' || p[1] == L'c') && r.year >= 1)
    {
        r.year = -r.year;
        p += 2;
        while (*p == L' ')
            ++p;
    }
    // Any other text left over makes the value unreadable.
    if (*p)
        return false;
    // allowZeroParts lets a month or day of 0 through, while values above 12 or 31 are refused
    // either way.
    const int lowest = allowZeroParts ? 0 : 1;
    if (r.month < lowest || r.month > 12 || r.day < lowest || r.day > 31)
        return false;
    if (r.zoneHour < -23 || r.zoneHour > 23 || r.zoneMinute < -59 || r.zoneMinute > 59)
        return false;
    out = r;
    return true;
}

} // namespace

namespace {

// The date and time fields both timestamp records share.
template <class Timestamp>
void CopyDateTimeParts(const DateTimeParts& r, Timestamp& ts)
{
    // A negative year keeps its sign in the signed year field; fraction is in nanoseconds, as ODBC
    // timestamps expect.
    ts.year = static_cast<SQLSMALLINT>(r.year);
    ts.month = static_cast<SQLUSMALLINT>(r.month);
    ts.day = static_cast<SQLUSMALLINT>(r.day);
    ts.hour = static_cast<SQLUSMALLINT>(r.hour);
    ts.minute = static_cast<SQLUSMALLINT>(r.minute);
    ts.second = static_cast<SQLUSMALLINT>(r.second);
    ts.fraction = static_cast<SQLUINTEGER>(r.nanos);
}

} // namespace

bool ParseDateText(LPCWSTR text, TIMESTAMP_STRUCT& ts, bool bZeroParts)
{
    // The record is zeroed first, so a failed parse leaves it all zero; zones are not allowed
    // here, so a time followed by a zone fails.
    ts = TIMESTAMP_STRUCT{};
    DateTimeParts r;
    if (!ParseDateTimeText(text, r, false, bZeroParts))
        return false;
    CopyDateTimeParts(r, ts);
    return true;
}

bool ParseTimestampText(LPCWSTR text, SQL_SS_TIMESTAMPOFFSET_STRUCT& ts)
{
    // Unlike ParseDateText, a month or day of 0 is refused here.
    ts = SQL_SS_TIMESTAMPOFFSET_STRUCT{};
    DateTimeParts r;
    if (!ParseDateTimeText(text, r, true))
        return false;
    CopyDateTimeParts(r, ts);
    ts.timezone_hour = static_cast<SQLSMALLINT>(r.zoneHour);
    ts.timezone_minute = static_cast<SQLSMALLINT>(r.zoneMinute);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Numbers fetched as text

namespace {

// Exponents beyond this are no number a database column holds; refusing them keeps a hostile
// "1e999999999" from growing into a text of a billion zeros.
const int kMaxExponent = 400;

// Rewrites a number as a sign, digits and at most one '.', with the exponent moved into the digits
// and the fraction padded to scale. For "1.5E3" with scale 2: s is "1.5"; three shifts give "15.",
// "150." and "1500."; padding then gives "1500.00". For "-5e-2" with scale 0, the text becomes
// "-5.", then "-.5", then "-.05", and finally "-0.05".
bool Normalize(const std::wstring& in, int scale, bool bFloating, std::wstring& s)
{
    s.clear();
    size_t point = std::wstring::npos;
    bool digits = false;
    int exponent = 0;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const wchar_t c = in[i];
        if (c == L'+' || c == L'-')
        {
            // A sign is allowed only as the very first character.
            if (i != 0)
                return false;
            s += c;
        }
        else if (IsDigit(c))
        {
            s += c;
            digits = true;
        }
        else if (c == L'.' || c == L',')
        {
            if (point != std::wstring::npos)
                return false;
            point = s.size();
            s += L'.';
        }
        else if (c == L'e' || c == L'E')
        {
            bool sign = false, negative = false;
            // Everything after 'e' must be exponent digits with at most one sign; the limit is
            // tested after each digit, so the value cannot overflow.
            for (size_t j = i + 1; j < in.size(); ++j)
            {
                const wchar_t e = in[j];
                if (e == L'+' || e == L'-')
                {
                    if (sign)
                        return false;
                    sign = true;
                    negative = e == L'-';
                }
                else if (IsDigit(e))
                {
                    exponent = exponent * 10 + (e - L'0');
                    if (exponent > kMaxExponent)
                        return false;
                }
                else
                {
                    return false;
                }
            }
            if (negative)
                exponent = -exponent;
            break;
        }
        else
        {
            return false;
        }
    }
    // Text with no digits, such as "." or "-", is not a number.
    if (!digits)
        return false;

    if (exponent < 0)
    {
        if (point == std::wstring::npos)
        {
            point = s.size();
            s += L'.';
        }
        for (int n = exponent; n < 0; ++n)
        {
            // When no digit is left to the left of the point, a zero is inserted right after it,
            // so the digits move one place to the right.
            if (point > 0 && IsDigit(s[point - 1]))
            {
                std::swap(s[point - 1], s[point]);
                --point;
            }
            else
            {
                s.insert(point + 1, 1, L'0');
            }
        }
    }
    else if (exponent > 0)
    {
        if (point == std::wstring::npos)
        {
            s.append(static_cast<size_t>(exponent), L'0');
        }
        else
        {
            for (int n = 0; n < exponent; ++n)
            {
                if (point + 1 < s.size())
                {
                    std::swap(s[point], s[point + 1]);
                    ++point;
                }
                else
                {
                    s.insert(point, 1, L'0');
                    ++point;
                }
            }
        }
    }
    // Without scale a trailing point is dropped: "12." gives "12".
    if (point != std::wstring::npos && point + 1 == s.size() && scale < 1)
    {
        s.erase(point);
        point = std::wstring::npos;
    }
    // A point with no digit before it gets a leading zero: ".5" gives "0.5".
    if (point != std::wstring::npos && (point == 0 || !IsDigit(s[point - 1])))
    {
        s.insert(point, 1, L'0');
        ++point;
    }
    // A floating value whose plain form runs beyond 38 digits (1e308, 5e-324) keeps the
    // exponent: products read long plain literals as DECIMAL and cut them to their precision
    // (MySQL to 65 digits: 1e308 becomes 1e65, 5e-324 becomes 0).
    if (bFloating && exponent != 0 &&
        std::count_if(s.begin(), s.end(), [](wchar_t c) { return IsDigit(c); }) > 38)
    {
        s = in;
        std::replace(s.begin(), s.end(), L',', L'.');
        return true;
    }
    // Padding only adds zeros, so a fraction longer than scale is kept whole.
    if (scale > 0)
    {
        if (point == std::wstring::npos)
        {
            s += L'.';
            s.append(static_cast<size_t>(scale), L'0');
        }
        else
        {
            const size_t have = s.size() - point - 1;
            if (have < static_cast<size_t>(scale))
                s.append(static_cast<size_t>(scale) - have, L'0');
        }
    }
    return true;
}

} // namespace

bool NormalizeNumberText(LPCWSTR text, int scale, CString& out, bool bFloating)
{
    std::wstring s;
    if (!text || !Normalize(text, scale, bFloating, s))
        return false;
    out = s.c_str();
    return true;
}

bool NormalizeNumberTextA(LPCSTR text, int scale, CStringA& out, bool bFloating)
{
    if (!text)
        return false;
    std::wstring in;
    // Each byte is widened unchanged, so any non-ASCII byte is an unknown character that Normalize
    // refuses.
    for (const char* p = text; *p; ++p)
        in += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    std::wstring s;
    if (!Normalize(in, scale, bFloating, s))
        return false;
    std::string narrow(s.begin(), s.end()); // only ASCII survives Normalize
    out = narrow.c_str();
    return true;
}

bool IsNegativeZeroText(LPCWSTR text)
{
    // Only '0' and '.' may follow the '-', up to an optional exponent that is not examined:
    // "-0.00" and "-0e5" give true, "-0.1" and "-." give false.
    if (!text || text[0] != L'-')
        return false;
    bool bDigit = false;
    for (const wchar_t* p = text + 1; *p; ++p)
    {
        if (*p == L'e' || *p == L'E')
            return bDigit;
        if (*p == L'0')
            bDigit = true;
        else if (*p != L'.')
            return false;
    }
    return bDigit;
}

namespace {

bool IsNumberBlank(wchar_t c, bool bSpacesOnly)
{
    // With bSpacesOnly set, only ' ' counts as a blank.
    return c == L' ' || (!bSpacesOnly && (c == L'\t' || c == L'\r' || c == L'\n'));
}

} // namespace

// Accepts optional blanks, an optional sign, digits with an optional fraction (with at least one
// digit overall, so ".5" and "5." pass but "." fails), an optional exponent that has digits, then
// optional blanks. "  -1.5e3 " sets pTrimmed to "-1.5e3"; pTrimmed is left untouched when the text
// is not a number.
bool IsNumberText(LPCWSTR text, CString* pTrimmed, bool bSpacesOnly)
{
    if (text == nullptr)
        return false;
    const wchar_t* p = text;
    while (IsNumberBlank(*p, bSpacesOnly))
        ++p;
    const wchar_t* start = p;
    if (*p == L'+' || *p == L'-')
        ++p;
    int nDigits = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p)
        ++nDigits;
    if (*p == L'.')
        for (++p; *p >= L'0' && *p <= L'9'; ++p)
            ++nDigits;
    if (nDigits == 0)
        return false;
    if (*p == L'e' || *p == L'E')
    {
        ++p;
        if (*p == L'+' || *p == L'-')
            ++p;
        if (*p < L'0' || *p > L'9')
            return false;
        while (*p >= L'0' && *p <= L'9')
            ++p;
    }
    const wchar_t* end = p;
    while (IsNumberBlank(*p, bSpacesOnly))
        ++p;
    if (*p != 0)
        return false;
    if (pTrimmed)
        *pTrimmed = CString(start, static_cast<int>(end - start));
    return true;
}
