// Object operations of the database helper on the real servers: PostgreSQL, MariaDB (the MySQL
// kind) and SQLite, against scratch objects whose names hold blanks, both quotes, a backslash,
// letters outside ASCII and mixed case, as long as each server allows.
#include "services/database_helper.h"
#include "services/service_options.h"

#include "tests/dbaccess/conn_test_util.h"
#include "tests/services/object_sql_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using QlConnTest::Catch;
using QlConnTest::QueryText;
using qlobjsql::A;

// A name no other process uses: "<base> \"'\\äÖ <unique tag>" cut or padded to nLength characters
// when given (the counter stays at the end).
CString HostileName(LPCWSTR base, int nLength = 0)
{
    // The blank and the unique tag stay whole at the end, so a cut or padded name still differs
    // from every other run's.
    const CString suffix = CString(L" ") + QlTestDb::UniqueTag().c_str();
    // The base is followed by a blank, a double quote, q, a single quote, a backslash, ä and Ö, so
    // each name needs quoting and escaping on every product.
    CString name = CString(base) + L" \"q'\\\u00e4\u00d6";
    if (nLength > 0)
    {
        // Pads with x until head and suffix reach nLength, then cuts the head to nLength minus the
        // suffix. Example: "Parent" plus its seven marks is 13 characters; with a 10-character
        // suffix and nLength 61, 38 x's are added and the total is 61.
        while (name.GetLength() + suffix.GetLength() < nLength)
            name += L"x";
        name = name.Left(nLength - suffix.GetLength());
    }
    return name + suffix;
}

// Each test connects once through m_helper. Statements it needs go through Exec, names through Q,
// and literals through L. Drops registered in m_cleanup run at the end whatever happened.
class ObjectSqlServer : public ::testing::Test
{
protected:
    // The three option fields are handed over by address, so they must outlive the binding;
    // TearDown unbinds them before the fixture goes.
    void SetUp() override { BindServiceOptions({&m_cancelExec, &m_cursorLib, &m_useCursor}); }
    void TearDown() override
    {
        // Any message box caught during the test counts as a failure. Take also empties the list.
        for (const CString& box : m_boxes.Take())
            ADD_FAILURE() << "unexpected message box: " << A(box);
        // The drops run in reverse order of registration, so later objects go before the ones they
        // depend on. They run before Close, since they use the open connection. Catch swallows the
        // errors of objects the test already dropped.
        for (auto it = m_cleanup.rbegin(); it != m_cleanup.rend(); ++it)
            Catch([&] { m_helper.GetDatabase().ExecuteSQL(*it); });
        m_helper.Close();
        BindServiceOptions({});
    }

    void Connect(const CString& connect)
    {
        auto e = Catch([&] { ASSERT_TRUE(m_helper.Connect(connect, nullptr, 0, 0, 0)); });
        // gtest streams the message only on failure, so e is dereferenced only when it holds an
        // error.
        ASSERT_FALSE(e) << A(e->m_strError);
    }
    CRDatabase& Db() { return m_helper.GetDatabase(); }
    // Runs a statement the test needs; fails the test when it fails.
    void Exec(const CString& sql)
    {
        auto e = Catch([&] { Db().ExecuteSQL(sql); });
        // The statement text is printed with the server's error, which shows which step of the
        // setup failed.
        ASSERT_FALSE(e) << A(sql) << ": " << A(e->m_strError);
    }
    // Quotes every name for the product, quotes doubled.
    CString Q(const CString& name)
    {
        CString s = name;
        if (m_helper.GetDBMSKind() == DBMS_MYSQL)
        {
            s.Replace(L"`", L"``");
            return L"`" + s + L"`";
        }
        s.Replace(L"\"", L"\"\"");
        return L"\"" + s + L"\"";
    }
    // Returns the query's first value as text. The tests expect "<NULL>" when that value is NULL.
    CString Count(const CString& sql) { return QueryText(Db(), sql); }
    // The literal is built by the connection, so names holding quotes and a backslash can be
    // compared in catalog queries.
    CString L(const CString& text) { return Db().StringLiteral(text); }

    // Returns the first constraint of that name, or nullptr. The tests search again after each
    // refill of the array.
    static const CDBConstraintInfo* FindConstraint(const CDBConstraintInfoArray& list,
                                                   const CString& name)
    {
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (list[i].m_strName == name)
                return &list[i];
        return nullptr;
    }

