// Quoting of names and texts, on the products' rules and for real on PostgreSQL and SQLite.
#include "conn_test_util.h"

#include <algorithm>
#include <initializer_list>

#include "dbaccess/sql_names.h"

using namespace QlConnTest;
using namespace QlTestDb;

// The reserved-word list is one comma-separated text with no blanks. It starts in upper case and
// ends in lower case, so a lookup in it cannot depend on case, as the "order", "ORDER" and "Order"
// cases below show.
TEST(Names, ReservedWordText)
{
    CString words = GetSQLReservedWords();
    EXPECT_EQ(words.Left(16), L"ABSOLUTE,ACTION,");
    EXPECT_EQ(words.Right(9), L",truncate");
    // Every comma separates two words, so 273 commas mean 274 words. Adding or dropping a word
    // changes the count.
    int commas = 0;
    for (int i = 0; i < words.GetLength(); ++i)
        commas += words[i] == L',';
    EXPECT_EQ(commas, 273) << "274 words";
    EXPECT_EQ(words.Find(L' '), -1);
}

TEST(Names, NeedsQuotesWithoutADatabase)
{
    // Without a database, quotes come from the name alone: a leading digit, a reserved word in any
    // case, or a character such as '-', ' ' or '.'. The dot in "x.y" counts as part of the name
    // here, not as a separator.
    for (LPCWSTR name : {L"1abc", L"order", L"ORDER", L"Order", L"my-table", L"a b", L"truncate",
                         L"ROWS", L"END-EXEC", L"x.y"})
        EXPECT_TRUE(NeedsSQLQuotes(name, nullptr)) << Narrow(name);
    // Mixed case alone ("Orders") needs no quotes when no product is known. The empty name needs
    // none either, and letters beyond ASCII count as letters.
    for (LPCWSTR name : {L"customers", L"Orders", L"_x1", L"", L"Gr\u00FC\u00DFe", L"orders2"})
        EXPECT_FALSE(NeedsSQLQuotes(name, nullptr)) << Narrow(name);
}

TEST(Names, NeedsQuotesByTheProductsCaseAndTypes)
{
    // The identifier case reaches the fake connection as an IdentCase= setting. In the table, "1"
    // leaves an all-upper name bare and quotes "Orders", "2" leaves an all-lower name bare, and
    // "3" and "4" leave mixed case bare.
    struct Case
    {
        LPCWSTR identCase;
        LPCWSTR name;
        bool quoted;
    } cases[] = {
        {L"1", L"Orders", true},
        {L"1", L"CUSTOMERS", false},
        {L"2", L"Orders", true},
        {L"2", L"orders", false},
        {L"4", L"Orders", false},
        {L"3", L"Orders", false},
        // A type name of the product, not a reserved word.
        {L"3", L"Clob", true},
        {L"3", L"clob2", false},
    };
    // Each case opens its own connection, because the identifier case is read from the connection
    // rather than passed to NeedsSQLQuotes.
    for (const Case& c : cases)
    {
        CRDatabase db;
        CString extra;
        extra.Format(L"IdentCase=%s;", c.identCase);
        OpenOrFail(db, FakeConnect(L"Oracle", extra));
        EXPECT_EQ(NeedsSQLQuotes(c.name, &db), c.quoted)
            << Narrow(c.name) << " case " << Narrow(c.identCase);
    }
}

TEST(Names, QuotingByProduct)
{
    // The four fake connections differ only in product name, so every difference in the results
    // comes from the product.
    CRDatabase mysql, mssql, postgres, access;
    OpenOrFail(mysql, FakeConnect(L"MySQL"));
    OpenOrFail(mssql, FakeConnect(L"Microsoft SQL Server"));
    OpenOrFail(postgres, FakeConnect(L"PostgreSQL"));
    OpenOrFail(access, FakeConnect(L"ACCESS"));

    // MySQL wraps names in backquotes and doubles a backquote inside: "a`b" becomes `a``b`.
    EXPECT_EQ(QuoteSQLName(L"a b", &mysql), L"`a b`");
    EXPECT_EQ(QuoteSQLName(L"a`b", &mysql), L"`a``b`");
    EXPECT_EQ(QuoteSQLName(L"a b", &mssql), L"\"a b\"");
    // For SQL Server, a name holding a double quote goes in brackets, so the inner quote stays
    // single. Access uses brackets as well and doubles the closing bracket: "a]\"b" gives [a]]"b].
    EXPECT_EQ(QuoteSQLName(L"a\"b", &mssql), L"[a\"b]");
    EXPECT_EQ(QuoteSQLName(L"a]\"b", &access), L"[a]]\"b]");
    // Products without brackets double the quote character instead.
    EXPECT_EQ(QuoteSQLName(L"a\"b", &postgres), L"\"a\"\"b\"");
    // With no database, double quotes are used and an inner one is doubled, as for PostgreSQL.
    EXPECT_EQ(QuoteSQLName(L"a\"b", nullptr), L"\"a\"\"b\"");

    // QuoteSQLNameIfNeeded returns the name untouched unless NeedsSQLQuotes holds. "select" is
    // reserved, so it gets the product's backquotes.
    EXPECT_EQ(QuoteSQLNameIfNeeded(L"plain", &mysql), L"plain");
    EXPECT_EQ(QuoteSQLNameIfNeeded(L"select", &mysql), L"`select`");
}

