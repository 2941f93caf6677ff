// Quoting of object names and text for SQL statements.
#include "dbaccess/sql_names.h"

#include "dbaccess/catalog.h"

#include <vector>

namespace {

// The general list, compared only through CompareNoCaseAscii, so its mix of upper- and lower-case
// entries matches names of any case in A to Z. GetSQLReservedWords hands this text out as it
// stands, so entries must stay joined by "," with no blanks, and SplitOnce relies on that same
// format.
const wchar_t kReservedWords[] =
    L"ABSOLUTE,ACTION,ADA,ADD,ALL,ALLOCATE,ALTER,AND,ANY,ARE,AS,ASC,ASSERTION,AT,"
    L"AUTHORIZATION,AVG,BEGIN,BETWEEN,BIT,BIT_LENGTH,BOTH,BY,CASCADE,CASCADED,CASE,CAST,"
    L"CATALOG,CHAR,CHAR_LENGTH,CHARACTER,CHARACTER_LENGTH,CHECK,CLOSE,COALESCE,COLLATE,"
    L"COLLATION,COLUMN,COMMIT,CONNECT,CONNECTION,CONSTRAINT,CONSTRAINTS,CONTINUE,CONVERT,"
    L"CORRESPONDING,COUNT,CREATE,CROSS,CURRENT,CURRENT_DATE,CURRENT_TIME,CURRENT_TIMESTAMP,"
    L"CURRENT_USER,CURSOR,DATE,DAY,DEALLOCATE,DEC,DECIMAL,DECLARE,DEFAULT,DEFERRABLE,DEFERRED,"
    L"DELETE,DESC,DESCRIBE,DESCRIPTOR,DIAGNOSTICS,DISCONNECT,DISTINCT,DOMAIN,DOUBLE,DROP,ELSE,"
    L"END,END-EXEC,ESCAPE,EXCEPT,EXCEPTION,EXEC,EXECUTE,EXISTS,EXTERNAL,EXTRACT,FALSE,FETCH,"
    L"FIRST,FLOAT,FOR,FOREIGN,FORTRAN,FOUND,FROM,FULL,GET,GLOBAL,GO,GOTO,GRANT,GROUP,HAVING,"
    L"HOUR,IDENTITY,IMMEDIATE,IN,INCLUDE,INDEX,INDICATOR,INITIALLY,INNER,INPUT,INSENSITIVE,"
    L"INSERT,INT,INTEGER,INTERSECT,INTERVAL,INTO,IS,ISOLATION,JOIN,KEY,LANGUAGE,LAST,LEADING,"
    L"LEFT,LEVEL,LIKE,LOCAL,LOWER,MATCH,MAX,MIN,MINUTE,MODULE,MONTH,NAMES,NATIONAL,NATURAL,"
    L"NCHAR,NEXT,NO,NONE,NOT,NULL,NULLIF,NUMERIC,OCTET_LENGTH,OF,ON,ONLY,OPEN,OPTION,OR,ORDER,"
    L"OUTER,OUTPUT,OVERLAPS,PAD,PARTIAL,PASCAL,PLI,POSITION,PRECISION,PREPARE,PRESERVE,"
    L"PRIMARY,PRIOR,PRIVILEGES,PROCEDURE,PUBLIC,READ,REAL,REFERENCES,RELATIVE,RESTRICT,REVOKE,"
    L"RIGHT,ROLLBACK,ROWS,SCHEMA,SCROLL,SECOND,SECTION,SELECT,SESSION,SESSION_USER,SET,SIZE,"
    L"SMALLINT,SOME,SPACE,SQL,SQLCA,SQLCODE,SQLERROR,SQLSTATE,SQLWARNING,SUBSTRING,SUM,"
    L"SYSTEM_USER,TABLE,TEMPORARY,THEN,TIME,TIMESTAMP,TIMEZONE_HOUR,TIMEZONE_MINUTE,TO,"
    L"TRAILING,TRANSACTION,TRANSLATE,TRANSLATION,TRIM,TRUE,UNION,UNIQUE,UNKNOWN,UPDATE,UPPER,"
    L"USAGE,USER,USING,VALUE,VALUES,VARCHAR,VARYING,VIEW,WHEN,WHENEVER,WHERE,WITH,WORK,WRITE,"
    L"YEAR,ZONE,references,column,modify,replace,number,sysdate,date,varchar2,raw,long,text,"
    L"ntext,datetime,datetimeoffset,uniqueidentifier,guid,short,currency,yesno,byte,binary,"
    L"money,nvarchar,tinyint,memo,bigint,if,return,function,type,record,package,trigger,"
    L"instead,after,try,catch,truncate";

// The words PostgreSQL's grammar takes for no table or column name unless quoted (its fully
// reserved words and those that may only name functions and types): "limit", "offset" and
// "window" are common column names that the list above does not hold.
const wchar_t kPostgreSQLReservedWords[] =
    L"ALL,ANALYSE,ANALYZE,AND,ANY,ARRAY,AS,ASC,ASYMMETRIC,AUTHORIZATION,BINARY,BOTH,CASE,CAST,"
    L"CHECK,COLLATE,COLLATION,COLUMN,CONCURRENTLY,CONSTRAINT,CREATE,CROSS,CURRENT_CATALOG,"
    L"CURRENT_DATE,CURRENT_ROLE,CURRENT_SCHEMA,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_USER,"
    L"DEFAULT,DEFERRABLE,DESC,DISTINCT,DO,ELSE,END,EXCEPT,FALSE,FETCH,FOR,FOREIGN,FREEZE,FROM,"
    L"FULL,GRANT,GROUP,HAVING,ILIKE,IN,INITIALLY,INNER,INTERSECT,INTO,IS,ISNULL,JOIN,LATERAL,"
    L"LEADING,LEFT,LIKE,LIMIT,LOCALTIME,LOCALTIMESTAMP,NATURAL,NOT,NOTNULL,NULL,OFFSET,ON,ONLY,"
    L"OR,ORDER,OUTER,OVERLAPS,PLACING,PRIMARY,REFERENCES,RETURNING,RIGHT,SELECT,SESSION_USER,"
    L"SIMILAR,SOME,SYMMETRIC,SYSTEM_USER,TABLE,TABLESAMPLE,THEN,TO,TRAILING,TRUE,UNION,UNIQUE,"
    L"USER,USING,VARIADIC,VERBOSE,WHEN,WHERE,WINDOW,WITH";

// The words MariaDB reads as its own where a column or table name stands (its reserved words,
// and those that name a value there: CURRENT_DATE, TRUE, UTC_TIME), with DATABASE, SCHEMA and
// WINDOW, which MySQL and older servers reserve: "limit", "range" and "keys" are column names
// the general list does not hold.
const wchar_t kMariaDBReservedWords[] =
    L"ACCESSIBLE,ADD,ALL,ALTER,ANALYZE,AND,AS,ASC,ASENSITIVE,BEFORE,BETWEEN,BIGINT,BINARY,BLOB,"
    L"BOTH,BY,CALL,CASCADE,CASE,CHANGE,CHAR,CHARACTER,CHECK,COLLATE,COLUMN,CONDITION,CONSTRAINT,"
    L"CONTINUE,CONVERT,CREATE,CROSS,CURRENT_DATE,CURRENT_ROLE,CURRENT_TIME,CURRENT_TIMESTAMP,"
    L"CURRENT_USER,CURSOR,DATABASE,DATABASES,DAY_HOUR,DAY_MICROSECOND,DAY_MINUTE,DAY_SECOND,DEC,"
    L"DECIMAL,DECLARE,DEFAULT,DELAYED,DELETE,DELETE_DOMAIN_ID,DESC,DESCRIBE,DETERMINISTIC,DISTINCT,"
    L"DISTINCTROW,DIV,DOUBLE,DO_DOMAIN_IDS,DROP,DUAL,EACH,ELSE,ELSEIF,ENCLOSED,ESCAPED,EXCEPT,"
    L"EXISTS,EXIT,EXPLAIN,FALSE,FETCH,FLOAT,FLOAT4,FLOAT8,FOR,FORCE,FOREIGN,FROM,FULLTEXT,GRANT,"
    L"GROUP,HAVING,HIGH_PRIORITY,HOUR_MICROSECOND,HOUR_MINUTE,HOUR_SECOND,IF,IGNORE,"
    L"IGNORE_DOMAIN_IDS,IN,INDEX,INFILE,INNER,INOUT,INSENSITIVE,INSERT,INT,INT1,INT2,INT3,INT4,"
    L"INT8,INTEGER,INTERSECT,INTERVAL,INTO,IS,ITERATE,JOIN,KEY,KEYS,KILL,LEADING,LEAVE,LEFT,LIKE,"
    L"LIMIT,LINEAR,LINES,LOAD,LOCALTIME,LOCALTIMESTAMP,LOCK,LONG,LONGBLOB,LONGTEXT,LOOP,"
    L"LOW_PRIORITY,MASTER_DEMOTE_TO_REPLICA,MASTER_DEMOTE_TO_SLAVE,MASTER_SSL_VERIFY_SERVER_CERT,"
    L"MATCH,MAXVALUE,MEDIUMBLOB,MEDIUMINT,MEDIUMTEXT,MIDDLEINT,MINUTE_MICROSECOND,MINUTE_SECOND,"
    L"MOD,MODIFIES,NATURAL,NOT,NO_WRITE_TO_BINLOG,NULL,NUMERIC,OFFSET,ON,OPTIMIZE,OPTIONALLY,OR,"
    L"ORDER,OUT,OUTER,OUTFILE,OVER,PAGE_CHECKSUM,PARSE_VCOL_EXPR,PARTITION,PORTION,PRECISION,"
    L"PRIMARY,PROCEDURE,PURGE,RANGE,READ,READS,READ_WRITE,REAL,RECURSIVE,REFERENCES,REF_SYSTEM_ID,"
    L"REGEXP,RELEASE,RENAME,REPEAT,REPLACE,REQUIRE,RESIGNAL,RESTRICT,RETURN,RETURNING,REVOKE,RIGHT,"
    L"RLIKE,ROWS,ROW_NUMBER,SCHEMA,SCHEMAS,SECOND_MICROSECOND,SELECT,SENSITIVE,SEPARATOR,SET,SHOW,"
    L"SIGNAL,SMALLINT,SPATIAL,SPECIFIC,SQL,SQLEXCEPTION,SQLSTATE,SQLWARNING,SQL_BIG_RESULT,"
    L"SQL_BUFFER_RESULT,SQL_CACHE,SQL_CALC_FOUND_ROWS,SQL_NO_CACHE,SQL_SMALL_RESULT,SSL,STARTING,"
    L"STATS_AUTO_RECALC,STATS_PERSISTENT,STATS_SAMPLE_PAGES,STRAIGHT_JOIN,TABLE,TERMINATED,THEN,"
    L"TINYBLOB,TINYINT,TINYTEXT,TO,TRAILING,TRIGGER,TRUE,UNDO,UNION,UNIQUE,UNLOCK,UNSIGNED,UPDATE,"
    L"USAGE,USE,USING,UTC_DATE,UTC_TIME,UTC_TIMESTAMP,VALUES,VARBINARY,VARCHAR,VARCHARACTER,"
    L"VARYING,WHEN,WHERE,WHILE,WINDOW,WITH,WRITE,XOR,YEAR_MONTH,ZEROFILL";

// Every keyword of SQLite. It takes many of them as names where they cannot be read otherwise,
// but not all ("notnull", "limit", "returning", "autoincrement"), and not in every place; a
// quoted name is always a name.
const wchar_t kSQLiteKeywords[] =
    L"ABORT,ACTION,ADD,AFTER,ALL,ALTER,ALWAYS,ANALYZE,AND,AS,ASC,ATTACH,AUTOINCREMENT,BEFORE,BEGIN,"
    L"BETWEEN,BY,CASCADE,CASE,CAST,CHECK,COLLATE,COLUMN,COMMIT,CONFLICT,CONSTRAINT,CREATE,CROSS,"
    L"CURRENT,CURRENT_DATE,CURRENT_TIME,CURRENT_TIMESTAMP,DATABASE,DEFAULT,DEFERRABLE,DEFERRED,"
    L"DELETE,DESC,DETACH,DISTINCT,DO,DROP,EACH,ELSE,END,ESCAPE,EXCEPT,EXCLUDE,EXCLUSIVE,EXISTS,"
    L"EXPLAIN,FAIL,FILTER,FIRST,FOLLOWING,FOR,FOREIGN,FROM,FULL,GENERATED,GLOB,GROUP,GROUPS,HAVING,"
    L"IF,IGNORE,IMMEDIATE,IN,INDEX,INDEXED,INITIALLY,INNER,INSERT,INSTEAD,INTERSECT,INTO,IS,ISNULL,"
    L"JOIN,KEY,LAST,LEFT,LIKE,LIMIT,MATCH,MATERIALIZED,NATURAL,NO,NOT,NOTHING,NOTNULL,NULL,NULLS,"
    L"OF,OFFSET,ON,OR,ORDER,OTHERS,OUTER,OVER,PARTITION,PLAN,PRAGMA,PRECEDING,PRIMARY,QUERY,RAISE,"
    L"RANGE,RECURSIVE,REFERENCES,REGEXP,REINDEX,RELEASE,RENAME,REPLACE,RESTRICT,RETURNING,RIGHT,"
    L"ROLLBACK,ROW,ROWS,SAVEPOINT,SELECT,SET,TABLE,TEMP,TEMPORARY,THEN,TIES,TO,TRANSACTION,TRIGGER,"
    L"UNBOUNDED,UNION,UNIQUE,UPDATE,USING,VACUUM,VALUES,VIEW,VIRTUAL,WHEN,WHERE,WINDOW,WITH,"
    L"WITHOUT";

// Each list split once, on first use; database code runs on one thread at a time.
std::vector<CString> g_reservedWords;
std::vector<CString> g_postgreSQLReservedWords;
std::vector<CString> g_mariaDBReservedWords;
std::vector<CString> g_sqliteKeywords;

// Only a to z are folded, so letters outside ASCII compare by their code and the result does not
// depend on the locale.
wchar_t FoldAscii(wchar_t ch)
{
    return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - L'a' + L'A') : ch;
}

