// Scripts split by the reader and run statement by statement on the real servers: what the
// server ends up with shows whether the cuts were right.
#include "services/script_reader.h"

#include "dbaccess/error_report.h"
#include "dbaccess/recordset.h"
#include "services/script_worker.h"
#include "tests/dbaccess/conn_test_util.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QlConnTest::OpenOrFail;
using QlConnTest::QueryText;

CString Suffix()
{
    return CString(QlTestDb::UniqueTag().c_str());
}

// Runs every statement the reader yields for this connection; gives the number run, -1 when
// one failed.
int RunScript(CRDatabase& db, const CString& text, LPCWSTR separator)
{
    CSQLScriptStr script(text, separator);
    script.SetDialect(GetScriptDialect(db));
    CString statement;
    int count = 0;
    while (script.GetNextStatement(statement))
    {
        CString stripped;
        if (script.StripStatementComments(statement, stripped) && stripped.Trim().IsEmpty())
            continue;
        auto e = QlConnTest::Catch([&] { db.ExecuteSQL(statement); });
        if (e)
        {
            ADD_FAILURE() << "statement " << count + 1
                          << " failed: " << QlConnTest::Narrow(e->m_strError) << "\n"
                          << QlConnTest::Narrow(statement);
            return -1;
        }
        ++count;
        script.SetDialect(GetScriptDialect(db));
    }
    return count;
}

// Runs a command of the machine's shell and waits for its end; "" when it succeeded, else what
// went wrong. Wine starts a Unix program but cannot wait for it or read its exit code: the shell
// writes the code into a file when the command has ended, and the test waits for that file.
std::string RunTool(const CString& command)
{
    const CString marker = QlTestDb::NewUnixTempPath(L"tool", L".rc");
    CString line = L"Z:\\bin\\sh -c \"" + command + L"; echo $? > " + marker + L".part && /bin/mv " +
                   marker + L".part " + marker + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return "cannot start the shell: error " + std::to_string(::GetLastError());
    line.ReleaseBuffer();
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    const CString windowsMarker = QlTestDb::WindowsPathOf(marker);
    if (!ql::WaitFor(
            [&] { return ::GetFileAttributesW(windowsMarker) != INVALID_FILE_ATTRIBUTES; }, 60000))
        return "no end of " + QlConnTest::Narrow(command);
    char code[16] = {};
    HANDLE h = ::CreateFileW(windowsMarker, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             0, nullptr);
    DWORD got = 0;
    if (h != INVALID_HANDLE_VALUE)
    {
        ::ReadFile(h, code, sizeof code - 1, &got, nullptr);
        ::CloseHandle(h);
    }
    QlTestDb::RemoveUnixFile(marker);
    return atoi(code) == 0 && got > 0 ? std::string()
                                      : QlConnTest::Narrow(command) + " failed: " + code;
}

// A dump file of a client tool, removed at the end of its scope.
class DumpFile
{
public:
    DumpFile() : m_path(QlTestDb::NewUnixTempPath(L"dump", L".sql")) {}
    ~DumpFile() { QlTestDb::RemoveUnixFile(m_path); }
    const CString& Path() const { return m_path; }
    // The tool wrote it: it holds this text.
    bool Holds(LPCWSTR text) const
    {
        if (::GetFileAttributesW(QlTestDb::WindowsPathOf(m_path)) == INVALID_FILE_ATTRIBUTES)
            return false;
        CSQLScriptFile file(QlTestDb::WindowsPathOf(m_path), CFile::modeRead | CFile::shareDenyNone,
                            L";", SCRIPT_ENCODING_DETECT);
        CString all;
        return file.ReadAll(all) && all.Find(text) >= 0;
    }

private:
    CString m_path;
};

// What a script file run came to, statement by statement as Execute SQL Script runs it: the
// runner, the dialect followed after each statement, errors collected.
struct FileRun
{
    int executed = 0;
    std::vector<CString> errors;
    int clientRows = -1; // rows of the last COPY ... FROM STDIN passed over
};

