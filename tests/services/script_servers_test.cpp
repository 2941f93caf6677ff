// Scripts split by the reader and run statement by statement on the real servers: what the
// server ends up with shows whether the cuts were right.
#include "services/script_reader.h"

#include "dbaccess/error_report.h"
#include "dbaccess/recordset.h"
#include "services/script_worker.h"
#include "tests/dbaccess/conn_test_util.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <functional>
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
// The handles CreateProcess gives back for a Unix program are left alone: Wine fills them with
// what its stack held, another handle of this process maybe (see ql::RunNative).
std::string RunTool(const CString& command)
{
    const CString marker = QlTestDb::NewUnixTempPath(L"tool", L".rc");
    CString line = L"Z:\\bin\\sh -c \"" + command + L"; echo $? > " + marker +
                   L".part && /bin/mv " + marker + L".part " + marker + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return "cannot start the shell: error " + std::to_string(::GetLastError());
    line.ReleaseBuffer();
    const CString windowsMarker = QlTestDb::WindowsPathOf(marker);
    if (!ql::WaitFor([&] { return ::GetFileAttributesW(windowsMarker) != INVALID_FILE_ATTRIBUTES; },
                     60000))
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
    int clientRows = -1;        // rows of the last COPY ... FROM STDIN passed over
    std::vector<CString> notes; // told after statements that succeeded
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
        if (!CSQLScript::TextToRun(statement, text, script.GetDialect()))
            continue;
        auto e = QlConnTest::Catch([&] { runner.Run(text); });
        if (e)
            run.errors.push_back(e->m_strError);
        else
        {
            ++run.executed;
            const CString note = db.TakeSessionNote();
            if (!note.IsEmpty())
                run.notes.push_back(note);
        }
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

// A script file written for a test, in UTF-8 (its text is ASCII), removed at the end of its
// scope.
class ScriptFile : public DumpFile
{
public:
    explicit ScriptFile(const CString& text)
    {
        CFile out(QlTestDb::WindowsPathOf(Path()), CFile::modeCreate | CFile::modeWrite);
        const CStringA bytes(text);
        out.Write(bytes.GetString(), bytes.GetLength());
    }
};

// A statement as both sides can be compared: without comments (mysql drops them, psql keeps
// some), blanks run together, no trailing ";" (psql sends it, the reader and mysql do not).
std::wstring Normalized(const CString& statement, UINT dialect)
{
    CString text;
    CSQLScript::StripComments(statement, text, dialect);
    std::wstring out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const wchar_t ch = text[i];
        if (iswspace(ch))
        {
            if (!out.empty() && out.back() != L' ')
                out += L' ';
        }
        else
            out += ch;
    }
    while (!out.empty() && (out.back() == L' ' || out.back() == L';'))
        out.pop_back();
    return out;
}

// The statements the reader yields for the server, as the runner would send them: the client
// commands it returns as items of their own (refused by the runner: a backslash or sqlite3's
// dot first) are no statements.
std::vector<std::wstring> ReaderStatements(const CString& unixPath, UINT dialect)
{
    CSQLScriptFile script(QlTestDb::WindowsPathOf(unixPath), CFile::modeRead | CFile::shareDenyNone,
                          L";", SCRIPT_ENCODING_DETECT);
    script.SetDialect(dialect);
    std::vector<std::wstring> out;
    CString statement;
    while (script.GetNextStatement(statement))
    {
        const std::wstring text = Normalized(statement, dialect);
        if (!text.empty() && text[0] != L'\\' && text[0] != L'.')
            out.push_back(text);
    }
    return out;
}

enum class NativeClient
{
    psql,
    psqlOneText, // psql, its echo read as one text (statements spanning lines)
    mysql,
    sqlite3
};

// The statements the product's own client sends for the script file, in order, as it echoes
// them: psql --echo-queries (one line each: the scripts compared keep a statement on one line),
// mysql -v (each between lines of dashes), sqlite3's plain statement trace (.echo would show
// whole input lines). target: the connection URI, the database name or the database file.
std::vector<std::wstring> NativeStatements(NativeClient client, const CString& unixPath,
                                           const CString& target, UINT dialect)
{
    DumpFile echo;
    CString command;
    switch (client)
    {
    case NativeClient::psql:
    case NativeClient::psqlOneText:
        command = L"/usr/bin/psql -X -q -e -o /dev/null -f " + unixPath + L" '" + target + L"' > " +
                  echo.Path() + L" 2>/dev/null";
        break;
    case NativeClient::mysql:
        command = L"/usr/bin/mysql -h 127.0.0.1 -u quenlark -pquenlark -v " + target + L" < " +
                  unixPath + L" > " + echo.Path() + L" 2>/dev/null";
        break;
    case NativeClient::sqlite3:
        command = L"(printf '.trace stdout --plain\\n.output /dev/null\\n'; cat " + unixPath +
                  L") | /usr/bin/sqlite3 " + target + L" > " + echo.Path() + L" 2>/dev/null";
        break;
    }
    std::vector<std::wstring> out;
    const std::string failure = RunTool(command);
    if (!failure.empty())
    {
        ADD_FAILURE() << failure;
        return out;
    }
    CString all;
    {
        CSQLScriptFile file(QlTestDb::WindowsPathOf(echo.Path()),
                            CFile::modeRead | CFile::shareDenyNone, L";", SCRIPT_ENCODING_DETECT);
        file.ReadAll(all);
    }
    if (client == NativeClient::psqlOneText)
    {
        out.push_back(Normalized(all, dialect));
        return out;
    }
    const CString dashes = L"--------------";
    bool bInBlock = false;
    CString block;
    int pos = 0;
    while (pos < all.GetLength())
    {
        int lf = all.Find(L'\n', pos);
        if (lf < 0)
            lf = all.GetLength();
        const CString line = all.Mid(pos, lf - pos);
        pos = lf + 1;
        if (client == NativeClient::mysql)
        {
            // Statements stand between two lines of dashes, rows outside them.
            if (line == dashes)
            {
                if (bInBlock)
                    out.push_back(Normalized(block, dialect));
                bInBlock = !bInBlock;
                block.Empty();
            }
            else if (bInBlock)
                block += line + L"\n";
            continue;
        }
        // sqlite3 traces the statements a trigger runs as comments.
        if (!CString(line).Trim().IsEmpty() && line.Left(3) != L"-- ")
            out.push_back(Normalized(line, dialect));
    }
    return out;
}

