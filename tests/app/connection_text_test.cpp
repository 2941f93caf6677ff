// Texts made from connection strings: quoting of the values the dialogs put in, item removal,
// recent-connection labels and window titles.
#include "app/connection_dialogs.h"
#include "app/connection_text.h"
#include "app/main_frame.h"
#include "services/database_helper.h"

#include <gtest/gtest.h>

namespace {

// Non-ASCII characters become '?', so a failure prints readable text; strings that differ only in
// such characters compare equal.
std::string Narrow(const CString& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += s[i] < 128 ? (char)s[i] : '?';
    return out;
}

#define EXPECT_CSTR(actual, expected) EXPECT_EQ(Narrow(actual), Narrow(CString(expected)))

// Braces are added when a value contains ';', '{' or '}', or starts or ends with a space. Each '}'
// inside is doubled: "a;b}c" gives "{a;b}}c}". Apostrophes, inner spaces and the empty value stay
// as they are.
TEST(ConnectValues, QuotedOnlyWhenTheValueCouldBreakTheString)
{
    EXPECT_CSTR(QuoteConnectValue(L"quenlark"), L"quenlark");
    EXPECT_CSTR(QuoteConnectValue(L""), L"");
    EXPECT_CSTR(QuoteConnectValue(L"O'Brien"), L"O'Brien");
    EXPECT_CSTR(QuoteConnectValue(L"a;b}c"), L"{a;b}}c}");
    EXPECT_CSTR(QuoteConnectValue(L"x;Database=y"), L"{x;Database=y}");
    EXPECT_CSTR(QuoteConnectValue(L"{x"), L"{{x}");
    EXPECT_CSTR(QuoteConnectValue(L" padded"), L"{ padded}");
    EXPECT_CSTR(QuoteConnectValue(L"padded "), L"{padded }");
    EXPECT_CSTR(QuoteConnectValue(L"in side"), L"in side");
}

// The item is followed directly by "UID=u;", so for UID to read back as "u" the item must end with
// its own ';'. Every value, including "}}{{" and "=", must read back unchanged.
TEST(ConnectValues, AQuotedValueReadsBackUnchanged)
{
    for (LPCWSTR value : {L"a;b}c", L"x;Database=y", L"}}{{", L" both ", L"=", L"plain"})
    {
        CString connect = L"DSN=d;" + MakeConnectItem(L"PWD", value) + L"UID=u;";
        EXPECT_CSTR(CRDatabaseHelper::GetConnectStringValue(connect, L"PWD"), value)
            << Narrow(connect);
        EXPECT_CSTR(CRDatabaseHelper::GetConnectStringUser(connect), L"u") << Narrow(connect);
    }
}

// Names compare without case and every occurrence is removed, while SPWD is a different name. A
// last item without ';' goes too. "P={b}};c}" is one braced value, "b};c", so its ';' ends
// nothing.
TEST(ConnectValues, RemovingAnItemSkipsBracedValuesWhole)
{
    EXPECT_CSTR(RemoveConnectItem(L"DSN=a;PWD={x;UID=evil};UID=u;", L"pwd"), L"DSN=a;UID=u;");
    EXPECT_CSTR(RemoveConnectItem(L"DSN=a;PWD=secret", L"PWD"), L"DSN=a;");
    EXPECT_CSTR(RemoveConnectItem(L"PWD=1;SPWD=2;PWD=3;", L"PWD"), L"SPWD=2;");
    EXPECT_CSTR(RemoveConnectItem(L"DSN=a;P={b}};c}", L"P"), L"DSN=a;");
    EXPECT_CSTR(RemoveConnectItem(L"", L"PWD"), L"");
}

// A trusted login drops the user and the password. An empty user and an empty password are left
// out, and the password is quoted by the same rules.
TEST(DSNDialog, ConnectStringOfEachLogin)
{
    EXPECT_CSTR(CDSNDlg::BuildConnectString(L"Sales", true, L"admin", L""),
                L"DSN=Sales;UID=admin;");
    EXPECT_CSTR(CDSNDlg::BuildConnectString(L"Sales", true, L"", L""), L"DSN=Sales;");
    EXPECT_CSTR(CDSNDlg::BuildConnectString(L"Sales", true, L"admin", L"a;b}c"),
                L"DSN=Sales;UID=admin;PWD={a;b}}c};");
    EXPECT_CSTR(CDSNDlg::BuildConnectString(L"Sales", false, L"ignored", L"ignored"),
                L"DSN=Sales;Trusted_Connection=Yes;");
}

// Names are compared without case. Of the equal names "BETA" and "beta", the entry with m_nKind 0
// comes first.
TEST(DSNDialog, SortedByNameWithTheUserSourceFirst)
{
    std::vector<CDSNInfo> sources(4);
    sources[0].m_strName = L"beta";
    sources[0].m_nKind = 1;
    sources[1].m_strName = L"Alpha";
    sources[1].m_nKind = 0;
    sources[2].m_strName = L"BETA";
    sources[2].m_nKind = 0;
    sources[3].m_strName = L"alpha2";
    sources[3].m_nKind = 1;
    CDSNDlg::SortDataSources(sources);
    EXPECT_CSTR(sources[0].m_strName, L"Alpha");
    EXPECT_CSTR(sources[1].m_strName, L"alpha2");
    EXPECT_CSTR(sources[2].m_strName, L"BETA");
    EXPECT_EQ(sources[2].m_nKind, 0u);
    EXPECT_CSTR(sources[3].m_strName, L"beta");
}

// Precedence shown: DSN@UID, DSN (DBQ), server@UID, the server alone, the database path, DSN
// (Database). A long path keeps its drive and its last four parts: "C:\a\b\c\d\e\f.mdb" loses "a"
// and "b".
TEST(RecentConnections, LabelsByWhatTheStringNames)
{
    EXPECT_CSTR(MakeRecentConnectionLabel(L"DSN=Sales;UID=admin;PWD=x;"), L"Sales@admin");
    EXPECT_CSTR(MakeRecentConnectionLabel(L"DSN=Files;DBQ=C:\\data\\db.mdb;"),
                L"Files (C:\\data\\db.mdb)");
    EXPECT_CSTR(MakeRecentConnectionLabel(
                    L"DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;UID=quenlark;PWD=q;"),
                L"127.0.0.1@quenlark");
    EXPECT_CSTR(MakeRecentConnectionLabel(L"Driver={x};Server=db1;"), L"db1");
    EXPECT_CSTR(MakeRecentConnectionLabel(
                    L"Driver={Microsoft Access Driver (*.mdb)};Dbq=C:\\a\\b\\c\\d\\e\\f.mdb;"),
                L"C:\\...\\c\\d\\e\\f.mdb");
    EXPECT_CSTR(MakeRecentConnectionLabel(L"Driver=SQLite3;Database=/tmp/x.db;"), L"/tmp/x.db");
    EXPECT_CSTR(MakeRecentConnectionLabel(L"DSN=PG;Database=sales;"), L"PG (sales)");
}

// With nothing to name, the label is the string itself without its password items, cut to 53
// characters ending in "...". The braced password contains "uid=zq9", which must not be read as a
// user. PASSWORD is removed like PWD.
TEST(RecentConnections, ALongLabelIsCutAndNeverShowsThePassword)
{
    CString connect = L"Driver=SQLite3;PWD={secret;uid=zq9};Timeout=100000;StepAPI=0;NoTXN=0;"
                      L"ShortNames=0;LongNames=0;";
    CString label = MakeRecentConnectionLabel(connect);
    EXPECT_EQ(label.Find(L"secret"), -1);
    EXPECT_EQ(label.Find(L"zq9"), -1) << "the password is no user";
    EXPECT_EQ(label.GetLength(), 53) << Narrow(label);
    EXPECT_CSTR(label.Right(3), L"...");
    EXPECT_CSTR(label.Left(15), L"Driver=SQLite3;");
    // MariaDB's driver and psqlODBC take the password by its long name too.
    EXPECT_CSTR(MakeRecentConnectionLabel(L"Driver={MariaDB Unicode};UID=u;PASSWORD={s;t};"),
                L"Driver={MariaDB Unicode};UID=u;");
}

// The arguments are the user's string, the completed string, a file path and the data source name.
// A path gives its file name. Otherwise the label is DSN@user, taking the user from the completed
// string when the first has none, then the server, then a database file name without a user, and
// finally empty.
TEST(ConnectionTitle, FileDataSourceServerDatabase)
{
    EXPECT_CSTR(MakeConnectionTitle(L"Driver={x};Dbq=C:\\d\\demo.mdb;", L"", L"C:\\d\\demo.mdb",
                                    L"ignored"),
                L"demo.mdb");
    EXPECT_CSTR(MakeConnectionTitle(L"DSN=QuenlarkPG;UID=quenlark;PWD=q;", L"DSN=QuenlarkPG;",
                                    nullptr, L"QuenlarkPG"),
                L"QuenlarkPG@quenlark");
    // The user of the completed string when the given one has none.
    EXPECT_CSTR(MakeConnectionTitle(L"DSN=a;", L"DSN=a;UID=u;", nullptr, L"a"), L"a@u");
    // No data source name reported: the server.
    EXPECT_CSTR(MakeConnectionTitle(L"DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;UID=quenlark;",
                                    L"", nullptr, L""),
                L"127.0.0.1@quenlark");
    EXPECT_CSTR(MakeConnectionTitle(L"Driver={x};", L"Driver={x};Server=s2;", nullptr, L""), L"s2");
    // Neither: the database file's name, without a user.
    EXPECT_CSTR(
        MakeConnectionTitle(L"Driver={x};DBName=C:\\db\\emp.fdb;UID=sysdba;", L"", nullptr, L""),
        L"emp.fdb");
    EXPECT_CSTR(MakeConnectionTitle(L"Driver=SQLite3;", L"", nullptr, L""), L"");
}

// The completed string is kept, with leading spaces trimmed, when it names DRIVER, DSN or FILEDSN.
// SQLite's "DSN=;" counts as none, so the trimmed original is kept, and the same happens when the
// completion is empty.
TEST(RememberedConnections, AStringTheDriverManagerCanPlaceAgain)
{
    // psqlODBC and MariaDB complete with the driver or the data source: that string is kept.
    EXPECT_CSTR(MakeReconnectString(L"DRIVER={PostgreSQL Unicode};SERVER=h;",
                                    L"DRIVER={PostgreSQL Unicode};DATABASE=q;SERVER=h;PORT=5432;"),
                L"DRIVER={PostgreSQL Unicode};DATABASE=q;SERVER=h;PORT=5432;");
    EXPECT_CSTR(MakeReconnectString(L"DSN=a;", L"  DSN=a;UID=u;"), L"DSN=a;UID=u;");
    EXPECT_CSTR(MakeReconnectString(L"FILEDSN=c:\\a.dsn;", L"FILEDSN=c:\\a.dsn;UID=u;"),
                L"FILEDSN=c:\\a.dsn;UID=u;");
    // SQLite names neither (an empty DSN is none); nor does a driver that completes nothing.
    EXPECT_CSTR(MakeReconnectString(L" Driver=SQLite3;Database=/tmp/a.db;",
                                    L"DSN=;Database=/tmp/a.db;StepAPI=;Timeout=;"),
                L"Driver=SQLite3;Database=/tmp/a.db;");
    EXPECT_CSTR(MakeReconnectString(L"Driver=x;Server=s;", L""), L"Driver=x;Server=s;");
}

// A password is kept, in the completed string's form, only when the flag is true and the user's
// string holds one under any name. Otherwise every password item goes, whether PWD, PASSWORD or
// "Pwd " with spaces before '='.
TEST(RememberedConnections, APasswordOnlyWhereTheUserWroteIt)
{
    // Typed into the string: kept with it, whichever name the user gave it.
    EXPECT_CSTR(MakeRememberedString(L"Driver=x;Server=s;PWD={a;b};",
                                     L"DRIVER=x;SERVER=s;UID=u;PWD={a;b};", true),
                L"DRIVER=x;SERVER=s;UID=u;PWD={a;b};");
    EXPECT_CSTR(MakeRememberedString(L"Driver=x;password=p;", L"DRIVER=x;PWD=p;", true),
                L"DRIVER=x;PWD=p;");
    // From a login dialog, or kept by the data source: the rest of the string only. A braced
    // password holding ';' and '=' goes whole.
    EXPECT_CSTR(MakeRememberedString(L"DSN=a;UID=u;PWD=p;",
                                     L"DSN=a;SERVER=s;UID=u;PWD={x;PWD=y}};z};PORT=1;", false),
                L"DSN=a;SERVER=s;UID=u;PORT=1;");
    EXPECT_CSTR(MakeRememberedString(L"DSN=a;", L"DSN=a;UID=u;PASSWORD=p;Pwd = q;", true),
                L"DSN=a;UID=u;");
}

// True when the driver echoed the user's whole string back as its Database value, ignoring case
// and the spaces around '='. A plain name echoed back, a separate Database item or an empty string
// is not flagged.
TEST(RememberedConnections, TheWholeStringTakenForADatabaseName)
{
    EXPECT_TRUE(IsConnectStringTakenAsValue(L"Driver=SQLite3;",
                                            L"DSN=SQLite;Database=Driver=SQLite3;;StepAPI=;PWD="));
    EXPECT_TRUE(IsConnectStringTakenAsValue(L" driver = SQLite3 ;Foo=1",
                                            L"DSN=SQLite;Database=DRIVER = SQLITE3 ;Foo=1;"));
    EXPECT_FALSE(IsConnectStringTakenAsValue(L"Driver=SQLite3;Database=/tmp/a.db;",
                                             L"DSN=;Database=/tmp/a.db;StepAPI=;"));
    EXPECT_FALSE(IsConnectStringTakenAsValue(L"DSN=a;", L"DSN=a;UID=u;"));
    EXPECT_FALSE(IsConnectStringTakenAsValue(L"justaname", L"DSN=justaname;Database=justaname"));
    EXPECT_FALSE(IsConnectStringTakenAsValue(L"", L"DSN=;"));
}

// The type comes from the extension without regard to case: mdb 1, accdb 2, fdb 3, sql 4. ".sql"
// in a directory name does not count, and gdb gives 0. Type 0 builds nothing and clears the
// output.
TEST(FileConnections, KindByExtensionAndTheStringOfEachKind)
{
    EXPECT_EQ(CMainFrame::GetFileType(L"C:\\x\\a.MDB"), 1);
    EXPECT_EQ(CMainFrame::GetFileType(L"a.accdb"), 2);
    EXPECT_EQ(CMainFrame::GetFileType(L"a.Fdb"), 3);
    EXPECT_EQ(CMainFrame::GetFileType(L"C:\\scripts.sql\\run.sql"), 4);
    EXPECT_EQ(CMainFrame::GetFileType(L"C:\\x.sql\\noext"), 0);
    EXPECT_EQ(CMainFrame::GetFileType(L"a.gdb"), 0);
    EXPECT_EQ(CMainFrame::GetFileType(L""), 0);

    CString connect = L"left over";
    EXPECT_FALSE(CMainFrame::BuildFileConnectString(0, L"a.txt", connect));
    EXPECT_TRUE(connect.IsEmpty());
    ASSERT_TRUE(CMainFrame::BuildFileConnectString(1, L"C:\\d\\a.mdb", connect));
    EXPECT_EQ(connect.Find(L"Driver={Microsoft Access Driver (*.mdb)};Dbq="), 0);
    ASSERT_TRUE(CMainFrame::BuildFileConnectString(2, L"C:\\d\\a.accdb", connect));
    EXPECT_EQ(connect.Find(L"Driver={Microsoft Access Driver (*.mdb, *.accdb)};Dbq="), 0);
    ASSERT_TRUE(CMainFrame::BuildFileConnectString(3, L"Z:\\tmp\\a.gdb", connect));
    EXPECT_EQ(connect.Find(L"Driver={Firebird/InterBase(r) driver};DBName="), 0);
    // The drive is dropped and the backslashes become slashes: "Z:\tmp\a.gdb" gives "/tmp/a.gdb".
    EXPECT_CSTR(CRDatabaseHelper::GetConnectStringDatabase(connect), L"/tmp/a.gdb")
        << "the driver, a Linux library here, gets the file's Linux path";
}

// The path's ';', "Uid=x" and braces are quoted into one value, so no user is read from it and the
// whole fragment stays in the database value.
TEST(FileConnections, APathWithSeparatorsStaysOneValue)
{
    CString connect;
    ASSERT_TRUE(CMainFrame::BuildFileConnectString(1, L"C:\\odd;Uid=x;{dir}\\a.mdb", connect));
    EXPECT_TRUE(CRDatabaseHelper::GetConnectStringUser(connect).IsEmpty()) << Narrow(connect);
    EXPECT_GE(CRDatabaseHelper::GetConnectStringDatabase(connect).Find(L"odd;Uid=x;{dir}"), 0)
        << Narrow(connect);
}

} // namespace