FileRun RunScriptFile(CRDatabase& db, const CString& unixPath, LPCWSTR separator = L";")
{
    FileRun run;
    CSQLScriptFile script(QlTestDb::WindowsPathOf(unixPath), CFile::modeRead | CFile::shareDenyNone,
                          separator, SCRIPT_ENCODING_DETECT);
    script.SetDialect(GetScriptDialect(db));
    CScriptStatementRunner runner(db, true, nullptr);
    CString statement;
    while (script.GetNextStatement(statement))
    {
        if (script.GetClientRowsPassed() >= 0)
            run.clientRows = script.GetClientRowsPassed();
        CString text;
        if (script.StripStatementComments(statement, text) && CString(text).Trim().IsEmpty())
            continue;
        auto e = QlConnTest::Catch([&] { runner.Run(text); });
        if (e)
            run.errors.push_back(e->m_strError);
        else
            ++run.executed;
        script.SetDialect(GetScriptDialect(db));
    }
    return run;
}

std::string Errors(const FileRun& run)
{
    std::string text;
    for (const CString& error : run.errors)
        text += QlConnTest::Narrow(error) + "\n";
    return text;
}

TEST(ScriptOnServers, PostgreSQLFunctionBodyRunsWhole)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    const CString f = L"qs_f_" + Suffix();
    const CString script = L"create function " + f +
                           L"() returns int as $$\r\nbegin\r\n  perform 1;\r\n"
                           L"  return 42;\r\nend;\r\n$$ language plpgsql;\r\n" +
                           L"/* the second; /* its body */ quotes; */\r\n" +
                           L"create or replace function " + f +
                           L"_2() returns text as $body$ select 'a;b'::text "
                           L"$body$ language sql;\r\n";
    EXPECT_EQ(RunScript(db, script, L";"), 2);
    EXPECT_STREQ(QueryText(db, L"select " + f + L"()"), L"42");
    EXPECT_STREQ(QueryText(db, L"select " + f + L"_2()"), L"a;b");
    db.ExecuteSQL(L"drop function " + f + L"()");
    db.ExecuteSQL(L"drop function " + f + L"_2()");
}

TEST(ScriptOnServers, PostgreSQLSeparatorsOnTheirOwnLines)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    const CString t = L"qs_t_" + Suffix();
    db.ExecuteSQL(L"create table " + t + L" (id int, go int)");
    db.ExecuteSQL(L"insert into " + t + L" values (5, 1), (10, 2)");

    // "/" after code divides; the statement deletes id 5 only.
    EXPECT_EQ(RunScript(db, L"delete from " + t + L" where id = 10 /\r\n2\r\n/\r\n", L"/"), 1);
    EXPECT_STREQ(QueryText(db, L"select count(*) from " + t), L"1");
    // A column named go; blank lines of CR LF between statements without a separator.
    EXPECT_EQ(
        RunScript(db, L"update " + t + L" set go = 7\r\nGO\r\nselect go from " + t + L"\r\ngo\r\n",
                  L"GO"),
        2);
    EXPECT_EQ(RunScript(db,
                        L"insert into " + t + L" values (1, 1)\r\n\r\n\r\ninsert into " + t +
                            L" values (2, 2)\r\n",
                        L""),
              2);
    EXPECT_STREQ(QueryText(db, L"select sum(go) from " + t), L"10");
    db.ExecuteSQL(L"drop table " + t);
}

TEST(ScriptOnServers, MariaDBDumpKeepsEscapedQuotes)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::MariaDBConnect());
    ASSERT_TRUE(GetScriptDialect(db) & SCRIPT_DIALECT_BACKSLASH_QUOTES);
    const CString t = L"qs_t_" + Suffix();
    const CString dump = L"/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE */;\n"
                         L"/*M!100616 SET @x=1 */;\n"
                         L"CREATE TABLE `" +
                         t + L"` (`id` int, `name` varchar(80));\n" + L"INSERT INTO `" + t +
                         L"` VALUES (1,'a'),(2,'O\\'Brien; drop table " + t + L"; --');\n" +
                         L"/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n";
    EXPECT_EQ(RunScript(db, dump, L";"), 5);
    EXPECT_STREQ(QueryText(db, L"select name from " + t + L" where id = 2"),
                 L"O'Brien; drop table " + t + L"; --");
    EXPECT_STREQ(QueryText(db, L"select count(*) from " + t), L"2");
    db.ExecuteSQL(L"drop table " + t);
}