// The statements psql echoes, read as one text: a dump's statements span lines, and psql sends
// each with its ";".
std::wstring JoinedWithSemicolons(const std::vector<std::wstring>& statements)
{
    std::wstring text;
    for (const std::wstring& statement : statements)
        text += (text.empty() ? L"" : L" ") + statement + L";";
    return text;
}

std::string Listed(const std::vector<std::wstring>& statements)
{
    std::string text;
    for (const std::wstring& statement : statements)
        text += QlConnTest::Narrow(CString(statement.c_str())) + "\n";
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
        // What mysql sends of the dump, and what it makes of it.
        admin.ExecuteSQL(L"create database " + name + L"_n");
        const std::vector<std::wstring> native =
            NativeStatements(NativeClient::mysql, dump.Path(), name + L"_n", GetScriptDialect(db));
        EXPECT_EQ(Listed(ReaderStatements(dump.Path(), GetScriptDialect(db))), Listed(native));
        EXPECT_STREQ(QueryText(db, L"select group_concat(concat(id, note, n) order by id) from " +
                                       name + L"_n.t"),
                     L"1it's; --2,2a\\b4");
        admin.ExecuteSQL(L"drop database " + name + L"_n");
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

// A script file written for a test in UTF-8, characters beyond ASCII included.
class Utf8ScriptFile : public DumpFile
{
public:
    explicit Utf8ScriptFile(const CString& text)
    {
        const int bytes =
            ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
        std::string utf8(bytes, '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), &utf8[0], bytes, nullptr,
                              nullptr);
        CFile out(QlTestDb::WindowsPathOf(Path()), CFile::modeCreate | CFile::modeWrite);
        out.Write(utf8.data(), static_cast<UINT>(utf8.size()));
    }
};

// Files as Adminer and HeidiSQL write them: SET NAMES first (which the MariaDB driver refuses:
// a note, no error), a procedure and a trigger with bodies of several statements in DELIMITER
// blocks (after which the driver must not be asked for further results), and a view HeidiSQL
// first creates as a table. Each is cut as mysql cuts it, runs without an error, and leaves the
// database mysql leaves, non-ASCII and 4-byte characters read back by mysql as written.
TEST(ScriptOnServers, MariaDBToolFilesWithSetNamesAndCompoundBodiesRunAsMysqlRunsThem)
{
    const Utf8ScriptFile adminer(L"-- Adminer 4.8.1 MySQL 10.11 dump\n\n"
                                 L"SET NAMES utf8mb4;\n"
                                 L"SET time_zone = '+00:00';\n"
                                 L"SET foreign_key_checks = 0;\n"
                                 L"SET sql_mode = 'NO_AUTO_VALUE_ON_ZERO';\n\n"
                                 L"DROP TABLE IF EXISTS `people`;\n"
                                 L"CREATE TABLE `people` (\n"
                                 L"  `id` int(11) NOT NULL AUTO_INCREMENT,\n"
                                 L"  `name` varchar(40) NOT NULL,\n"
                                 L"  PRIMARY KEY (`id`)\n"
                                 L") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n\n"
                                 L"INSERT INTO `people` (`id`, `name`) VALUES\n"
                                 L"(1,\t'Zo\u00eb'),\n"
                                 L"(2,\t'Gr\u00fc\u00dfe \U0001F600');\n\n"
                                 L"-- 2026-12-10 02:00:00\n");
    const Utf8ScriptFile heidi(
        L"-- --------------------------------------------------------\n"
        L"-- Host:                         127.0.0.1\n"
        L"-- HeidiSQL Version:             12.6.0.6765\n"
        L"-- --------------------------------------------------------\n\n"
        L"/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
        L"/*!40101 SET NAMES utf8 */;\n"
        L"/*!50503 SET NAMES utf8mb4 */;\n"
        L"/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n\n"
        L"CREATE TABLE IF NOT EXISTS `items` (\n"
        L"  `id` int(11) NOT NULL,\n"
        L"  `label` varchar(50) DEFAULT NULL,\n"
        L"  PRIMARY KEY (`id`)\n"
        L") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n\n"
        L"CREATE TABLE IF NOT EXISTS `audit` (\n"
        L"  `msg` varchar(80) DEFAULT NULL\n"
        L") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;\n\n"
        L"-- Dumping structure for view item_labels\n"
        L"-- Creating temporary table to overcome VIEW dependency errors\n"
        L"CREATE TABLE `item_labels` (\n"
        L"\t`label` VARCHAR(50) NULL COLLATE 'utf8mb4_general_ci'\n"
        L") ENGINE=MyISAM;\n\n"
        L"DELIMITER //\n"
        L"CREATE PROCEDURE `add_item`(IN p_id INT, IN p_label VARCHAR(50))\n"
        L"BEGIN\n"
        L"\tINSERT INTO items (id, label) VALUES (p_id, p_label);\n"
        L"\tINSERT INTO audit VALUES (CONCAT('proc;', p_id));\n"
        L"END//\n"
        L"DELIMITER ;\n\n"
        L"SET @OLDTMP_SQL_MODE=@@SQL_MODE, SQL_MODE='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_"
        L"ZERO,NO_ENGINE_SUBSTITUTION';\n"
        L"DELIMITER //\n"
        L"CREATE TRIGGER `items_ins` AFTER INSERT ON `items` FOR EACH ROW BEGIN\n"
        L"\tINSERT INTO audit VALUES (CONCAT('ins;', NEW.id));\n"
        L"\tINSERT INTO audit VALUES (CONCAT('label;', NEW.label));\n"
        L"END//\n"
        L"DELIMITER ;\n"
        L"SET SQL_MODE=@OLDTMP_SQL_MODE;\n\n"
        L"DELIMITER //\n"
        L"CREATE FUNCTION `double_it`(x INT) RETURNS int(11)\n"
        L"    DETERMINISTIC\n"
        L"BEGIN\n"
        L"\tDECLARE y INT;\n"
        L"\tSET y = x * 2;\n"
        L"\tRETURN y;\n"
        L"END//\n"
        L"DELIMITER ;\n\n"
        L"DELIMITER //\n"
        L"CREATE EVENT `cleanup` ON SCHEDULE EVERY 1 DAY STARTS '2030-01-01 00:00:00' ON "
        L"COMPLETION PRESERVE DISABLE DO BEGIN\n"
        L"\tDELETE FROM audit WHERE msg = 'x';\n"
        L"\tDELETE FROM audit WHERE msg = 'y';\n"
        L"END//\n"
        L"DELIMITER ;\n\n"
        L"-- Removing temporary table and create final VIEW structure\n"
        L"DROP TABLE IF EXISTS `item_labels`;\n"
        L"CREATE VIEW `item_labels` AS SELECT label FROM items;\n\n"
        L"CALL add_item(1, 'caf\u00e9 \U0001F600');\n"
        L"INSERT INTO items VALUES (2, 'two');\n\n"
        L"/*!40014 SET FOREIGN_KEY_CHECKS=IFNULL(@OLD_FOREIGN_KEY_CHECKS, 1) */;\n"
        L"/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n");
    CRDatabase admin;
    OpenOrFail(admin, QlTestDb::MariaDBConnect());
    const CString name = L"ql_qs_" + Suffix();
    // What each side leaves: as mysql reads it back, and as this connection reads it.
    auto state = [&](CRDatabase& db, const CString& database) {
        DumpFile read;
        const std::string failure =
            RunTool(L"/usr/bin/mysql -h 127.0.0.1 -u quenlark -pquenlark "
                    L"--default-character-set=utf8mb4 -N -e \\\"select group_concat(name order "
                    L"by id) from people; select group_concat(msg order by msg) from audit; "
                    L"select table_type from information_schema.tables where table_schema = "
                    L"'" +
                    database +
                    L"' and table_name = 'item_labels'; select group_concat(label "
                    L"order by label) from item_labels; select concat(double_it(4), ',', "
                    L"(select count(*) from information_schema.events where "
                    L"event_schema = database()))\\\" " +
                    database + L" > " + read.Path());
        CString text;
        {
            CSQLScriptFile file(QlTestDb::WindowsPathOf(read.Path()),
                                CFile::modeRead | CFile::shareDenyNone, L";", SCRIPT_ENCODING_UTF8);
            file.ReadAll(text);
        }
        return CString(failure.c_str()) + text + L"|" +
               QueryText(db, L"select hex(group_concat(name order by id)) from people");
    };
    std::vector<CString> states;
    std::vector<std::wstring> native[2];
    for (int side = 0; side < 2; ++side)
    {
        const CString database = name + (side == 0 ? L"_n" : L"");
        admin.ExecuteSQL(L"create database " + database);
        CRDatabase db;
        OpenOrFail(db, L"Driver={MariaDB Unicode};Server=127.0.0.1;Port=3306;Database=" + database +
                           L";UID=quenlark;PWD=quenlark;");
        for (int f = 0; f < 2; ++f)
        {
            const DumpFile& file = f == 0 ? static_cast<const DumpFile&>(adminer) : heidi;
            if (side == 0)
            {
                native[f] = NativeStatements(NativeClient::mysql, file.Path(), database,
                                             GetScriptDialect(db));
                continue;
            }
            EXPECT_EQ(Listed(ReaderStatements(file.Path(), GetScriptDialect(db))),
                      Listed(native[f]));
            const FileRun run = RunScriptFile(db, file.Path());
            EXPECT_TRUE(run.errors.empty()) << Errors(run);
            // Adminer's SET NAMES is told as the driver's, with the character set it keeps;
            // nothing else is (no fault of the driver after the trigger).
            std::string notes;
            for (const CString& note : run.notes)
                notes += QlConnTest::Narrow(note) + "\n";
            EXPECT_EQ(notes, f == 0 ? "Note: \"SET NAMES utf8mb4\" was not run: the MariaDB ODBC "
                                      "driver does not allow it. The connection keeps its "
                                      "character set, utf8mb4: the driver converts all text to "
                                      "and from it.\n"
                                    : "");
        }
        states.push_back(state(db, database));
    }
    EXPECT_STREQ(states[0], L"Zo\u00eb,Gr\u00fc\u00dfe \U0001F600\n"
                            L"ins;1,ins;2,label;caf\u00e9 \U0001F600,label;two,proc;1\n"
                            L"VIEW\n"
                            L"caf\u00e9 \U0001F600,two\n"
                            L"8,1\n"
                            L"|5A6FC3AB2C4772C3BCC39F6520F09F9880");
    EXPECT_STREQ(states[1], states[0]);

    // The same typed in SQL Query, one statement at a time.
    {
        CRDatabase db;
        OpenOrFail(db, L"Driver={MariaDB Unicode};Server=127.0.0.1;Port=3306;Database=" + name +
                           L";UID=quenlark;PWD=quenlark;");
        CRRecordset rs(&db);
        ASSERT_TRUE(rs.Open(L"SET NAMES utf8mb4", RS_FORWARD_ONLY, RS_NUMERIC_AS_TEXT));
        EXPECT_EQ(rs.GetColumnCount(), 0);
        EXPECT_NE(db.TakeSessionNote().Find(L"keeps its character set, utf8mb4"), -1);
        ASSERT_TRUE(rs.Open(L"CREATE TRIGGER items_upd BEFORE UPDATE ON items FOR EACH ROW BEGIN "
                            L"SET NEW.label = UPPER(NEW.label); INSERT INTO audit VALUES "
                            L"(CONCAT('upd;', NEW.id)); END",
                            RS_FORWARD_ONLY, RS_NUMERIC_AS_TEXT));
        EXPECT_FALSE(rs.MoreResults());
        rs.Close();
        ASSERT_TRUE(rs.Open(L"UPDATE items SET label = 'three' WHERE id = 2", RS_FORWARD_ONLY,
                            RS_NUMERIC_AS_TEXT));
        rs.Close();
        EXPECT_STREQ(QueryText(db, L"select concat(label, ',', (select count(*) from audit where "
                                   L"msg = 'upd;2')) from items where id = 2"),
                     L"THREE,1");
    }
    admin.ExecuteSQL(L"drop database " + name + L"_n");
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
                            t +
                            L" values (1, 'it\\'s; here');\nset standard_conforming_strings = on;\n"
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
    db.ExecuteSQL(L"create trigger tr before insert on " + schema +
                  L".t for each row execute "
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
    EXPECT_NE(run.errors[0].Find(L"COPY " + schema + L".t (id, v) FROM stdin"), -1) << Errors(run);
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

// COPY ... TO STDOUT hands its rows to psql alone: the PostgreSQL ODBC driver never comes back
// from one, so it is refused before it is sent, and the run goes on. COPY ... TO a file of the
// server's is the server's to refuse (the role may not write files there).
TEST(ScriptOnServers, PostgreSQLCopyToStdoutIsRefusedAndCopyToAFileIsSent)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    const CString t = L"qs_t_" + Suffix();
    const ScriptFile script(L"CREATE TEMPORARY TABLE " + t + L" (a int);\n" +
                            L"COPY (SELECT 1 AS a) TO STDOUT;\n" + L"/* rows */ copy " + t +
                            L" (a) to stdout with (format csv);\n" +
                            L"COPY (SELECT 'to stdout' AS stdout) TO '/tmp/" + t + L".csv';\n" +
                            L"INSERT INTO " + t + L" VALUES (2);\n");
    const FileRun run = RunScriptFile(db, script.Path());
    ASSERT_EQ(run.errors.size(), 3u) << Errors(run);
    EXPECT_NE(run.errors[0].Find(L"\"COPY (SELECT 1 AS a) TO STDOUT\" was not run: COPY ... TO "
                                 L"STDOUT sends its rows to the client program"),
              -1)
        << Errors(run);
    EXPECT_NE(run.errors[1].Find(L"TO STDOUT sends its rows"), -1) << Errors(run);
    EXPECT_NE(run.errors[2].Find(L"pg_write_server_files"), -1) << Errors(run);
    EXPECT_EQ(run.executed, 2);
    EXPECT_STREQ(QueryText(db, L"select string_agg(a::text, ',') from " + t), L"2");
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
    ASSERT_EQ(RunTool(L"/usr/bin/sqlite3 -cmd '.output " + dump.Path() + L"' " + source.Path() +
                      L" .dump"),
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

// Scripts as users and tools write them, each cut as the product's own client cuts it (statement
// for statement what it sends) and run into the same database as the client makes of it. The
// client commands that are no SQL are refused one by one, as errors of the run.
TEST(ScriptOnServers, MariaDBClientCommandsAndDelimiterSlashesRunAsMysqlRunsThem)
{
    CRDatabase admin;
    OpenOrFail(admin, QlTestDb::MariaDBConnect());
    const CString name = L"ql_qs_" + Suffix();
    const ScriptFile script(L"-- as the tutorials write it\n"
                            L"----------------------------------------\n"
                            L"CREATE TABLE t (a INT, `b;c` VARCHAR(20));\n"
                            L"--x; INSERT INTO t VALUES (8, 'hidden');\n"
                            L"DELIMITER //\n"
                            L"CREATE PROCEDURE p(IN n INT)\n"
                            L"BEGIN\n"
                            L"  INSERT INTO t VALUES (n, 'x;y');\n"
                            L"END //\n"
                            L"delimiter ;\n"
                            L"CALL p(1);\n"
                            L"INSERT INTO t VALUES (2, 'z') \\g\n"
                            L"INSERT INTO t VALUES (3, 'a\\\\g')\\G\n"
                            L"\\d $$\n"
                            L"INSERT INTO t VALUES (4, '$') $$\n"
                            L"\\d ;\n"
                            L"INSERT INTO t VALUES (5, 'w') \\c\n"
                            L"INSERT INTO t VALUES (6, NULL);\n"
                            L"\\q\n"
                            L"INSERT INTO t VALUES (7, 'after the end');\n");
    std::vector<CString> states;
    std::vector<std::wstring> native;
    for (const wchar_t* side : {L"_n", L"_q"})
    {
        admin.ExecuteSQL(L"create database " + name + side);
        CRDatabase db;
        OpenOrFail(db, L"Driver={MariaDB Unicode};Server=127.0.0.1;Port=3306;Database=" + name +
                           side + L";UID=quenlark;PWD=quenlark;");
        const UINT dialect = GetScriptDialect(db);
        if (side == std::wstring(L"_n"))
            native = NativeStatements(NativeClient::mysql, script.Path(), name + side, dialect);
        else
        {
            EXPECT_EQ(Listed(ReaderStatements(script.Path(), dialect)), Listed(native));
            const FileRun run = RunScriptFile(db, script.Path());
            ASSERT_EQ(run.errors.size(), 1u) << Errors(run);
            EXPECT_NE(run.errors[0].Find(L"\"\\q\" ends the script"), -1) << Errors(run);
        }
        states.push_back(
            QueryText(db, L"select concat(group_concat(concat(a, ifnull(`b;c`, '-')) order by "
                          L"a), ' ', (select group_concat(routine_name) from "
                          L"information_schema.routines where routine_schema = database())) "
                          L"from t"));
    }
    EXPECT_STREQ(states[0], L"1x;y,2z,3a\\g,4$,6- p");
    EXPECT_STREQ(states[1], states[0]);
    admin.ExecuteSQL(L"drop database " + name + L"_n");
    admin.ExecuteSQL(L"drop database " + name + L"_q");
}

// The MariaDB ODBC driver sends every statement as a prepared statement, where the server runs
// no EXECUTE: the statement fails with a word why, the rest of the script runs.
TEST(ScriptOnServers, MariaDBExecuteOfAPreparedStatementFailsWithAWord)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::MariaDBConnect());
    const CString t = L"qs_t_" + Suffix();
    db.ExecuteSQL(L"create table " + t + L" (a int)");
    const ScriptFile script(L"SET @qs_s = 'INSERT INTO " + t +
                            L" VALUES (1)';\nPREPARE qs_st FROM @qs_s;\nEXECUTE qs_st;\n"
                            L"DEALLOCATE PREPARE qs_st;\nINSERT INTO " +
                            t + L" VALUES (2);\n");
    const FileRun run = RunScriptFile(db, script.Path());
    ASSERT_EQ(run.errors.size(), 1u) << Errors(run);
    EXPECT_NE(run.errors[0].Find(L"MariaDB's ODBC driver sends every statement as a prepared "
                                 L"statement"),
              -1)
        << Errors(run);
    EXPECT_EQ(run.executed, 4);
    EXPECT_STREQ(QueryText(db, L"select group_concat(a) from " + t), L"2");
    db.ExecuteSQL(L"drop table " + t);
}

// psql's savepoints: a ROLLBACK TO SAVEPOINT after the failure makes the transaction usable, and
// the COMMIT commits what it kept (another session reads it); the failure's note names the
// savepoint, and nothing says the COMMIT rolled back. A savepoint that does not exist leaves the
// transaction aborted, and the COMMIT then rolls back and says so. Each as psql leaves it.
TEST(ScriptOnServers, PostgreSQLSavepointAfterAnErrorEndsAsPsqlEndsIt)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    CRDatabase other;
    OpenOrFail(other, QlTestDb::PostgresConnect());
    const CString schema = L"qs_sp_" + Suffix();
    for (const wchar_t* savepoint : {L"s2", L"nosuch"})
    {
        SCOPED_TRACE(QlConnTest::Narrow(savepoint));
        const bool bKept = savepoint == std::wstring(L"s2");
        std::vector<CString> states;
        for (const wchar_t* side : {L"_n", L"_q"})
        {
            const CString s = schema + side;
            db.ExecuteSQL(L"create schema " + s);
            db.ExecuteSQL(L"create table " + s + L".t (id int primary key, v text)");
            db.ExecuteSQL(L"insert into " + s + L".t values (1, 'one'), (2, 'two'), (3, 'three')");
            const ScriptFile script(L"BEGIN;\n"
                                    L"UPDATE " +
                                    s +
                                    L".t SET v = 'uno' WHERE id = 1;\n"
                                    L"SAVEPOINT s2;\n"
                                    L"INSERT INTO " +
                                    s +
                                    L".t VALUES (2, 'dup');\n"
                                    L"ROLLBACK TO SAVEPOINT " +
                                    savepoint +
                                    L";\n"
                                    L"UPDATE " +
                                    s +
                                    L".t SET v = 'tres' WHERE id = 3;\n"
                                    L"COMMIT;\n");
            if (side == std::wstring(L"_n"))
                NativeStatements(NativeClient::psql, script.Path(),
                                 L"postgresql://quenlark:quenlark@127.0.0.1/quenlark",
                                 GetScriptDialect(db));
            else
            {
                const FileRun run = RunScriptFile(db, script.Path());
                // The run keeps the note of each statement that ran.
                CString note;
                for (const CString& each : run.notes)
                    note += each + L"\n";
                EXPECT_EQ(db.GetTransactionState(), TxnState::None);
                ASSERT_EQ(run.errors.size(), bKept ? 1u : 3u) << Errors(run);
                EXPECT_NE(run.errors[0].Find(L"duplicate key"), -1) << Errors(run);
                EXPECT_NE(run.errors[0].Find(L"ROLLBACK TO SAVEPOINT"), -1) << Errors(run);
                if (bKept)
                    EXPECT_EQ(note.Find(L"rolled back"), -1) << QlConnTest::Narrow(note);
                else
                    EXPECT_NE(note.Find(L"rolled back, not committed"), -1)
                        << QlConnTest::Narrow(note);
            }
            states.push_back(
                QueryText(other, L"select string_agg(id || v, ',' order by id) from " + s + L".t"));
            db.ExecuteSQL(L"drop schema " + s + L" cascade");
        }
        EXPECT_STREQ(states[0], bKept ? L"1uno,2two,3tres" : L"1one,2two,3three");
        EXPECT_STREQ(states[1], states[0]);
    }
}

// pg_dump's shapes that psql reads otherwise than a generic script: "[" inside ARRAY[...], a rule
// of several actions in parentheses, a parameter named begin; psql's \g and \gset after SQL, \r;
// and an extension script's first line, which stops psql at once.
TEST(ScriptOnServers, PostgreSQLDumpShapesAndMetaCommandsRunAsPsqlRunsThem)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    const CString schema = L"qs_s_" + Suffix();
    const ScriptFile script(
        L"CREATE TABLE t (id integer, v text[] CHECK (v <> ARRAY['c]d']));\n"
        L"CREATE TABLE u (a integer);\n"
        L"CREATE RULE r AS ON INSERT TO t DO ALSO (INSERT INTO u VALUES (new.id); INSERT INTO u "
        L"VALUES (new.id * 10));\n"
        L"CREATE FUNCTION f(begin integer, \"end\" integer) RETURNS integer LANGUAGE sql AS "
        L"'select $1 + $2';\n"
        L"INSERT INTO t VALUES (f(1, 2), ARRAY['a]b', '[x']) \\g\n"
        L"SELECT 1 AS n \\gset\n"
        L"INSERT INTO t VALUES (4, NULL);\n"
        L"INSERT INTO t VALUES (5, NULL) \\r\n"
        L"INSERT INTO u VALUES (length(E'it''s a \\'test\\''));\n"
        L"COMMENT ON TABLE t IS 'it''s [t]';\n");
    std::vector<CString> states;
    std::vector<std::wstring> native;
    const UINT dialect = GetScriptDialect(db);
    for (const wchar_t* side : {L"_n", L"_q"})
    {
        db.ExecuteSQL(L"create schema " + schema + side);
        if (side == std::wstring(L"_n"))
            native = NativeStatements(NativeClient::psql, script.Path(),
                                      L"postgresql://quenlark:quenlark@127.0.0.1/quenlark?"
                                      L"options=-csearch_path%3D" +
                                          schema + side,
                                      dialect);
        else
        {
            EXPECT_EQ(Listed(ReaderStatements(script.Path(), dialect)), Listed(native));
            db.ExecuteSQL(L"set search_path = " + schema + side);
            const FileRun run = RunScriptFile(db, script.Path());
            ASSERT_EQ(run.errors.size(), 1u) << Errors(run);
            EXPECT_NE(run.errors[0].Find(L"\"\\gset\" was not run"), -1) << Errors(run);
            db.ExecuteSQL(L"set search_path = public");
        }
        const CString s = schema + side;
        states.push_back(QueryText(
            db, L"select (select string_agg(id || coalesce(array_to_string(v, ','), '-'), '|' "
                L"order by id) from " +
                    s + L".t) || ' ' || (select string_agg(a::text, ',' order by a) from " + s +
                    L".u) || ' ' || " + s + L".f(2, 3) || ' ' || obj_description('" + s +
                    L".t'::regclass, 'pg_class')"));
    }
    EXPECT_STREQ(states[0], L"3a]b,[x|4- 3,4,13,30,40 5 it's [t]");
    EXPECT_STREQ(states[1], states[0]);
    db.ExecuteSQL(L"drop schema " + schema + L"_n cascade");
    db.ExecuteSQL(L"drop schema " + schema + L"_q cascade");

    // 151 of the extension scripts shipped with PostgreSQL start so: psql runs nothing of them.
    const ScriptFile extension(L"-- complain if script is sourced in psql\n"
                               L"\\echo Use \"CREATE EXTENSION qs\" to load this file. \\quit\n"
                               L"CREATE TABLE " +
                               schema + L"_x (a int);\n");
    EXPECT_EQ(ReaderStatements(extension.Path(), dialect), std::vector<std::wstring>{});
    const FileRun run = RunScriptFile(db, extension.Path());
    ASSERT_EQ(run.errors.size(), 2u) << Errors(run);
    EXPECT_NE(run.errors[0].Find(L"was not run: it is a command of psql"), -1) << Errors(run);
    EXPECT_NE(run.errors[1].Find(L"\"\\quit\" ends the script"), -1) << Errors(run);
    EXPECT_EQ(run.executed, 0);
    EXPECT_STREQ(
        QueryText(db, L"select count(*) from pg_class where relname = '" + schema + L"_x'"), L"0");
}