TEST(Names, ObjectNames)
{
    CRDatabase mssql;
    OpenOrFail(mssql, FakeConnect(L"Microsoft SQL Server"));
    // The table part is split at its dot, and each piece is quoted only if it needs it: "dbo.Order
    // Details" gives dbo."Order Details". Passing true puts the schema in front; passing false
    // leaves it out.
    EXPECT_EQ(FormatObjectName(CStringPair(L"dbo", L"dbo.Order Details"), &mssql, true),
              L"dbo.dbo.\"Order Details\"");
    EXPECT_EQ(FormatObjectName(CStringPair(L"dbo", L"dbo.Order Details"), &mssql, false),
              L"dbo.\"Order Details\"");
    // An empty table part with the schema asked for leaves the schema alone; without the schema it
    // leaves nothing.
    EXPECT_EQ(FormatObjectName(CStringPair(L"S", L""), nullptr, true), L"S");
    EXPECT_EQ(FormatObjectName(CStringPair(L"S", L""), nullptr, false), L"");
    // A leading dot with nothing before it is dropped: ".x" gives x.
    EXPECT_EQ(FormatObjectName(CStringPair(L"", L".x"), nullptr, true), L"x");
    EXPECT_EQ(FormatObjectName(CStringPair(L"my schema", L"t"), nullptr, true), L"\"my schema\".t");

    // MakeQuotedTwoPartName quotes each part as needed and leaves out an empty schema together
    // with its dot.
    EXPECT_EQ(MakeQuotedTwoPartName(L"s", L"order", nullptr), L"s.\"order\"");
    EXPECT_EQ(MakeQuotedTwoPartName(L"", L"t", nullptr), L"t");
    // MakeObjectName joins the parts without quoting. The schema is added only when asked for and
    // not empty.
    EXPECT_EQ(MakeObjectName(CStringPair(L"S", L"T"), true), L"S.T");
    EXPECT_EQ(MakeObjectName(CStringPair(L"S", L"T"), false), L"T");
    EXPECT_EQ(MakeObjectName(CStringPair(L"", L"T"), true), L"T");
    EXPECT_EQ(MakeObjectNameLiteral(CStringPair(L"S", L"T"), true), L"'S.T'");
    // Non-empty parts are joined with dots, and single quotes are doubled for the literal: "db",
    // "" and "O'T" give 'db.O''T'.
    EXPECT_EQ(ObjectNameToStringLiteral(CStringPair(L"db", L""), L"O'T"), L"'db.O''T'");
    EXPECT_EQ(ObjectNameToStringLiteral(CStringPair(L"a", L"b"), L"c"), L"'a.b.c'");
    EXPECT_EQ(QuoteSQLString(L"O'Neil"), L"'O''Neil'");

    std::vector<CStringPair> pairs = {{L"b", L"x"}, {L"A", L"y"}, {L"a", L"X"}, {L"B", L"a"}};
    // The expected order fits a comparison of first parts, then second parts, without regard to
    // case. The a/A pair sorts by "X" before "y", and the b/B pair by "a" before "x".
    std::sort(pairs.begin(), pairs.end(), LessByNamePair);
    EXPECT_EQ(pairs[0].m_strSecond, L"X");
    EXPECT_EQ(pairs[1].m_strSecond, L"y");
    EXPECT_EQ(pairs[2].m_strSecond, L"a");
    EXPECT_EQ(pairs[3].m_strSecond, L"x");
}