// Comments starting with # hold quotes and separators of no statement; with NO_BACKSLASH_ESCAPES
// a dump's backticks and versioned comments still read as the server reads them.
TEST(ScriptOnServers, MariaDBHashCommentsAndScriptsWithoutBackslashEscapes)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::MariaDBConnect());
    const CString t = L"qs_t_" + Suffix();
    db.ExecuteSQL(L"create table `" + t + L"` (id int, `a;b` varchar(20))");
    EXPECT_EQ(RunScript(db,
                        L"# don't run this twice\ninsert into `" + t +
                            L"` values (1, 'x');\n# step 2; it's the last\ninsert into `" + t +
                            L"` values (2, 'y');\n",
                        L";"),
              2);
    db.ExecuteSQL(L"set session sql_mode = concat(@@session.sql_mode, ',NO_BACKSLASH_ESCAPES')");
    ASSERT_FALSE(GetScriptDialect(db) & SCRIPT_DIALECT_BACKSLASH_QUOTES);
    EXPECT_EQ(RunScript(db,
                        L"/*!40101 SET @qs_x=1 */;\ninsert into `" + t +
                            L"` (id, `a;b`) values "
                            L"(3, 'C:\\');\ninsert into `" +
                            t + L"` (id, `a;b`) values (4, 'z');\n",
                        L";"),
              3);
    EXPECT_STREQ(QueryText(db, L"select group_concat(`a;b` order by id) from `" + t + L"`"),
                 L"x,y,C:\\,z");
    EXPECT_STREQ(QueryText(db, L"select @qs_x"), L"1");
    db.ExecuteSQL(L"drop table `" + t + L"`");
}

// A procedure that returns rows and then fails reports the failure after its first result: the
// statement is a failure, and the rows of a procedure that succeeds are still passed over.
TEST(ScriptOnServers, MariaDBProcedureFailingAfterItsRowsIsAnError)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::MariaDBConnect());
    const CString p = L"qs_p_" + Suffix();
    db.ExecuteSQL(L"create procedure " + p +
                  L"_bad() begin select 1; signal sqlstate '45000' set message_text = "
                  L"'late failure'; end");
    db.ExecuteSQL(L"create procedure " + p + L"_good() begin select 1; select 2; end");
    CScriptStatementRunner runner(db, false, nullptr);
    auto e = QlConnTest::Catch([&] { runner.Run(L"call " + p + L"_bad()"); });
    ASSERT_TRUE(e != nullptr);
    EXPECT_NE(e->m_strError.Find(L"late failure"), -1) << QlConnTest::Narrow(e->m_strError);
    EXPECT_EQ(runner.Run(L"call " + p + L"_good()"), CScriptStatementRunner::executed);
    EXPECT_STREQ(QueryText(db, L"select 3"), L"3");
    db.ExecuteSQL(L"drop procedure " + p + L"_bad");
    db.ExecuteSQL(L"drop procedure " + p + L"_good");
}

// SQL Server scripts end their batches with GO on a line of its own; what reaches the driver is
// each batch without it (the fake driver logs every statement it is given).
TEST(ScriptOnServers, SqlServerBatchesReachTheDriverWithoutGo)
{
    QlTestDb::FakeLog log;
    CRDatabase db;
    OpenOrFail(db, log.Connect(L"Microsoft SQL Server"));
    log.Clear();
    CSQLScriptStr script(L"create procedure p as\r\nbegin\r\n  select go from t\r\nend\r\nGO\r\n"
                         L"exec p\r\n  go  \r\n",
                         L"GO");
    script.SetDialect(GetScriptDialect(db));
    CScriptStatementRunner runner(db, true, nullptr);
    CString statement;
    int count = 0;
    while (script.GetNextStatement(statement))
    {
        EXPECT_EQ(runner.Run(statement), CScriptStatementRunner::executed);
        ++count;
    }
    EXPECT_EQ(count, 2);
    const CString sent = log.Read();
    EXPECT_NE(sent.Find(L"create procedure p as\r\nbegin\r\n  select go from t\r\nend"), -1)
        << QlConnTest::Narrow(sent);
    EXPECT_GT(sent.Find(L"exec p"), sent.Find(L"end"));
    EXPECT_EQ(sent.Find(L"GO"), -1);
}