// pg_dump writes a parameter named begin unquoted, CHECK (... ARRAY[...]) and a rule of several
// actions in parentheses: the dump is cut as psql cuts it and makes the same schema.
TEST(ScriptOnServers, PostgreSQLDumpOfRoutinesRulesAndArraysRunsAsPsqlRunsIt)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    const CString schema = L"qs_s_" + Suffix();
    const auto make = [&] {
        db.ExecuteSQL(L"create schema " + schema);
        db.ExecuteSQL(L"create table " + schema +
                      L".t (id int primary key, v text[] check (v <> array['c]d']))");
        db.ExecuteSQL(L"create table " + schema + L".u (a int)");
        db.ExecuteSQL(L"create function " + schema +
                      L".f(begin integer, \"end\" integer) returns integer language sql as "
                      L"'select $1 + $2'");
        db.ExecuteSQL(L"insert into " + schema + L".t values (1, array['a]b', '[x;']), (2, null)");
        db.ExecuteSQL(L"create rule r as on insert to " + schema + L".t do also (insert into " +
                      schema + L".u values (new.id); insert into " + schema +
                      L".u values (new.id * 10))");
        db.ExecuteSQL(L"create view " + schema + L".w as select id, array['x]y'] as a from " +
                      schema + L".t");
        db.ExecuteSQL(L"comment on view " + schema + L".w is 'it''s [w]; here'");
    };
    const CString state =
        L"select (select string_agg(id || coalesce(array_to_string(v, ','), '-'), '|' order by "
        L"id) from " +
        schema + L".t) || ' ' || " + schema + L".f(2, 3) || ' ' || obj_description('" + schema +
        L".w'::regclass, 'pg_class') || ' ' || (select count(*) from pg_rules where schemaname = "
        L"'" +
        schema + L"')";
    make();
    DumpFile dump;
    ASSERT_EQ(RunTool(L"/usr/bin/pg_dump --dbname=postgresql://quenlark:quenlark@127.0.0.1/"
                      L"quenlark --no-owner --inserts -n " +
                      schema + L" -f " + dump.Path()),
              "");
    ASSERT_TRUE(dump.Holds(L"(begin integer"));
    const CString made = QueryText(db, state);
    EXPECT_STREQ(made, L"1a]b,[x;|2- 5 it's [w]; here 1");
    const UINT dialect = GetScriptDialect(db);
    for (int side = 0; side < 2; ++side)
    {
        db.ExecuteSQL(L"drop schema " + schema + L" cascade");
        if (side == 0)
        {
            const std::vector<std::wstring> native =
                NativeStatements(NativeClient::psqlOneText, dump.Path(),
                                 L"postgresql://quenlark:quenlark@127.0.0.1/quenlark", dialect);
            ASSERT_EQ(native.size(), 1u);
            EXPECT_EQ(
                Normalized(JoinedWithSemicolons(ReaderStatements(dump.Path(), dialect)).c_str(),
                           dialect),
                native[0]);
        }
        else
        {
            const FileRun run = RunScriptFile(db, dump.Path());
            EXPECT_TRUE(run.errors.empty()) << Errors(run);
        }
        EXPECT_STREQ(QueryText(db, state), made);
    }
    db.ExecuteSQL(L"drop schema " + schema + L" cascade");
}