namespace {

// Creates a table under an awkward name through the quoting functions and reads it back.
void AwkwardNames(CRDatabase& db)
{
    CString suffix;
    // A unique tag keeps these tables apart from those of other runs on the same server.
    suffix = QlTestDb::UniqueTag().c_str();
    for (CString name : {L"ql_conn_Mixed Case " + suffix, L"ql_conn_quote\"d " + suffix,
                         L"ql_conn_" + suffix + L"_order", L"ql_conn_b`q'a\\s " + suffix})
    {
        SCOPED_TRACE(Narrow(name));
        // With an empty schema and false, FormatObjectName yields the table name alone, quoted as
        // the product needs.
        CString table = FormatObjectName(CStringPair(L"", name), &db, false);
        // "Select" is a reserved word in any case, so the column name is quoted on every product.
        CString column = QuoteSQLNameIfNeeded(L"Select", &db);
        // DROP TABLE IF EXISTS clears a table left behind by a run that stopped before its own
        // DROP.
        db.ExecuteSQL(L"DROP TABLE IF EXISTS " + table);
        db.ExecuteSQL(L"CREATE TABLE " + table + L" (" + column + L" int)");
        db.ExecuteSQL(L"INSERT INTO " + table + L" VALUES (7)");
        EXPECT_EQ(QueryText(db, L"SELECT " + column + L" FROM " + table), L"7");
        // A quoted name read as a string would compare unequal and count nothing.
        EXPECT_EQ(QueryText(db, L"SELECT COUNT(*) FROM " + table + L" WHERE " + column + L" = 7"),
                  L"1");
        db.ExecuteSQL(L"DROP TABLE " + table);
    }
}

// A session's own table under a name the product reserves, its columns named so as well:
// statements built with the quoting functions read each column, not a keyword or a value of the
// same spelling. Column i holds i + 1.
void ProductWords(CRDatabase& db, LPCWSTR createTable, LPCWSTR table,
                  std::initializer_list<LPCWSTR> columns)
{
    CString create = CString(createTable) + L" " + QuoteSQLName(table, &db) + L" (";
    CString values, select, where;
    int n = 0;
    for (LPCWSTR column : columns)
    {
        CString value;
        // n counts from 1, so the third column gets "3" in both the VALUES list and its WHERE
        // term.
        value.Format(L"%d", ++n);
        const CString sep = n > 1 ? L", " : L"";
        create += sep + QuoteSQLName(column, &db) + L" int";
        values += sep + value;
        EXPECT_TRUE(NeedsSQLQuotes(column, &db)) << Narrow(column);
        select += sep + QuoteSQLNameIfNeeded(column, &db);
        where += (n > 1 ? L" AND " : L"") + QuoteSQLNameIfNeeded(column, &db) + L" = " + value;
    }
    ExecOrFail(db, create + L")");
    // The reserved table name must come back quoted, so the text differs from the bare name.
    const CString name = FormatObjectName(CStringPair(L"", table), &db, false);
    EXPECT_NE(name, CString(table));
    ExecOrFail(db, L"INSERT INTO " + name + L" VALUES (" + values + L")");
    auto e = Catch([&] {
        // Selecting and ordering by every column, exactly one row must come back.
        EXPECT_EQ(
            QueryColumn(db, L"SELECT " + select + L" FROM " + name + L" ORDER BY " + select).size(),
            1u);
        // The row counts only if every quoted name reads its own column's value.
        EXPECT_EQ(QueryText(db, L"SELECT COUNT(*) FROM " + name + L" WHERE " + where), L"1");
    });
    EXPECT_FALSE(e) << Narrow(e->m_strError);
    ExecOrFail(db, L"DROP TABLE " + name);
}

} // namespace

TEST(NamesOnServers, EachProductsOwnReservedWordsAreQuoted)
{
    {
        SCOPED_TRACE("PostgreSQL");
        CRDatabase db;
        OpenOrFail(db, PostgresConnect());
        // The servers use temporary tables, which end with the session; SQLite uses a file that
        // exists only for the test.
        ProductWords(db, L"CREATE TEMPORARY TABLE", L"lateral",
                     {L"limit", L"offset", L"window", L"array", L"do", L"returning", L"isnull"});
    }
    {
        SCOPED_TRACE("MariaDB");
        CRDatabase db;
        OpenOrFail(db, MariaDBConnect());
        ProductWords(db, L"CREATE TEMPORARY TABLE", L"range",
                     {L"limit", L"range", L"keys", L"offset", L"change", L"utc_date", L"localtime",
                      L"window"});
    }
    {
        SCOPED_TRACE("SQLite");
        TempSQLiteFile file;
        CRDatabase db;
        OpenOrFail(db, file.Connect());
        ProductWords(db, L"CREATE TABLE", L"notnull",
                     {L"limit", L"returning", L"isnull", L"notnull", L"autoincrement", L"nothing",
                      L"raise"});
        // On SQLite a plain lower-case name still needs no quotes.
        EXPECT_FALSE(NeedsSQLQuotes(L"customers", &db));
    }
    // Another product's words are left alone where the general list does not hold them.
    CRDatabase oracle;
    OpenOrFail(oracle, FakeConnect(L"Oracle", L"IdentCase=3;"));
    // "limit" is quoted on the three servers above, but not for the fake Oracle connection or with
    // no database.
    EXPECT_FALSE(NeedsSQLQuotes(L"limit", &oracle));
    EXPECT_FALSE(NeedsSQLQuotes(L"limit", nullptr));
}