// mysqldump writes triggers and routines between "DELIMITER ;;" and "DELIMITER ;": the dump of a
// scratch database runs whole, as the mysql client runs it.
TEST(ScriptOnServers, MariaDBDumpWithTriggerAndProcedureRunsWhole)
{
    CRDatabase admin;
    OpenOrFail(admin, QlTestDb::MariaDBConnect());
    const CString name = L"ql_qs_" + Suffix();
    admin.ExecuteSQL(L"create database " + name);
    {
        CRDatabase db;
        OpenOrFail(db, L"Driver={MariaDB Unicode};Server=127.0.0.1;Port=3306;Database=" + name +
                           L";UID=quenlark;PWD=quenlark;");
        db.ExecuteSQL(L"create table t (id int primary key, note varchar(40), n int)");
        db.ExecuteSQL(L"create table log (msg varchar(80))");
        db.ExecuteSQL(L"create trigger t_ins before insert on t for each row begin "
                      L"set new.n = new.id * 2; insert into log values (concat('in;', new.id)); "
                      L"end");
        db.ExecuteSQL(L"create procedure p(out c int) begin select count(*) into c from t; "
                      L"select 1; end");
        db.ExecuteSQL(L"insert into t (id, note) values (1, 'it''s; --'), (2, 'a\\\\b')");
        DumpFile dump;
        ASSERT_EQ(RunTool(L"/usr/bin/mysqldump -h 127.0.0.1 -u quenlark -pquenlark "
                          L"--routines --triggers --result-file=" +
                          dump.Path() + L" " + name),
                  "");
        ASSERT_TRUE(dump.Holds(L"DELIMITER ;;"));
        db.ExecuteSQL(L"drop procedure p");
        db.ExecuteSQL(L"drop table t");
        db.ExecuteSQL(L"drop table log");

        const FileRun run = RunScriptFile(db, dump.Path());
        EXPECT_TRUE(run.errors.empty()) << Errors(run);
        EXPECT_STREQ(QueryText(db, L"select group_concat(concat(id, note, n) order by id) from t"),
                     L"1it's; --2,2a\\b4");
        // The trigger and the procedure came back whole.
        db.ExecuteSQL(L"insert into t (id) values (5)");
        EXPECT_STREQ(QueryText(db, L"select n from t where id = 5"), L"10");
        EXPECT_STREQ(QueryText(db, L"select group_concat(msg order by msg) from log"),
                     L"in;1,in;2,in;5");
        db.ExecuteSQL(L"call p(@qs_c)");
        EXPECT_STREQ(QueryText(db, L"select @qs_c"), L"3");
    }
    admin.ExecuteSQL(L"drop database " + name);
}

// MariaDB reads "--" as a comment only with a blank or control character after it.
TEST(ScriptOnServers, MariaDBDoubleDashWithoutBlankIsNoComment)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::MariaDBConnect());
    const CString t = L"qs_t_" + Suffix();
    db.ExecuteSQL(L"create table " + t + L" (v int)");
    EXPECT_EQ(RunScript(db,
                        L"insert into " + t + L" select 1--1;\ninsert into " + t +
                            L" select 2; -- done;\n",
                        L";"),
              2);
    EXPECT_STREQ(QueryText(db, L"select group_concat(v order by v) from " + t), L"2,2");
    db.ExecuteSQL(L"drop table " + t);
}