// The script run by sqlite3 into one new file and by the program into another, each cut into
// the same statements: what state reads of each file, sqlite3's first. checkRun looks at the
// program's run; without it the run must have no errors.
std::vector<CString> StatesAfterSQLiteRuns(const ScriptFile& script,
                                           const std::function<void(const FileRun&)>& checkRun,
                                           const std::function<CString(CRDatabase&)>& state)
{
    std::vector<CString> states;
    std::vector<std::wstring> native;
    for (int side = 0; side < 2; ++side)
    {
        QlTestDb::TempSQLiteFile file;
        CRDatabase db;
        OpenOrFail(db, file.Connect());
        const UINT dialect = GetScriptDialect(db);
        if (side == 0)
        {
            db.Close();
            native = NativeStatements(NativeClient::sqlite3, script.Path(), file.Path(), dialect);
            OpenOrFail(db, file.Connect());
        }
        else
        {
            EXPECT_EQ(Listed(ReaderStatements(script.Path(), dialect)), Listed(native));
            const FileRun run = RunScriptFile(db, script.Path());
            if (checkRun)
                checkRun(run);
            else
                EXPECT_TRUE(run.errors.empty()) << Errors(run);
        }
        states.push_back(state(db));
    }
    return states;
}

// sqlite3 reads backticks as quotes, as it reads brackets: a name holding "--" hides no comment.
// (The SQLite ODBC driver itself refuses a statement holding ";" or an apostrophe in such a name:
// it knows only '...' and "...".) The comments of a statement reach SQLite as sqlite3 sends them,
// and stay in the SQL it keeps of a table or trigger.
TEST(ScriptOnServers, SQLiteBacktickNamesRunAsSqlite3RunsThem)
{
    const ScriptFile script(
        L"-- the table\nCREATE TABLE `a--b` (x /* the key */, `c--d` text /* a note */);\n"
        L"INSERT INTO `a--b` VALUES (1, 'p;q'); INSERT INTO `a--b` VALUES (2, '`');\n"
        L"CREATE TRIGGER tr AFTER INSERT ON `a--b` BEGIN UPDATE `a--b` SET `c--d` = 'end;' "
        L"WHERE x = new.x AND new.x > 2; /* once */ END;\n"
        L"INSERT INTO `a--b` (x) VALUES (3);\n");
    const std::vector<CString> states = StatesAfterSQLiteRuns(script, nullptr, [](CRDatabase& db) {
        return QueryText(db, L"select group_concat(x || ':' || coalesce(`c--d`, '-'), '|') "
                             L"from `a--b`") +
               L"|" + QueryText(db, L"select group_concat(sql, '|') from sqlite_master");
    });
    EXPECT_STREQ(states[0], L"1:p;q|2:`|3:end;|CREATE TABLE `a--b` (x /* the key */, `c--d` text "
                            L"/* a note */)|CREATE TRIGGER tr AFTER INSERT ON `a--b` BEGIN UPDATE "
                            L"`a--b` SET `c--d` = 'end;' WHERE x = new.x AND new.x > 2; /* once */ "
                            L"END");
    EXPECT_STREQ(states[1], states[0]);
}