// Both strings are walked together, and the terminator is tested only after the difference test,
// so a prefix sorts first: "AB" against "abc" differs at the third character (0 against 'C') and
// gives -1. The result is -1, 0 or 1, never a character difference.
int CompareNoCaseAscii(LPCWSTR a, LPCWSTR b)
{
    for (;; ++a, ++b)
    {
        wchar_t ca = FoldAscii(*a), cb = FoldAscii(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

// iswalpha and iswdigit follow the current C locale, so whether a letter outside ASCII passes
// depends on that locale; a leading digit passes here and is caught separately in NeedsQuotes.
bool IsIdentifierText(LPCWSTR pszName)
{
    for (LPCWSTR p = pszName; *p; ++p)
    {
        wchar_t ch = *p;
        if (!(iswalpha(ch) || iswdigit(ch) || ch == L'_'))
            return false;
    }
    return true;
}

// The words of a list joined by ",", split into words on first use.
const std::vector<CString>& SplitOnce(std::vector<CString>& words, LPCWSTR list)
{
    if (!words.empty())
        return words;
    for (LPCWSTR p = list;;)
    {
        LPCWSTR pComma = wcschr(p, L',');
        if (!pComma)
        {
            words.emplace_back(p);
            break;
        }
        words.emplace_back(p, static_cast<int>(pComma - p));
        p = pComma + 1;
    }
    return words;
}

// Each caller passes its own cache vector together with the list that fills it, which keeps every
// list split only once; the lookup itself is a linear scan with ASCII case folding.
bool IsListedWord(std::vector<CString>& words, LPCWSTR list, LPCWSTR pszName)
{
    for (const CString& word : SplitOnce(words, list))
        if (CompareNoCaseAscii(pszName, word) == 0)
            return true;
    return false;
}

// Doubles every occurrence of ch.
CString DoubleChar(LPCWSTR pszText, wchar_t ch)
{
    CString s;
    for (LPCWSTR p = pszText; *p; ++p)
    {
        s += *p;
        if (*p == ch)
            s += ch;
    }
    return s;
}

} // namespace

LPCWSTR GetSQLReservedWords()
{
    return kReservedWords;
}

bool IsPostgreSQLReservedWord(LPCWSTR pszName)
{
    return IsListedWord(g_postgreSQLReservedWords, kPostgreSQLReservedWords, pszName);
}

bool IsMariaDBReservedWord(LPCWSTR pszName)
{
    return IsListedWord(g_mariaDBReservedWords, kMariaDBReservedWords, pszName);
}

bool IsSQLiteKeyword(LPCWSTR pszName)
{
    return IsListedWord(g_sqliteKeywords, kSQLiteKeywords, pszName);
}

// A new quoter is built for each call, so the driver's type names and identifier case are fetched
// again for every name that gets past the reserved-word checks; for many names, keep one
// CSQLNameQuoter instead.
bool NeedsSQLQuotes(LPCWSTR pszName, CRDatabase* pDatabase)
{
    return CSQLNameQuoter(pDatabase).NeedsQuotes(pszName);
}

bool CSQLNameQuoter::NeedsQuotes(LPCWSTR pszName)
{
    // A null name is handled exactly as an empty one.
    if (!pszName)
        pszName = L"";
    // A leading ASCII digit ("1st") forces quotes even though IsIdentifierText accepts digits
    // anywhere.
    if (pszName[0] >= L'0' && pszName[0] <= L'9')
        return true;
    if (!IsIdentifierText(pszName))
        return true;
    // The general list applies to every product, and also when there is no connection at all.
    if (IsListedWord(g_reservedWords, kReservedWords, pszName))
        return true;
    if (!m_pDatabase)
        return false;
    // The product's own words, which the general list leaves out.
    if (m_pDatabase->IsSQLite())
    {
        if (IsSQLiteKeyword(pszName))
            return true;
    }
    else if (m_pDatabase->GetDBMSKind() == DBMS_POSTGRESQL)
    {
        if (IsPostgreSQLReservedWord(pszName))
            return true;
    }
    else if (m_pDatabase->GetDBMSKind() == DBMS_MYSQL && IsMariaDBReservedWord(pszName))
        return true;

    // The driver's type names and identifier case are read together on the first name that reaches
    // this point; m_bRead is set only after both reads, so later names use the kept answers.
    if (!m_bRead)
    {
        CRTypes types(m_pDatabase);
        CRTypes::CTypeInfo info;
        // A name equal to any type name the driver lists is quoted, so that a column named after a
        // type is not read as that type.
        while (types.Fetch(&info))
            m_typeNames.emplace_back(info.szTypeName);
        // When the driver does not report its identifier case, m_bCaseKnown stays false and the
        // case rule below is skipped.
        m_bCaseKnown = m_pDatabase->GetInfoWord(SQL_IDENTIFIER_CASE, m_nCase);
        m_bRead = true;
    }
    for (const CString& type : m_typeNames)
        if (CompareNoCaseAscii(pszName, type) == 0)
            return true;

    if (!m_bCaseKnown)
        return false;
    // SQL_IC_UPPER means the server folds unquoted names to upper case, so any lower-case letter
    // would be changed: on such a server "Orders" needs quotes, while "ORDERS" does not.
    // SQL_IC_LOWER is the mirror case. Any other case setting adds no rule.
    for (LPCWSTR p = pszName; *p; ++p)
    {
        if (m_nCase == SQL_IC_UPPER && iswlower(*p))
            return true;
        if (m_nCase == SQL_IC_LOWER && iswupper(*p))
            return true;
    }
    return false;
}

CString CSQLNameQuoter::QuoteIfNeeded(LPCWSTR pszName)
{
    // The cached NeedsQuotes decides whether to quote; the quoting itself is the free QuoteSQLName
    // for this quoter's connection.
    if (NeedsQuotes(pszName))
        return QuoteSQLName(pszName, m_pDatabase);
    return CString(pszName ? pszName : L"");
}

// Quotes are chosen by product kind: backticks for DBMS_MYSQL; for DBMS_OTHER, the driver's own
// one-character quote when it is neither '"' nor a blank; brackets for Access and SQL Server kinds
// only when the name holds '"'; otherwise double quotes. For example, a"b gives [a"b] on SQL
// Server and "a""b" elsewhere.
CString QuoteSQLName(LPCWSTR pszName, CRDatabase* pDatabase)
{
    if (!pszName)
        pszName = L"";
    // Without a connection the kind is DBMS_OTHER, and the driver query below is skipped, so
    // double quotes are used.
    UINT nKind = pDatabase ? pDatabase->GetDBMSKind() : DBMS_OTHER;
    if (nKind == DBMS_MYSQL)
        return L"`" + DoubleChar(pszName, L'`') + L"`";
    // A product we do not know quotes as its driver says: a server that reads "..." as a string
    // (MySQL-like servers in their default mode) would otherwise compare with a constant.
    CString strQuote;
    // A blank is what ODBC reports for this setting when the driver does not support quoted
    // identifiers, and '"' is already handled by the default below, so only another single
    // character is used here.
    if (nKind == DBMS_OTHER && pDatabase && pDatabase->IsOpen() &&
        pDatabase->GetInfoString(SQL_IDENTIFIER_QUOTE_CHAR, strQuote) &&
        strQuote.GetLength() == 1 && strQuote[0] != L'"' && strQuote[0] != L' ')
    {
        const wchar_t ch = strQuote[0];
        return strQuote + DoubleChar(pszName, ch) + strQuote;
    }
    // Brackets only where the product takes them; elsewhere a double quote is doubled.
    bool bBrackets = nKind == DBMS_ACCESS || nKind == DBMS_SQLSERVER || nKind == DBMS_MSSQL;
    // Inside brackets only ']' has to be doubled: a]"b becomes [a]]"b].
    if (bBrackets && wcschr(pszName, L'"'))
        return L"[" + DoubleChar(pszName, L']') + L"]";
    return L"\"" + DoubleChar(pszName, L'"') + L"\"";
}

CString QuoteSQLNameIfNeeded(LPCWSTR pszName, CRDatabase* pDatabase)
{
    // The same decision as CSQLNameQuoter::QuoteIfNeeded, but through a quoter built for this call
    // only.
    if (NeedsSQLQuotes(pszName, pDatabase))
        return QuoteSQLName(pszName, pDatabase);
    return CString(pszName ? pszName : L"");
}

CString FormatObjectName(const CStringPair& name, CRDatabase* pDatabase, bool bWithSchema)
{
    // The quoter lives only for this call, so the plain-name question and the driver's type names
    // are asked anew each time.
    return CSQLNameQuoter(pDatabase).FormatObjectName(name, bWithSchema);
}

namespace {

// PostgreSQL, MySQL-like servers and SQLite report an object's name without qualifiers: a dot in
// it is part of the name ("main.t" on SQLite is a table of its own, not the table t).
bool HasPlainObjectNames(CRDatabase* pDatabase)
{
    // A null connection gives false, so the name is then split at its dots.
    if (pDatabase == nullptr)
        return false;
    const UINT nKind = pDatabase->GetDBMSKind();
    if (nKind == DBMS_POSTGRESQL || nKind == DBMS_MYSQL)
        return true;
    CString strName;
    // A product of kind DBMS_OTHER counts only when it is open and its reported product name is
    // exactly "SQLite", with case taken into account.
    return nKind == DBMS_OTHER && pDatabase->IsOpen() && pDatabase->GetDBMSName(strName) &&
           strName == L"SQLite";
}

} // namespace

// Splits the name at every dot unless the product keeps dots within names, quotes each part on its
// own, then prefixes the schema. For schema s and name "a.b c", a splitting product gives s.a."b
// c", while on one with plain names the result is s."a.b c"; this assumes no part is a type name
// or holds letters of the case the server folds.
CString CSQLNameQuoter::FormatObjectName(const CStringPair& name, bool bWithSchema)
{
    CString strResult;
    CString strRest = name.m_strSecond;
    // m_nPlainNames is computed once per quoter, so the product name is asked only once however
    // many names it formats.
    if (m_nPlainNames < 0)
        m_nPlainNames = HasPlainObjectNames(m_pDatabase) ? 1 : 0;
    const bool bWhole = m_nPlainNames == 1;
    for (;;)
    {
        CString strPart;
        // A plain-name product makes nDot -1, so the whole name becomes a single part with its
        // dots kept.
        const int nDot = bWhole ? -1 : strRest.Find(L'.');
        bool bLast = nDot < 0;
        if (bLast)
            strPart = strRest;
        else
        {
            strPart = strRest.Left(nDot);
            strRest = strRest.Mid(nDot + 1);
        }
        if (!strResult.IsEmpty())
            strResult += L".";
        strResult += QuoteIfNeeded(strPart);
        if (bLast)
            break;
    }
    if (bWithSchema && !name.m_strFirst.IsEmpty())
    {
        CString strSchema = QuoteIfNeeded(name.m_strFirst);
        // The result can be empty only if an empty name needed no quotes; the schema then stands
        // alone, without a dot.
        strResult = strResult.IsEmpty() ? strSchema : strSchema + L"." + strResult;
    }
    return strResult;
}

CString StatementObjectName(const CStringPair& name, CRDatabase* pDatabase)
{
    if (name.m_strFirst.IsEmpty() && !name.m_strSecond.IsEmpty() && pDatabase != nullptr &&
        pDatabase->IsSQLite())
        return FormatObjectName(CStringPair(L"main", name.m_strSecond), pDatabase, true);
    return FormatObjectName(name, pDatabase, true);
}

CString MakeQuotedTwoPartName(LPCWSTR pszFirst, LPCWSTR pszSecond, CRDatabase* pDatabase)
{
    CString strResult;
    // A null or empty first part leaves no leading dot; each part is checked on its own, and each
    // check builds its own quoter.
    if (pszFirst && *pszFirst)
        strResult = QuoteSQLNameIfNeeded(pszFirst, pDatabase) + L".";
    strResult += QuoteSQLNameIfNeeded(pszSecond, pDatabase);
    return strResult;
}

CString MakeObjectName(const CStringPair& name, bool bWithSchema)
{
    // Plain joined text with no quoting, for display or for use inside a text literal.
    if (bWithSchema && !name.m_strFirst.IsEmpty())
        return name.m_strFirst + L"." + name.m_strSecond;
    return name.m_strSecond;
}

CString MakeObjectNameLiteral(const CStringPair& name, bool bWithSchema)
{
    // An apostrophe in either part is doubled: schema O'Brien and name t give 'O''Brien.t'.
    return QuoteSQLString(MakeObjectName(name, bWithSchema));
}

CString ObjectNameToStringLiteral(const CStringPair& qualifiers, LPCWSTR pszName)
{
    CString strText;
    // Each empty qualifier is left out together with its dot: qualifiers ("cat", "") and name t
    // give 'cat.t'.
    if (!qualifiers.m_strFirst.IsEmpty())
        strText += qualifiers.m_strFirst + L".";
    if (!qualifiers.m_strSecond.IsEmpty())
        strText += qualifiers.m_strSecond + L".";
    strText += pszName ? pszName : L"";
    return QuoteSQLString(strText);
}

CString QuoteSQLString(LPCWSTR pszText)
{
    // A null text gives the empty literal ''.
    return L"'" + DoubleChar(pszText ? pszText : L"", L'\'') + L"'";
}

bool LessByNamePair(const CStringPair& a, const CStringPair& b)
{
    // Compares the first strings, and the second only on a tie, folding only A to Z; that gives a
    // strict weak ordering that std::sort can use.
    int n = CompareNoCaseAscii(a.m_strFirst, b.m_strFirst);
    if (n != 0)
        return n < 0;
    return CompareNoCaseAscii(a.m_strSecond, b.m_strSecond) < 0;
}