// With standard_conforming_strings off, PostgreSQL reads backslashes in '...' as escapes, as
// MySQL does: the script is cut as psql cuts it, and back on, as before.
TEST(ScriptOnServers, PostgreSQLBackslashesFollowStandardConformingStrings)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    const CString t = L"qs_t_" + Suffix();
    db.ExecuteSQL(L"create table " + t + L" (id int, v text)");
    EXPECT_EQ(RunScript(db,
                        L"set standard_conforming_strings = off;\n"
                        L"insert into " +
                            t + L" values (1, 'it\\'s; here');\nset standard_conforming_strings = on;\n"
                                L"insert into " +
                            t + L" values (2, 'C:\\');\n",
                        L";"),
              4);
    EXPECT_STREQ(QueryText(db, L"select string_agg(v, '|' order by id) from " + t),
                 L"it's; here|C:\\");
    // A rollback takes the setting back, and the connection follows.
    db.ExecuteSQL(L"begin");
    db.ExecuteSQL(L"set standard_conforming_strings = off");
    EXPECT_TRUE(GetScriptDialect(db) & SCRIPT_DIALECT_BACKSLASH_QUOTES);
    db.ExecuteSQL(L"rollback");
    EXPECT_FALSE(GetScriptDialect(db) & SCRIPT_DIALECT_BACKSLASH_QUOTES);
    db.ExecuteSQL(L"drop table " + t);
}

// A plain pg_dump file: its rows come as COPY ... FROM STDIN, which no ODBC driver can feed.
// That statement is refused at once with a word that names it, its rows are passed over, and
// everything after them runs (the primary key, the BEGIN ATOMIC function, the trigger).
TEST(ScriptOnServers, PostgreSQLPlainDumpRefusesCopyFromStdinAndRunsTheRest)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    const CString schema = L"qs_s_" + Suffix();
    db.ExecuteSQL(L"create schema " + schema);
    db.ExecuteSQL(L"create table " + schema + L".t (id int primary key, v text)");
    db.ExecuteSQL(L"insert into " + schema + L".t values (1, E'a\\tb;'), (2, E'\\\\.'), (3, null)");
    db.ExecuteSQL(L"create function " + schema +
                  L".twice(a int) returns int language sql begin atomic select a * 2; end");
    db.ExecuteSQL(L"create function " + schema +
                  L".f() returns trigger language plpgsql as $$ begin new.v := 'x;'; return new; "
                  L"end $$");
    db.ExecuteSQL(L"create trigger tr before insert on " + schema + L".t for each row execute "
                                                                     L"function " +
                  schema + L".f()");
    DumpFile dump;
    ASSERT_EQ(RunTool(L"/usr/bin/pg_dump --dbname=postgresql://quenlark:quenlark@127.0.0.1/"
                      L"quenlark --no-owner -n " +
                      schema + L" -f " + dump.Path()),
              "");
    ASSERT_TRUE(dump.Holds(L"\\.\n"));
    db.ExecuteSQL(L"drop schema " + schema + L" cascade");

    const FileRun run = RunScriptFile(db, dump.Path());
    ASSERT_EQ(run.errors.size(), 1u) << Errors(run);
    EXPECT_NE(run.errors[0].Find(L"COPY " + schema + L".t (id, v) FROM stdin"), -1)
        << Errors(run);
    EXPECT_EQ(run.clientRows, 3);
    EXPECT_GT(run.executed, 5);
    db.ExecuteSQL(L"set search_path = public");
    EXPECT_STREQ(QueryText(db, L"select count(*) from " + schema + L".t"), L"0");
    EXPECT_STREQ(QueryText(db, L"select " + schema + L".twice(21)"), L"42");
    EXPECT_STREQ(QueryText(db, L"select count(*) from pg_constraint where conname = 't_pkey' and "
                               L"connamespace = '" +
                                   schema + L"'::regnamespace"),
                 L"1");
    db.ExecuteSQL(L"insert into " + schema + L".t values (4, 'y')");
    EXPECT_STREQ(QueryText(db, L"select v from " + schema + L".t"), L"x;");
    // The connection is free: nothing waits on it.
    EXPECT_STREQ(QueryText(db, L"select 1"), L"1");
    db.ExecuteSQL(L"drop schema " + schema + L" cascade");
}