// sqlite3's dot-commands and "#" lines where no SQL is pending: a "#" line is dropped (the
// statement on it never runs), a dot-command is refused in words, .quit ends the script.
// Indented, they are SQL like the rest.
TEST(ScriptOnServers, SQLiteDotCommandsAndHashLinesRunAsSqlite3RunsThem)
{
    const ScriptFile script(L"CREATE TABLE t (a);\n"
                            L"# note; INSERT INTO t VALUES (99);\n"
                            L".mode list\n"
                            L"INSERT INTO t VALUES (7);\n"
                            L"/* next */\n"
                            L".headers on\n"
                            L"INSERT INTO t VALUES (8);\n"
                            L".quit\n"
                            L"INSERT INTO t VALUES (9);\n");
    const std::vector<CString> states = StatesAfterSQLiteRuns(
        script,
        [](const FileRun& run) {
            ASSERT_EQ(run.errors.size(), 3u) << Errors(run);
            EXPECT_NE(run.errors[0].Find(L"\".mode list\" was not run: it is a command of sqlite3"),
                      -1)
                << Errors(run);
            EXPECT_NE(run.errors[2].Find(L"\".quit\" ends the script: sqlite3 runs nothing"), -1)
                << Errors(run);
            EXPECT_EQ(run.executed, 3);
        },
        [](CRDatabase& db) { return QueryText(db, L"select group_concat(a) from t"); });
    EXPECT_STREQ(states[0], L"7,8");
    EXPECT_STREQ(states[1], states[0]);
}