    int m_cancelExec = 0;
    int m_cursorLib = 1;
    int m_useCursor = 1;
    CRDatabaseHelper m_helper;
    qlobjsql::CMessageBoxCatcher m_boxes;
    std::vector<CString> m_cleanup; // run in reverse order at the end, failures ignored
};

TEST_F(ObjectSqlServer, PostgreSQLReadsAndChangesObjects)
{
    // Connect returns from itself alone when its ASSERT fails, so the kind check on the next line
    // is what stops the test after a failed connection.
    Connect(QlTestDb::PostgresConnect());
    // The parent name below is 61 characters, of which ä and Ö take two UTF-8 bytes each: 61 + 2 =
    // 63 bytes.
    ASSERT_EQ(m_helper.GetDBMSKind(), DBMS_POSTGRESQL);
    // PostgreSQL keeps 63 bytes of a name: the longest here is 63 bytes in UTF-8.
    const CString schema = HostileName(L"Sch"), parent = HostileName(L"Parent", 61),
                  child = HostileName(L"child"), view = HostileName(L"V"),
                  func = HostileName(L"Fn"), atomic = HostileName(L"Atomic"),
                  proc = HostileName(L"Pr"), check = HostileName(L"Ck"),
                  unique = HostileName(L"Uq"), index = HostileName(L"Ix");
    // The cleanup is registered before the schema exists. CASCADE takes every object inside,
    // including those a failed assertion left behind.
    m_cleanup.push_back(L"DROP SCHEMA " + Q(schema) + L" CASCADE");
    const CString s = Q(schema) + L".";
    Exec(L"CREATE SCHEMA " + Q(schema));
    // Named check and unique constraints plus the unnamed primary key give the three constraints
    // read below.
    Exec(L"CREATE TABLE " + s + Q(parent) + L" (id int PRIMARY KEY, code varchar(20) CONSTRAINT " +
         Q(check) + L" CHECK (length(code) < 10), CONSTRAINT " + Q(unique) + L" UNIQUE (code))");
    // REFERENCES without a column list points at parent's primary key. The unnamed foreign key
    // becomes the fourth constraint of the schema, and "Note A" is renamed later.
    Exec(L"CREATE TABLE " + s + Q(child) + L" (id int, parent_id int REFERENCES " + s + Q(parent) +
         L", \"Note A\" text)");
    // The index name is unqualified; PostgreSQL creates an index in its table's schema.
    Exec(L"CREATE INDEX " + Q(index) + L" ON " + s + Q(child) + L" (id)");
    Exec(L"CREATE VIEW " + s + Q(view) + L" AS SELECT id FROM " + s + Q(parent));
    // Two overloads of one name: both are listed, and later they make the plain drop ambiguous.
    Exec(L"CREATE FUNCTION " + s + Q(func) + L"() RETURNS int LANGUAGE sql AS $$ select 1 $$");
    Exec(L"CREATE FUNCTION " + s + Q(func) + L"(a int) RETURNS int LANGUAGE sql AS $$ select a $$");
    Exec(L"CREATE FUNCTION " + s + Q(atomic) + L"() RETURNS int LANGUAGE sql RETURN 42");
    Exec(L"CREATE PROCEDURE " + s + Q(proc) + L"() LANGUAGE sql AS $$ select 1 $$");

    // Constraints of one table: the check text comes from pg_get_expr.
    CDBConstraintInfoArray constraints;
    // The three constraints are the primary key, the check and the unique constraint.
    ASSERT_TRUE(m_helper.GetTableConstraints(constraints, CStringPair(schema, parent), nullptr));
    ASSERT_EQ(constraints.GetSize(), 3);
    const CDBConstraintInfo* pCheck = FindConstraint(constraints, check);
    ASSERT_TRUE(pCheck);
    EXPECT_EQ(pCheck->m_nType, CDBConstraintInfo::typeCheck);
    // The server deparses the check and adds the cast, so the text differs from what was written.
    EXPECT_EQ(A(pCheck->m_strText), "(length((code)::text) < 10)");
    ASSERT_TRUE(FindConstraint(constraints, unique));
    EXPECT_EQ(FindConstraint(constraints, unique)->m_nType, CDBConstraintInfo::typeUnique);
    // The whole schema: the foreign key of the other table as well.
    ASSERT_TRUE(m_helper.GetTableConstraints(constraints, CStringPair(schema, L""), nullptr));
    ASSERT_EQ(constraints.GetSize(), 4);
    // Only one foreign key exists, so keeping the last match finds it.
    const CDBConstraintInfo* pForeign = nullptr;
    for (INT_PTR i = 0; i < constraints.GetSize(); ++i)
        if (constraints[i].m_nType == CDBConstraintInfo::typeForeignKey)
            pForeign = &constraints[i];
    ASSERT_TRUE(pForeign);
    EXPECT_EQ(pForeign->m_strRefTableName, parent);
    EXPECT_EQ(pForeign->m_strTableName, child);

    // Source texts: the view, the oldest overload, a body kept only in parsed form.
    CString text;
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(schema, view), DBOBJ_VIEW, text));
    // The server prints the view's body with the qualified, quoted schema name.
    EXPECT_NE(A(text).find("FROM " + A(Q(schema))), std::string::npos) << A(text);
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(schema, func), DBOBJ_FUNCTION, text));
    // The text is the body between the $$ delimiters, spaces included.
    EXPECT_EQ(A(text), " select 1 ");
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(schema, atomic), DBOBJ_FUNCTION, text));
    EXPECT_EQ(A(text), "RETURN 42");
    // A missing object gives false rather than an error.
    EXPECT_FALSE(m_helper.GetObjectSource(CStringPair(schema, L"missing"), DBOBJ_VIEW, text));

    // The driver lists every routine as a function.
    CDBStoredProcsArray procs;
    ASSERT_TRUE(m_helper.GetProcedures(nullptr, schema, procs));
    int functions = 0, procedures = 0;
    for (INT_PTR i = 0; i < procs.GetSize(); ++i)
    {
        EXPECT_EQ(procs[i].m_strFirst, schema);
        // Counting by name gives 2 for the two overloads of func and 1 for the procedure.
        functions += procs[i].m_strSecond == func ? 1 : 0;
        procedures += procs[i].m_strSecond == proc ? 1 : 0;
    }
    EXPECT_EQ(functions, 2);
    EXPECT_EQ(procedures, 1);
    // A ";" in a name is no group number here: "ql_sc;1" and "ql_sc;x" are routines of their own
    // beside ql_sc, and each is listed, read and dropped as itself.
    Exec(L"CREATE FUNCTION " + s + L"ql_sc() RETURNS int LANGUAGE sql AS $$ select 10 $$");
    // The ";" forces double quotes around these two names.
    Exec(L"CREATE FUNCTION " + s + L"\"ql_sc;1\"() RETURNS int LANGUAGE sql AS $$ select 11 $$");
    Exec(L"CREATE FUNCTION " + s + L"\"ql_sc;x\"() RETURNS int LANGUAGE sql AS $$ select 12 $$");
    CDBStoredProcsArray listed;
    ASSERT_TRUE(m_helper.GetProcedures(nullptr, schema, listed));
    std::vector<std::string> semicolons;
    for (INT_PTR i = 0; i < listed.GetSize(); ++i)
        if (listed[i].m_strSecond.Left(5) == L"ql_sc")
            semicolons.push_back(A(listed[i].m_strSecond));
    std::sort(semicolons.begin(), semicolons.end());
    EXPECT_EQ(semicolons, (std::vector<std::string>{"ql_sc", "ql_sc;1", "ql_sc;x"}));
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(schema, L"ql_sc;x"), DBOBJ_FUNCTION, text));
    EXPECT_EQ(A(text), " select 12 ");
    // Only "ql_sc;1" goes. The catalog query shows that ql_sc and "ql_sc;x" remain.
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_FUNCTION, CStringPair(schema, L"ql_sc;1")));
    EXPECT_EQ(A(Count(L"select string_agg(p.proname, ',' order by p.proname) from pg_proc p join "
                      L"pg_namespace n on n.oid = p.pronamespace where n.nspname = " +
                      L(schema) + L" and p.proname in ('ql_sc', 'ql_sc;1', 'ql_sc;x')")),
              "ql_sc,ql_sc;x");
    CDBObjectsArray triggers;
    EXPECT_FALSE(m_helper.ReadTriggersNow(triggers, schema)); // no trigger list on PostgreSQL

    // Renames.
    const CString check2 = HostileName(L"Ck2"), view2 = HostileName(L"V2"),
                  index2 = HostileName(L"Ix2"), child2 = HostileName(L"Child2");
    // constraints still holds the whole-schema list, which includes the check.
    ASSERT_TRUE(FindConstraint(constraints, check));
    // The constraint record carries its table, so only the new name is passed.
    ASSERT_TRUE(m_helper.RenameConstraint(*FindConstraint(constraints, check), check2));
    EXPECT_EQ(A(Count(L"select count(*) from pg_constraint where conname=" + L(check2))), "1");
    // The new name holds double quotes, which the helper has to double.
    ASSERT_TRUE(m_helper.RenameColumn(CStringPair(schema, child), L"Note A", L"Note \"B\""));
    CColumnInfoArray columns;
    ASSERT_TRUE(m_helper.GetColumnsNow(CStringPair(schema, child), &columns));
    // The columns are id, parent_id and the renamed one, in table order.
    ASSERT_EQ(columns.GetSize(), 3);
    EXPECT_EQ(A(columns[2].szColumnName), "Note \"B\"");
    ASSERT_TRUE(m_helper.RenameIndex(CStringPair(schema, child), schema, index, index2));
    ASSERT_TRUE(m_helper.RenameObject(DBOBJ_VIEW, CStringPair(schema, view), view2));
    ASSERT_TRUE(m_helper.RenameObject(DBOBJ_TABLE, CStringPair(schema, child), child2));
    // pg_class holds indexes, views and tables alike, so one count covers all three renames.
    EXPECT_EQ(A(Count(L"select count(*) from pg_class where relname in (" + L(index2) + L", " +
                      L(view2) + L", " + L(child2) + L")")),
              "3");
    // An empty new name is the database's error; nothing changes.
    auto e = Catch([&] { m_helper.RenameObject(DBOBJ_TABLE, CStringPair(schema, child2), L""); });
    EXPECT_TRUE(e);
    EXPECT_EQ(A(Count(L"select count(*) from pg_class where relname=" + L(child2))), "1");

    // Drops.
    ASSERT_TRUE(m_helper.DropConstraint(*FindConstraint(constraints, unique)));
    ASSERT_TRUE(m_helper.DropIndex(CStringPair(schema, child2), schema, index2));
    ASSERT_TRUE(m_helper.DropColumn(CStringPair(schema, child2), L"Note \"B\""));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_FUNCTION, CStringPair(schema, atomic)));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_PROCEDURE, CStringPair(schema, proc)));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_VIEW, CStringPair(schema, view2)));
    EXPECT_EQ(A(Count(L"select count(*) from pg_constraint where conname=" + L(unique))), "0");
    EXPECT_EQ(A(Count(L"select count(*) from pg_class where relname in (" + L(index2) + L", " +
                      L(view2) + L")")),
              "0");
    EXPECT_EQ(A(Count(L"select count(*) from pg_proc where proname in (" + L(atomic) + L", " +
                      L(proc) + L")")),
              "0");
    // Two overloads: the database refuses to guess, and says so.
    e = Catch([&] { m_helper.DropObject(DBOBJ_FUNCTION, CStringPair(schema, func)); });
    EXPECT_TRUE(e);
    // The table holding the foreign key goes before the table it references.
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_TABLE, CStringPair(schema, child2)));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_TABLE, CStringPair(schema, parent)));
    EXPECT_EQ(A(Count(L"select count(*) from pg_tables where schemaname=" + L(schema))), "0");
}