// sqlite3's .dump of a database with a trigger runs whole: the trigger's body keeps its ";".
TEST(ScriptOnServers, SQLiteDumpKeepsItsTriggers)
{
    QlTestDb::TempSQLiteFile source, target;
    {
        CRDatabase db;
        OpenOrFail(db, source.Connect());
        db.ExecuteSQL(L"create table t (id integer primary key, v text)");
        db.ExecuteSQL(L"create table log (msg text)");
        db.ExecuteSQL(L"create trigger tr after insert on t begin insert into log values "
                      L"('in;' || new.id); update t set v = case when new.v is null then 'end;' "
                      L"else new.v end where id = new.id; end");
        db.ExecuteSQL(L"insert into t values (1, 'a;b')");
    }
    DumpFile dump;
    ASSERT_EQ(RunTool(L"/usr/bin/sqlite3 -cmd '.output " + dump.Path() + L"' " +
                      source.Path() + L" .dump"),
              "");
    ASSERT_TRUE(dump.Holds(L"CREATE TRIGGER"));
    CRDatabase db;
    OpenOrFail(db, target.Connect());
    ASSERT_TRUE(GetScriptDialect(db) & SCRIPT_DIALECT_SQLITE);
    const FileRun run = RunScriptFile(db, dump.Path());
    EXPECT_TRUE(run.errors.empty()) << Errors(run);
    EXPECT_STREQ(QueryText(db, L"select group_concat(msg) from log"), L"in;1");
    db.ExecuteSQL(L"insert into t (id) values (2)");
    EXPECT_STREQ(QueryText(db, L"select group_concat(v, '|') from t"), L"a;b|end;");
    EXPECT_STREQ(QueryText(db, L"select count(*) from log"), L"2");
}

// Characters beyond U+FFFF in statement text reach SQLite whole, from a script in UTF-8 or
// UTF-16 as from a statement of its own, and read back as written.
TEST(ScriptOnServers, SQLiteStatementsKeepCharactersBeyondTheBasicPlane)
{
    QlTestDb::TempSQLiteFile file;
    CRDatabase db;
    OpenOrFail(db, file.Connect());
    db.ExecuteSQL(L"create table t (id int, v text)");
    db.ExecuteSQL(L"insert into t values (1, 'a\U0001F600b')");
    const CString script = L"insert into t values (2, 'c\U0001F600;\U0001D11E');\n"
                           L"insert into t values (3, '\u00e9');\n";
    for (UINT encoding : {SCRIPT_ENCODING_UTF8, SCRIPT_ENCODING_UNICODE})
    {
        DumpFile text;
        {
            CFile out(QlTestDb::WindowsPathOf(text.Path()), CFile::modeCreate | CFile::modeWrite);
            if (encoding == SCRIPT_ENCODING_UNICODE)
            {
                out.Write("\xFF\xFE", 2);
                out.Write(script.GetString(), script.GetLength() * sizeof(wchar_t));
            }
            else
            {
                char utf8[256] = {};
                const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, script, script.GetLength(),
                                                        utf8, sizeof utf8, nullptr, nullptr);
                out.Write(utf8, bytes);
            }
        }
        const FileRun run = RunScriptFile(db, text.Path());
        EXPECT_TRUE(run.errors.empty()) << Errors(run);
        EXPECT_EQ(run.executed, 2);
    }
    EXPECT_STREQ(QueryText(db, L"select group_concat(hex(v), ' ') from (select v from t order by "
                               L"id, rowid)"),
                 L"61F09F988062 63F09F98803BF09D849E 63F09F98803BF09D849E C3A9 C3A9");
    db.ExecuteSQL(L"update t set id = 9 where v = 'a\U0001F600b'");
    EXPECT_STREQ(QueryText(db, L"select count(*) from t where id = 9"), L"1");
    // A query of the user's (SQL Query) opens a result.
    CRRecordset rs(&db);
    ASSERT_TRUE(rs.Open(L"select hex('\U0001F600x')", 2, 1));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(db.FormatFieldLiteral(DBMS_POSTGRESQL, &rs, 1), L"'F09F988078'");
}

} // namespace