// Names in brackets or backticks and comments holding what the SQLite driver's escape scan acts
// on (' ? ; { }) as sqlite-utils and DB Browser write them: stored, traced and read back as
// sqlite3 does; JSON text keeps its braces. The same statements typed in SQL Query too.
TEST(ScriptOnServers, SQLiteNamesAndCommentsTheDriverScansRunAsSqlite3RunsThem)
{
    const ScriptFile script(
        L"CREATE TABLE [dogs] ([id] INTEGER PRIMARY KEY, [Owner's name] TEXT, [tags] TEXT);\n"
        L"INSERT INTO [dogs] ([id], [Owner's name], [tags]) VALUES (4, 'Ann', '{\"note\": "
        L"\"x\"}');\n"
        L"-- Bob's dog; is it {here}?\n"
        L"INSERT INTO [dogs] VALUES (5, 'Bob?', '{\"a\": [1]}'); /* who's next? */\n"
        L"CREATE TABLE `it's` (`a;b` TEXT, `q?{x}` TEXT, \"c\"\"d\" TEXT);\n"
        L"INSERT INTO `it's` (`a;b`, `q?{x}`, \"c\"\"d\") VALUES ('x?y', 'p;q', '{fn ucase(a)}');\n"
        L"CREATE VIEW [v{1}] AS SELECT [Owner's name] AS [who?] FROM [dogs];\n");
    const std::vector<CString> states = StatesAfterSQLiteRuns(
        script,
        [](const FileRun& run) {
            EXPECT_TRUE(run.errors.empty()) << Errors(run);
            EXPECT_EQ(run.executed, 6);
        },
        // Read back in double quotes, which the driver scans as SQLite reads them.
        [](CRDatabase& db) {
            return QueryText(db, L"select group_concat(id || ':' || \"Owner's name\" || ':' || "
                                 L"tags, '|') from dogs") +
                   L"|" +
                   QueryText(db, L"select \"a;b\" || \"q?{x}\" || \"c\"\"d\" from \"it's\"") +
                   L"|" + QueryText(db, L"select group_concat(\"who?\") from \"v{1}\"");
        });
    EXPECT_STREQ(states[0],
                 L"4:Ann:{\"note\": \"x\"}|5:Bob?:{\"a\": [1]}|x?yp;q{fn ucase(a)}|Ann,Bob?");
    EXPECT_STREQ(states[1], states[0]);

    // Typed in SQL Query, and a comment after the final ";" as sqlite3 passes it over.
    QlTestDb::TempSQLiteFile file;
    CRDatabase db;
    OpenOrFail(db, file.Connect());
    db.ExecuteSQL(L"create table [a'b] ([c{d}] text)");
    db.ExecuteSQL(L"insert into [a'b] values ('{\"k\": \"?\"}'); -- done");
    CRRecordset rs(&db);
    ASSERT_TRUE(rs.Open(L"select [c{d}], '{x}' as [it's] from [a'b] -- Ann's\n", 2, 1));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(db.FormatFieldLiteral(DBMS_POSTGRESQL, &rs, 1), L"'{\"k\": \"?\"}'");
    EXPECT_EQ(db.FormatFieldLiteral(DBMS_POSTGRESQL, &rs, 2), L"'{x}'");
    rs.Close();

    // A brace in code that opens no ODBC escape: refused in words, where the driver would drop
    // it and run the rest. ODBC's own escapes still reach it.
    auto e = QlConnTest::Catch([&] { db.ExecuteSQL(L"insert into [a'b] values ('y') {oops}"); });
    ASSERT_TRUE(e != nullptr);
    EXPECT_NE(e->m_strError.Find(L"\"{oops}\" outside quotes"), -1)
        << QlConnTest::Narrow(e->m_strError);
    db.ExecuteSQL(L"insert into [a'b] values ({d '2020-01-02'})");
    // Quotes inside such names: a " doubles, a doubled ` is one.
    db.ExecuteSQL(L"create table [q\"'t] (`x``y'` text)");
    db.ExecuteSQL(L"insert into [q\"'t] (`x``y'`) values ('{z}')");
    EXPECT_STREQ(QueryText(db, L"select \"x`y'\" from \"q\"\"'t\""), L"{z}");
    EXPECT_STREQ(QueryText(db, L"select group_concat(\"c{d}\", '|') from \"a'b\""),
                 L"{\"k\": \"?\"}|2020-01-02");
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