TEST_F(ObjectSqlServer, MariaDBReadsAndChangesObjectsOfTheCurrentDatabase)
{
    Connect(QlTestDb::MariaDBConnect());
    // On this kind, Q quotes with backticks.
    ASSERT_EQ(m_helper.GetDBMSKind(), DBMS_MYSQL);
    // MariaDB allows 64 characters.
    const CString parent = HostileName(L"Parent", 64), child = HostileName(L"child"),
                  view = HostileName(L"V"), func = HostileName(L"Fn"), proc = HostileName(L"Pr"),
                  trigger = HostileName(L"Tr"), unique = HostileName(L"Uq"),
                  foreign = HostileName(L"Fk"), index = HostileName(L"Ix");
    // Reverse order runs the procedure, function and view drops first, then view, child and
    // parent. child goes before the parent its foreign key references. IF EXISTS makes drops of
    // objects the test removed itself no-ops.
    for (const CString& t : {parent, child, view})
        m_cleanup.push_back(L"DROP TABLE IF EXISTS " + Q(t));
    m_cleanup.push_back(L"DROP VIEW IF EXISTS " + Q(view));
    m_cleanup.push_back(L"DROP FUNCTION IF EXISTS " + Q(func));
    m_cleanup.push_back(L"DROP PROCEDURE IF EXISTS " + Q(proc));
    // InnoDB keeps the foreign key declared on child; MyISAM would not.
    Exec(L"CREATE TABLE " + Q(parent) + L" (id int PRIMARY KEY, code varchar(20), CONSTRAINT " +
         Q(unique) + L" UNIQUE (code)) ENGINE=InnoDB");
    Exec(L"CREATE TABLE " + Q(child) + L" (id int, parent_id int, note text, CONSTRAINT " +
         Q(foreign) + L" FOREIGN KEY (parent_id) REFERENCES " + Q(parent) + L" (id), INDEX " +
         Q(index) + L" (id)) ENGINE=InnoDB");
    Exec(L"CREATE VIEW " + Q(view) + L" AS SELECT id FROM " + Q(parent));
    Exec(L"CREATE FUNCTION " + Q(func) + L"() RETURNS int RETURN 7");
    Exec(L"CREATE PROCEDURE " + Q(proc) + L"() SELECT 1");
    // A BEFORE INSERT trigger: insert is set, and after and update stay zero.
    Exec(L"CREATE TRIGGER " + Q(trigger) + L" BEFORE INSERT ON " + Q(parent) +
         L" FOR EACH ROW SET NEW.code = upper(NEW.code)");

    // An empty schema is the current database: the servers' own tables' keys stay out.
    const CString database = m_helper.GetCurrentDatabaseName();
    ASSERT_FALSE(database.IsEmpty());
    CDBConstraintInfoArray constraints;
    // An empty pair means the current database. At least three constraints come back (parent's
    // primary and unique keys and child's foreign key), since other tables may exist there.
    ASSERT_TRUE(m_helper.GetTableConstraints(constraints, CStringPair(), nullptr));
    ASSERT_GE(constraints.GetSize(), 3);
    for (INT_PTR i = 0; i < constraints.GetSize(); ++i)
        EXPECT_EQ(constraints[i].m_strTableSchema, database) << A(constraints[i].m_strTableName);
    ASSERT_TRUE(m_helper.GetTableConstraints(constraints, CStringPair(L"", child), nullptr));
    ASSERT_EQ(constraints.GetSize(), 1);
    EXPECT_EQ(constraints[0].m_nType, CDBConstraintInfo::typeForeignKey);
    EXPECT_EQ(constraints[0].m_strName, foreign);
    EXPECT_EQ(constraints[0].m_strRefTableName, parent);
    // These are copies, because the array is refilled by the next read.
    const CDBConstraintInfo foreignKey = constraints[0];
    ASSERT_TRUE(m_helper.GetTableConstraints(constraints, CStringPair(L"", parent), nullptr));
    ASSERT_EQ(constraints.GetSize(), 2);
    const CDBConstraintInfo* pUnique = FindConstraint(constraints, unique);
    ASSERT_TRUE(pUnique);
    EXPECT_EQ(pUnique->m_nType, CDBConstraintInfo::typeUnique);
    // MariaDB names every primary key PRIMARY.
    const CDBConstraintInfo uniqueKey = *pUnique,
                            primaryKey = *FindConstraint(constraints, L"PRIMARY");

    // Triggers: of the table, and of the current database.
    CDBTriggerInfoArray tableTriggers;
    ASSERT_TRUE(m_helper.GetTableTriggers(tableTriggers, CStringPair(L"", parent)));
    ASSERT_EQ(tableTriggers.GetSize(), 1);
    EXPECT_EQ(tableTriggers[0].m_strName, trigger);
    EXPECT_EQ(tableTriggers[0].m_nInsert, 1);
    // The sum is zero only when both flags are zero.
    EXPECT_EQ(tableTriggers[0].m_nAfter + tableTriggers[0].m_nUpdate, 0);
    CDBObjectsArray triggers;
    ASSERT_TRUE(m_helper.GetTriggers(nullptr, nullptr, triggers));
    EXPECT_TRUE(triggers.Find(database, trigger));

    // Sources of names holding a backslash and quotes.
    CString text;
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(L"", view), DBOBJ_VIEW, text));
    EXPECT_NE(A(text).find("select"), std::string::npos) << A(text);
    // The database given by name reads the same as the empty schema used elsewhere.
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(database, func), DBOBJ_FUNCTION, text));
    EXPECT_EQ(A(text), "RETURN 7");
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(L"", trigger), DBOBJ_TRIGGER, text));
    EXPECT_EQ(A(text), "SET NEW.code = upper(NEW.code)");
    // A procedure and a function of one name: listed as each, each one's own text read.
    const CString both = HostileName(L"Both");
    m_cleanup.push_back(L"DROP FUNCTION IF EXISTS " + Q(both));
    m_cleanup.push_back(L"DROP PROCEDURE IF EXISTS " + Q(both));
    Exec(L"CREATE PROCEDURE " + Q(both) + L"() SELECT 'procedure body'");
    Exec(L"CREATE FUNCTION " + Q(both) + L"() RETURNS int RETURN 42");
    CDBStoredProcsArray procs;
    ASSERT_TRUE(m_helper.GetProcedures(nullptr, nullptr, procs));
    int nTypes = 0;
    for (INT_PTR i = 0; i < procs.GetSize(); ++i)
        if (procs[i].m_strSecond == both)
            nTypes += procs[i].m_nType == CDBStoredProcInfo::typeProcedure  ? 1
                      : procs[i].m_nType == CDBStoredProcInfo::typeFunction ? 10
                                                                            : 100;
    EXPECT_EQ(nTypes, 11);
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(L"", both), DBOBJ_PROCEDURE, text));
    EXPECT_EQ(A(text), "SELECT 'procedure body'");
    ASSERT_TRUE(m_helper.GetObjectSource(CStringPair(L"", both), DBOBJ_FUNCTION, text));
    EXPECT_EQ(A(text), "RETURN 42");

    // Changes.
    const CString index2 = HostileName(L"Ix2"), child2 = HostileName(L"New Name");
    // Registered before the rename, so the table is dropped under its new name whatever fails
    // afterwards.
    m_cleanup.push_back(L"DROP TABLE IF EXISTS " + Q(child2));
    ASSERT_TRUE(m_helper.RenameIndex(CStringPair(L"", child), database, index, index2));
    // The foreign key goes first: it references parent.id, whose primary key is dropped below.
    ASSERT_TRUE(m_helper.DropConstraint(foreignKey));
    ASSERT_TRUE(m_helper.DropConstraint(uniqueKey));
    // The index is dropped under the name it was just given.
    ASSERT_TRUE(m_helper.DropIndex(CStringPair(L"", child), database, index2));
    ASSERT_TRUE(m_helper.DropColumn(CStringPair(L"", child), L"note"));
    ASSERT_TRUE(m_helper.RenameObject(DBOBJ_TABLE, CStringPair(L"", child), child2));
    ASSERT_TRUE(m_helper.GetTableConstraints(constraints, CStringPair(L"", parent), nullptr));
    // Only the primary key is left after the unique key was dropped.
    EXPECT_EQ(constraints.GetSize(), 1);
    ASSERT_TRUE(m_helper.DropConstraint(primaryKey));
    ASSERT_TRUE(m_helper.GetTableConstraints(constraints, CStringPair(L"", parent), nullptr));
    EXPECT_EQ(constraints.GetSize(), 0);
    // Neither the old nor the new index name remains in the current database.
    EXPECT_EQ(A(Count(L"select count(*) from information_schema.statistics where "
                      L"table_schema=database() and index_name in (" +
                      L(index) + L", " + L(index2) + L")")),
              "0");
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_TRIGGER, CStringPair(L"", trigger)));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_FUNCTION, CStringPair(L"", func)));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_PROCEDURE, CStringPair(L"", proc)));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_VIEW, CStringPair(L"", view)));
    EXPECT_EQ(A(Count(L"select count(*) from information_schema.routines where "
                      L"routine_schema=database() and routine_name in (" +
                      L(func) + L", " + L(proc) + L")")),
              "0");
    // A drop that fails is the database's error; the table stays.
    auto e = Catch([&] { m_helper.DropObject(DBOBJ_VIEW, CStringPair(L"", parent)); });
    EXPECT_TRUE(e);
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_TABLE, CStringPair(L"", child2)));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_TABLE, CStringPair(L"", parent)));
    EXPECT_EQ(A(Count(L"select count(*) from information_schema.tables where "
                      L"table_schema=database() and table_name in (" +
                      L(parent) + L", " + L(child2) + L")")),
              "0");
}