TEST(NamesOnServers, PostgreSQLFoldsToLowerCase)
{
    CRDatabase db;
    OpenOrFail(db, PostgresConnect());
    // On PostgreSQL, mixed case needs quotes while the all-lower spelling does not.
    EXPECT_TRUE(NeedsSQLQuotes(L"Orders", &db));
    EXPECT_FALSE(NeedsSQLQuotes(L"orders", &db));
    EXPECT_TRUE(NeedsSQLQuotes(L"int4", &db)) << "a type name the driver lists";
    AwkwardNames(db);
}

TEST(NamesOnServers, SQLiteIsCaseSensitive)
{
    TempSQLiteFile file;
    CRDatabase db;
    OpenOrFail(db, file.Connect());
    EXPECT_FALSE(NeedsSQLQuotes(L"Orders", &db));
    AwkwardNames(db);
}

TEST(NamesOnServers, MariaDBQuotesWithBackquotes)
{
    CRDatabase db;
    OpenOrFail(db, MariaDBConnect());
    // On the live MariaDB server, a reserved word is quoted with backquotes as well.
    EXPECT_EQ(QuoteSQLName(L"order", &db), L"`order`");
    AwkwardNames(db);
}

TEST(NamesOnServers, OneQuoterForManyNamesAnswersAsTheSingleCalls)
{
    // The quoter reads the connection's rules once; every answer stays that of the functions
    // asking the driver per name.
    CRDatabase pg;
    OpenOrFail(pg, PostgresConnect());
    CRDatabase oracle;
    OpenOrFail(oracle, FakeConnect(L"Oracle", L"IdentCase=1;"));
    // The names include an empty pair, a schema with a blank, a table name with a dot, and a
    // driver type name.
    const CStringPair names[] = {
        {L"public", L"Orders"}, {L"Sales", L"orders"}, {L"", L"int4"},   {L"x", L"Clob"},
        {L"S", L"CUSTOMERS"},   {L"", L"1abc"},        {L"a b", L"c.d"}, {L"", L""},
    };
    for (CRDatabase* pDatabase : {&pg, &oracle})
    {
        // One quoter per connection; each of its answers is compared with the function that asks
        // per name.
        CSQLNameQuoter quoter(pDatabase);
        for (const CStringPair& name : names)
        {
            EXPECT_EQ(quoter.NeedsQuotes(name.m_strSecond),
                      NeedsSQLQuotes(name.m_strSecond, pDatabase))
                << Narrow(name.m_strSecond);
            EXPECT_EQ(quoter.FormatObjectName(name, true), FormatObjectName(name, pDatabase, true))
                << Narrow(name.m_strFirst) << "." << Narrow(name.m_strSecond);
            EXPECT_EQ(quoter.FormatObjectName(name, false),
                      FormatObjectName(name, pDatabase, false));
        }
    }
    CSQLNameQuoter pgQuoter(&pg);
    // "Sales" is mixed case and "int4" is a type name the driver lists, so both parts are quoted
    // on PostgreSQL.
    EXPECT_EQ(pgQuoter.FormatObjectName(CStringPair(L"Sales", L"int4"), true),
              CString(L"\"Sales\".\"int4\""));
    CSQLNameQuoter oracleQuoter(&oracle);
    // Under IdentCase=1, all-upper names stay bare, while the type name "Clob" is still quoted.
    EXPECT_EQ(oracleQuoter.FormatObjectName(CStringPair(L"S", L"CUSTOMERS"), true),
              CString(L"S.CUSTOMERS"));
    EXPECT_TRUE(oracleQuoter.NeedsQuotes(L"Clob")) << "a type name of the product";
}