TEST_F(ObjectSqlServer, SQLiteRenamesAndDrops)
{
    // Each run gets a fresh database file, so the catalog checks start from nothing.
    QlTestDb::TempSQLiteFile file;
    Connect(file.Connect());
    // SQLite is reported as another kind, so Q quotes with double quotes.
    ASSERT_EQ(m_helper.GetDBMSKind(), DBMS_OTHER);
    const CString table = HostileName(L"Table", 128), view = HostileName(L"V", 128),
                  table2 = HostileName(L"Renamed", 128);
    // "Old Col" is renamed and gone is dropped later; id keeps the column count checkable.
    Exec(L"CREATE TABLE " + Q(table) + L" (id integer, \"Old Col\" text, gone text)");
    Exec(L"CREATE VIEW " + Q(view) + L" AS SELECT id FROM " + Q(table));
    // Temporary objects of the same names come first for a name without schema: every
    // statement below changes the main database's objects, which the driver listed.
    Exec(L"CREATE TEMP TABLE " + Q(table) + L" (x text)");
    Exec(L"INSERT INTO temp." + Q(table) + L" VALUES ('temporary')");
    Exec(L"CREATE TEMP VIEW " + Q(view) + L" AS SELECT 'temporary view' AS x");
    // Reads both temporary objects, so it can be compared after the main objects were changed.
    const CString temporary = L"select group_concat(x) from (select x from temp." + Q(table) +
                              L" union all select x from temp." + Q(view) + L")";

    ASSERT_TRUE(m_helper.RenameColumn(CStringPair(L"", table), L"Old Col", L"New 'Col'"));
    ASSERT_TRUE(m_helper.RenameObject(DBOBJ_TABLE, CStringPair(L"", table), table2));
    CColumnInfoArray columns;
    ASSERT_TRUE(m_helper.GetColumnsNow(CStringPair(L"", table2), &columns));
    ASSERT_EQ(columns.GetSize(), 3);
    // The renamed column keeps its place, second of three.
    EXPECT_EQ(A(columns[1].szColumnName), "New 'Col'");
    // The test expects false on this product rather than an error.
    EXPECT_FALSE(m_helper.DropIndex(CStringPair(L"", table2), L"", L"ix"));
    EXPECT_FALSE(m_helper.RenameObject(DBOBJ_VIEW, CStringPair(L"", view), L"x"));
    // ALTER TABLE DROP COLUMN exists from SQLite 3.35, so this step runs only on such a server.
    if (Count(L"select sqlite_version() >= '3.35'") == L"1")
    {
        ASSERT_TRUE(m_helper.DropColumn(CStringPair(L"", table2), L"gone"));
        ASSERT_TRUE(m_helper.GetColumnsNow(CStringPair(L"", table2), &columns));
        EXPECT_EQ(columns.GetSize(), 2);
    }
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_VIEW, CStringPair(L"", view)));
    ASSERT_TRUE(m_helper.DropObject(DBOBJ_TABLE, CStringPair(L"", table2)));
    // sqlite_master is empty, so group_concat yields NULL, which shows as "<NULL>".
    EXPECT_EQ(A(Count(L"select group_concat(type || ' ' || name) from sqlite_master")), "<NULL>");
    // Both temporary objects are untouched, so every change reached the main database.
    EXPECT_EQ(A(Count(temporary)), "temporary,temporary view");
    // Nothing of the products' catalogs exists here.
    CString text;
    // SQLite has no such catalogs, so both reads return false.
    EXPECT_FALSE(m_helper.GetObjectSource(CStringPair(L"", view), DBOBJ_VIEW, text));
    CDBConstraintInfoArray constraints;
    EXPECT_FALSE(m_helper.GetTableConstraints(constraints, CStringPair(L"", table2), nullptr));
}

} // namespace
