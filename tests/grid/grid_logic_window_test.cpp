// The grid's saving, clipboard, cell editor and column order dialog in real windows, against
// real databases: edit and commit a row and read it back, copy a row from one grid and paste it
// into another grid on another table, the editor's NULL switch and value list, the order dialog.
#include "grid_host.h"
#include "grid/column_order_dlg.h"
#include "grid/grid_edit.h"
#include "grid_test_cursor.h"
#include "dbaccess/recordset.h"
#include "../dbaccess/conn_test_util.h"

#include <gtest/gtest.h>

#include <memory>

using namespace GridHostTest;
using namespace QlConnTest;

namespace {

// Adds one grid column for each cursor column, in cursor order, each 100 pixels wide and left
// aligned; cursor columns are counted from 1, so a three-column cursor gets grid columns for its
// columns 1, 2 and 3.
void AddColumns(CRGrid& grid, Zelt::ICursor& cursor)
{
    for (int c = 1; c <= cursor.GetColumnCount(); ++c)
        grid.InsertColumn(cursor.GetColumnName(c), c, 100, LVCFMT_LEFT, -1, 0, false, 0);
}

// The editor open in the grid.
CGridEdit* OpenEditor(CRGrid& grid)
{
    // Walks the grid's child windows and returns the first one whose permanent MFC object is a
    // CGridEdit; windows without such an object give null from FromHandlePermanent and are
    // skipped.
    for (HWND h = ::GetWindow(grid.m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (CGridEdit* editor = dynamic_cast<CGridEdit*>(CWnd::FromHandlePermanent(h)))
            return editor;
    // No editor is open: callers assert on this null.
    return nullptr;
}

// Types a value into the cell editor of (row, column) and ends it with Enter.
bool EditAndStore(CRGrid& grid, int row, int column, LPCWSTR text)
{
    // A null result means the grid opened no editor for that cell, so nothing is typed and the
    // helper reports failure.
    if (grid.EditCell(row, column) == nullptr)
        return false;
    // Runs pending messages so the new editor is shown and focused before the focused window is
    // read.
    PumpPending();
    // The text goes to whatever window has the focus, so this relies on the editor's text box
    // taking the focus when it opens.
    HWND hEdit = ::GetFocus();
    ::SetWindowTextW(hEdit, text);
    PressKey(VK_RETURN);
    // Success means Enter closed the editor; the cell may still hold an unsaved row, which
    // CommitRow writes.
    return !grid.IsEditing();
}

// Each test gets a temporary SQLite file, a connection to it and an editable grid with lines and
// full-row selection; Load fills the grid from a SELECT.
class SqliteGrid : public ::testing::Test
{
protected:
    QlTestDb::TempSQLiteFile file;
    CRDatabase db;
    GridHost host;
    // Members are destroyed in reverse order, so the recordset goes before the host and the
    // connection, and the connection before the file.
    std::unique_ptr<CRRecordset> rs;

    void SetUp() override
    {
        OpenOrFail(db, file.Connect());
        ASSERT_TRUE(host.Create(kGridLines | kGridFullRowSelect | kGridEditable));
        // The grid needs the connection to write its rows; the recordset it shows is opened
        // read-only.
        host.grid.m_pDatabase = &db;
        // Whenever the host's requery is invoked, it reloads the last statement Load ran, kept in
        // m_sql.
        host.requery = [this] { Load(m_sql); };
    }

    void TearDown() override
    {
        // Detaches the cursor first so the grid holds no pointer to the recordset that reset
        // destroys.
        host.grid.SetCursor(nullptr);
        rs.reset();
    }

    void Load(const CString& sql)
    {
        m_sql = sql;
        // Detaching before the new recordset replaces the old one keeps the grid from pointing at
        // a destroyed recordset while columns and rows are rebuilt.
        host.grid.SetCursor(nullptr);
        rs = std::make_unique<CRRecordset>(&db);
        // A static, read-only recordset: edits reach the table through the grid's commit, never
        // through the recordset.
        ASSERT_TRUE(rs->Open(sql, RS_STATIC, RS_READONLY));
        host.grid.SetCursor(rs.get());
        AddColumns(host.grid, *rs);
        // An ASSERT inside a void helper returns only from the helper, so the calling test carries
        // on after a failure here.
        ASSERT_TRUE(host.grid.LoadRows(-1));
    }

    // A second editable grid over the statement's rows, to paste into.
    void OpenOther(GridHost& other, CRRecordset& target, const CString& sql)
    {
        // The caller owns target and must keep it alive while other's grid uses it.
        ASSERT_TRUE(other.Create(kGridLines | kGridFullRowSelect | kGridEditable));
        other.grid.m_pDatabase = &db;
        ASSERT_TRUE(target.Open(sql, RS_STATIC, RS_READONLY));
        other.grid.SetCursor(&target);
        AddColumns(other.grid, target);
        ASSERT_TRUE(other.grid.LoadRows(-1));
    }

    // The statement of the last Load, read again by the requery callback.
    CString m_sql;
};

} // namespace

TEST_F(SqliteGrid, EditedCellIsSavedAndReadBackWithOtherRowsUntouched)
{
    db.ExecuteSQL(L"CREATE TABLE ql_gridsql_edit (id INTEGER PRIMARY KEY, name TEXT, n INTEGER)");
    db.ExecuteSQL(L"INSERT INTO ql_gridsql_edit VALUES (1, 'a', 10)");
    db.ExecuteSQL(L"INSERT INTO ql_gridsql_edit VALUES (2, 'b', 20)");
    Load(L"SELECT id, name, n FROM ql_gridsql_edit");
    // The key is given to the grid by hand, so the UPDATE finds the row by id rather than by all
    // its values.
    CRPrimaryKey::CPrimaryKeyInfo key{};
    wcscpy(key.szColumnName, L"id");
    host.grid.m_primaryKey.Add(key);

    // Holds a quote, a backslash, double quotes, a comment marker and non-ASCII letters, all of
    // which must be stored unchanged.
    const CString hostile = L"it's \\ \"0 --\" \x00E9\x4E2D";
    // Row 1 is the second row (id 2) and column 1 is name, both counted from 0.
    ASSERT_TRUE(EditAndStore(host.grid, 1, 1, hostile));
    EXPECT_TRUE(host.grid.GetItemText(1, 1) == hostile);
    ASSERT_TRUE(host.grid.CommitRow());
    EXPECT_EQ(Narrow(hostile),
              Narrow(QueryText(db, L"SELECT name FROM ql_gridsql_edit WHERE id=2")));
    EXPECT_EQ("a", Narrow(QueryText(db, L"SELECT name FROM ql_gridsql_edit WHERE id=1")));
    // The last row-done notification carries 1, the same number as the edited row's index.
    EXPECT_EQ(1u, host.Last(kGridRowDone)->value);

    // A number that would cut the statement short is refused; the row stays in edit mode.
    ASSERT_TRUE(EditAndStore(host.grid, 0, 2, L"0 --"));
    // The commit is refused before anything runs, because the text is no number.
    EXPECT_FALSE(host.grid.CommitRow());
    ASSERT_NE(nullptr, host.Last(kGridEditError));
    EXPECT_EQ((UINT)kGridErrorInvalidData, host.Last(kGridEditError)->kind);
    // Grid column 2 is reported as 3: the error names the cursor column, counted from 1.
    EXPECT_EQ(3, host.Last(kGridEditError)->column);
    EXPECT_TRUE(host.grid.IsModified());
    // Cancelling drops the pending change; reading 20 afterwards shows nothing reached the table.
    EXPECT_TRUE(host.grid.CancelEdit());
    EXPECT_EQ("20", Narrow(QueryText(db, L"SELECT n FROM ql_gridsql_edit WHERE id=2")));

    // Emptying a number cell stores NULL.
    ASSERT_TRUE(EditAndStore(host.grid, 0, 2, L""));
    ASSERT_TRUE(host.grid.CommitRow());
    EXPECT_EQ("<NULL>", Narrow(QueryText(db, L"SELECT n FROM ql_gridsql_edit WHERE id=1")));
}

// Both rows hold the same values and there is no key, so no statement can delete just one of them.
TEST_F(SqliteGrid, DuplicateRowsWithoutKeyAreRefused)
{
    db.ExecuteSQL(L"CREATE TABLE ql_gridsql_dup (a INTEGER, b TEXT)");
    db.ExecuteSQL(L"INSERT INTO ql_gridsql_dup VALUES (1, 'x')");
    db.ExecuteSQL(L"INSERT INTO ql_gridsql_dup VALUES (1, 'x')");
    Load(L"SELECT a, b FROM ql_gridsql_dup");
    host.grid.SelectRow(0);
    EXPECT_TRUE(host.grid.DeleteRow()); // reported, not deleted
    ASSERT_NE(nullptr, host.Last(kGridEditError));
    EXPECT_EQ((UINT)kGridErrorNoRows, host.Last(kGridEditError)->kind);
    // Both rows are still in the table and in the grid.
    EXPECT_EQ("2", Narrow(QueryText(db, L"SELECT COUNT(*) FROM ql_gridsql_dup")));
    EXPECT_EQ(2, host.grid.GetItemCount());
}

// The source and target tables name their columns in another order and case, and the target has an
// extra column.
TEST_F(SqliteGrid, RowCopiedFromOneGridPastesIntoAnotherTable)
{
    db.ExecuteSQL(
        L"CREATE TABLE ql_gridsql_src (ID INTEGER, Name TEXT, Stamp TIMESTAMP, Note TEXT)");
    db.ExecuteSQL(
        L"INSERT INTO ql_gridsql_src VALUES (7, 'seven''s', '2020-01-02 03:04:05', NULL)");
    db.ExecuteSQL(L"CREATE TABLE ql_gridsql_dst (note TEXT, name TEXT, id INTEGER, extra TEXT)");
    Load(L"SELECT ID, Name, Stamp, Note FROM ql_gridsql_src");
    host.grid.SelectRow(0);
    ASSERT_TRUE(host.grid.CanCopy());
    ASSERT_TRUE(host.grid.Copy());
    EXPECT_TRUE(host.grid.CanPaste());

    // The plain text beside the private block.
    ASSERT_TRUE(::OpenClipboard(host.m_hWnd));
    // Gets the plain Unicode text the copy put on the clipboard beside its own format.
    HANDLE hText = ::GetClipboardData(CF_UNICODETEXT);
    // The text is copied into the CString before the memory is unlocked.
    CString text = hText ? CString((LPCWSTR)::GlobalLock(hText)) : CString();
    if (hText)
        ::GlobalUnlock(hText);
    ::CloseClipboard();
    // The row begins with its values separated by tabs; the doubled quote in the INSERT is one
    // quote here.
    EXPECT_EQ(0, text.Find(L"7\tseven's\t")) << Narrow(text);
    // A NULL value shows as <<NULL>> between tabs.
    EXPECT_NE(-1, text.Find(L"\t<<NULL>>\t"));

    GridHost other;
    CRRecordset target(&db);
    OpenOther(other, target, L"SELECT note, name, id, extra FROM ql_gridsql_dst");
    other.grid.m_bShowMarkers = 1;
    // Values are matched to the target's columns by name: Name goes to name, ID to id and Note to
    // note, whatever their positions.
    ASSERT_TRUE(other.grid.Paste());
    ASSERT_EQ(1, other.grid.GetItemCount());
    // The pasted row is a pending new row until CommitRow writes it.
    EXPECT_TRUE(other.grid.IsInserting());
    EXPECT_EQ("seven's", Narrow(other.grid.GetItemText(0, 1)));
    EXPECT_EQ("7", Narrow(other.grid.GetItemText(0, 2)));
    // Grid column 0 is note, which takes the source's NULL as a NULL, not as text.
    EXPECT_EQ(kGridNull, other.grid.GetColumnObject(0)->m_value.m_nKind);
    ASSERT_TRUE(other.grid.CommitRow());
    other.grid.SetCursor(nullptr);
    EXPECT_EQ("seven's", Narrow(QueryText(db, L"SELECT name FROM ql_gridsql_dst WHERE id=7")));
    EXPECT_EQ("<NULL>", Narrow(QueryText(db, L"SELECT note FROM ql_gridsql_dst WHERE id=7")));
    // Exactly one row was inserted, and extra was left as the table fills it.
    EXPECT_EQ("1", Narrow(QueryText(db, L"SELECT COUNT(*) FROM ql_gridsql_dst")));

    // Pasting into a read-only grid does nothing.
    host.grid.SetOptions(kGridLines);
    // Without kGridEditable the grid refuses the paste.
    EXPECT_FALSE(host.grid.Paste());
}

// Columns whose names differ only in case (PostgreSQL's "A" and "a") each take their own value;
// a name found only in another case still finds its column.
TEST_F(SqliteGrid, PastedValuesGoToTheColumnOfTheirNameWrittenAlike)
{
    db.ExecuteSQL(L"CREATE TABLE ql_gridsql_case (up TEXT, lo TEXT, other TEXT)");
    db.ExecuteSQL(L"INSERT INTO ql_gridsql_case VALUES ('upper', 'lower', 'x')");
    // The source grid's columns are A, a and OTHER, holding upper, lower and x.
    Load(L"SELECT up AS \"A\", lo AS \"a\", other AS \"OTHER\" FROM ql_gridsql_case");
    host.grid.SelectRow(0);
    ASSERT_TRUE(host.grid.Copy());

    GridHost other;
    CRRecordset target(&db);
    OpenOther(other, target, L"SELECT lo AS \"a\", up AS \"A\", other FROM ql_gridsql_case");
    // The target's a and A take the values of the same-case names; its other matches OTHER only
    // when case is ignored.
    ASSERT_TRUE(other.grid.Paste());
    // The target already shows its table's one row, so the pasted row is row 1.
    ASSERT_EQ(2, other.grid.GetItemCount());
    EXPECT_EQ("lower", Narrow(other.grid.GetItemText(1, 0)));
    EXPECT_EQ("upper", Narrow(other.grid.GetItemText(1, 1)));
    EXPECT_EQ("x", Narrow(other.grid.GetItemText(1, 2)));
    // Cancelling drops the pasted row, so nothing is written back.
    other.grid.CancelEdit();
    other.grid.SetCursor(nullptr);
}

TEST_F(SqliteGrid, EditorNullSwitchEscapeAndValueList)
{
    db.ExecuteSQL(L"CREATE TABLE ql_gridsql_ed (id INTEGER, t TEXT, d TIMESTAMP)");
    db.ExecuteSQL(L"INSERT INTO ql_gridsql_ed VALUES (1, 'typed', NULL)");
    Load(L"SELECT id, t, d FROM ql_gridsql_ed");
    // Marking column t nullable makes the editor show its NULL check box.
    host.grid.GetColumnObject(1)->m_nNullable = 1;

    ASSERT_NE(nullptr, host.grid.EditCell(0, 1));
    PumpPending();
    CGridEdit* editor = OpenEditor(host.grid);
    ASSERT_NE(nullptr, editor);
    ASSERT_NE(nullptr, editor->m_check.m_hWnd);
    // The box is checked while the cell holds a value rather than NULL.
    EXPECT_EQ(BST_CHECKED, editor->m_check.GetCheck());
    ::SetWindowTextW(editor->m_edit.m_hWnd, L"changed");
    // Ctrl+N switches to NULL: the box shows "NULL", disabled; again brings the text back.
    PressKey('N', false, true, editor->m_edit.m_hWnd);
    CString shown;
    editor->m_edit.GetWindowText(shown);
    EXPECT_EQ("NULL", Narrow(shown));
    EXPECT_FALSE(::IsWindowEnabled(editor->m_edit.m_hWnd));
    // Setting the check sends no BN_CLICKED, so the click is sent to the editor by hand.
    editor->m_check.SetCheck(BST_CHECKED);
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(CGridEdit::idNullBox, BN_CLICKED),
                        (LPARAM)editor->m_check.m_hWnd);
    editor->m_edit.GetWindowText(shown);
    EXPECT_EQ("changed", Narrow(shown));
    // Esc stores nothing but ends the editor.
    int stored = host.Count(kGridCellStored);
    // The cell-stored count still goes up by one on Esc, though the cell keeps its old text.
    PressKey(VK_ESCAPE, false, false, editor->m_edit.m_hWnd);
    EXPECT_EQ(stored + 1, host.Count(kGridCellStored));
    EXPECT_FALSE(host.grid.IsEditing());
    EXPECT_EQ("typed", Narrow(host.grid.GetItemText(0, 1)));

    // Storing NULL through the switch.
    ASSERT_NE(nullptr, host.grid.EditCell(0, 1));
    PumpPending();
    editor = OpenEditor(host.grid);
    ASSERT_NE(nullptr, editor);
    PressKey('N', false, true, editor->m_edit.m_hWnd);
    // Enter while the switch is on stores NULL as the cell's value.
    PressKey(VK_RETURN, false, false, editor->m_edit.m_hWnd);
    EXPECT_EQ(kGridNull, host.grid.GetColumnObject(1)->m_value.m_nKind);
    EXPECT_TRUE(host.grid.CommitRow());
    EXPECT_EQ("<NULL>", Narrow(QueryText(db, L"SELECT t FROM ql_gridsql_ed WHERE id=1")));

    // A timestamp column offers the current time in its list; Enter takes it.
    ASSERT_NE(nullptr, host.grid.EditCell(0, 2));
    PumpPending();
    editor = OpenEditor(host.grid);
    ASSERT_NE(nullptr, editor);
    // The editor offers a value list for the timestamp column.
    ASSERT_TRUE(editor->m_bListOffered);
    // Ctrl+Space opens the list.
    PressKey(VK_SPACE, false, true, editor->m_edit.m_hWnd);
    ASSERT_TRUE(editor->IsListOpen());
    EXPECT_EQ(1, editor->m_list.GetCount());
    PressKey(VK_RETURN, false, false, editor->m_list.m_hWnd);
    EXPECT_FALSE(editor->IsListOpen());
    editor->m_edit.GetWindowText(shown);
    // Nineteen characters, the length of a date and time written to the second.
    EXPECT_EQ(19, shown.GetLength()) << Narrow(shown);
    PressKey(VK_RETURN, false, false, editor->m_edit.m_hWnd);
    EXPECT_TRUE(host.grid.CommitRow());
    // The commit replaced the column's NULL with the chosen time.
    EXPECT_NE("<NULL>", Narrow(QueryText(db, L"SELECT d FROM ql_gridsql_ed WHERE id=1")));
}

// The editor's list of proposed values: 15 entries high with more values, placed above the
// editor when there is more room there.
class ManyValues : public CGridEdit::CDataInterface
{
public:
    // Yields "value 0" up to "value count-1", then stops; Open restarts it, so each opening of the
    // list reads every value again.
    int count;
    int next = 0;
    explicit ManyValues(int n) : count(n) {}
    bool Open() override
    {
        next = 0;
        return true;
    }
    bool GetNext(CString& value) override
    {
        if (next >= count)
            return false;
        value.Format(L"value %d", next++);
        return true;
    }
};

TEST(GridEditor, ListHeightAndPlacement)
{
    GridHost host;
    ASSERT_TRUE(host.Create(kGridLines | kGridEditable, 500, 600));
    RECT client;
    host.grid.GetClientRect(&client);
    struct Case
    {
        int values;
        int top;
        bool above;
    };
    // Forty values near the top open below, no values there still give a list at least 200 pixels
    // high, and forty values near the bottom open above.
    for (Case c : {Case{40, 30, false}, Case{0, 30, false}, Case{40, client.bottom - 25, true}})
    {
        CGridEdit::CDataInterface* source = new ManyValues(c.values);
        CGridEdit* editor = new CGridEdit(0, 0, CGridEdit::flagList, CGridItem(L"", 0), source);
        // The constructor takes the source by reference and clears the caller's pointer, leaving
        // the editor as its only holder.
        EXPECT_EQ(nullptr, source);
        ASSERT_TRUE(editor->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                   CRect(10, c.top, 210, c.top + 20), &host.grid, 1000, -1));
        PumpPending();
        // The handle is kept to check later that the editor's window is destroyed once the focus
        // leaves.
        HWND hEditor = editor->m_hWnd;
        editor->ToggleList();
        ASSERT_TRUE(editor->IsListOpen());
        RECT list, whole;
        ::GetWindowRect(editor->m_list.m_hWnd, &list);
        ::GetWindowRect(hEditor, &whole);
        int itemHeight = (int)editor->m_list.SendMessage(LB_GETITEMHEIGHT);
        // Forty values show 15 rows: 15 item heights plus the list's top and bottom frames.
        if (c.values == 40)
            EXPECT_EQ(15 * itemHeight + 2 * ::GetSystemMetrics(SM_CYFIXEDFRAME),
                      list.bottom - list.top);
        else
            EXPECT_LE(200, list.bottom - list.top);
        RECT edit;
        ::GetWindowRect(editor->m_edit.m_hWnd, &edit);
        // The list is above exactly when its top lies above the text box's top.
        EXPECT_EQ(c.above, list.top < edit.top);
        editor->CloseList();
        ::GetWindowRect(hEditor, &whole);
        // With the list closed, the editor is back to the 20-pixel height it was created with.
        EXPECT_EQ(20, whole.bottom - whole.top);
        host.grid.SetFocus(); // ends the editor
        PumpPending();
        EXPECT_FALSE(::IsWindow(hEditor));
    }
}

// The column order dialog moves columns in the grid as the user clicks.
TEST(GridOrderDialog, MovesApplyAtOnceAndStayAfterEscape)
{
    GridHost host;
    ASSERT_TRUE(host.Create(kGridLines));
    GridTest::TestCursor cursor;
    for (LPCWSTR name : {L"a", L"b", L"c", L"d"})
        cursor.AddColumn(name, SQL_C_WCHAR, SQL_WVARCHAR);
    host.grid.SetCursor(&cursor);
    AddColumns(host.grid, cursor);
    // Column b is hidden but must still appear in the dialog's list.
    host.grid.ShowColumn(1, false);

    // Statics, because the timer callback is a lambda without captures converted to a plain
    // function pointer.
    static std::vector<CString> listed;
    static int upOnFirst = -1;
    listed.clear();
    ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        // The timer fires inside the dialog's modal loop; until the dialog exists, each tick
        // returns and waits for the next.
        HWND hDlg = ::FindWindowW(nullptr, L"Order of columns");
        if (hDlg == nullptr)
            return;
        ::KillTimer(nullptr, id);
        // The timer is killed first, so the clicks below run once.
        HWND hList = ::GetDlgItem(hDlg, COrderDlg::idList);
        int n = (int)::SendMessageW(hList, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i)
        {
            wchar_t buf[64] = {};
            ::SendMessageW(hList, LB_GETTEXT, i, (LPARAM)buf);
            listed.push_back(buf);
        }
        // Up on the first entry does nothing.
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(COrderDlg::idUp, BN_CLICKED), 0);
        // The selection after Up on the first entry is recorded; 0 means it stayed put.
        upOnFirst = (int)::SendMessageW(hList, LB_GETCURSEL, 0, 0);
        // "c" (position 2) up twice, then "a" (now position 1) down once.
        ::SendMessageW(hList, LB_SETCURSEL, 2, 0);
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(COrderDlg::idUp, BN_CLICKED), 0);
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(COrderDlg::idUp, BN_CLICKED), 0);
        ::SendMessageW(hList, LB_SETCURSEL, 1, 0);
        ::SendMessageW(hDlg, WM_COMMAND, MAKEWPARAM(COrderDlg::idDown, BN_CLICKED), 0);
        ::PostMessageW(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    // Returns when the posted Cancel closes the dialog, after every move has been sent.
    host.grid.OrderColumns(L"Order of columns");
    ASSERT_EQ(4u, listed.size());
    EXPECT_EQ("b", Narrow(listed[1])); // hidden columns are listed too
    EXPECT_EQ(0, upOnFirst);
    std::vector<int> order(4);
    ASSERT_TRUE(host.grid.SendMessage(LVM_GETCOLUMNORDERARRAY, 4, (LPARAM)order.data()));
    // Starting from a b c d: c up twice gives c a b d, then a down gives c b a d, so the header
    // shows grid columns 2, 1, 0, 3.
    EXPECT_EQ((std::vector<int>{2, 1, 0, 3}), order);
    host.grid.SetCursor(nullptr);
}

// Decimal columns shown through a numeric format keep every digit the server sent, and a row
// edited in another column writes nothing back into them.
TEST(GridDecimals, ExactTextOnPostgreSQL)
{
    CRDatabase db;
    OpenOrFail(db, QlTestDb::PostgresConnect());
    CString table;
    // The table's name carries UniqueTag's text, and the table is dropped before it is created and
    // at the end.
    table.Format(L"ql_gridsql_dec_%ls", QlTestDb::UniqueTag().c_str());
    db.ExecuteSQL(L"DROP TABLE IF EXISTS " + table);
    db.ExecuteSQL(L"CREATE TABLE " + table +
                  L" (id INTEGER PRIMARY KEY, amount NUMERIC(24,4), note VARCHAR(10))");
    db.ExecuteSQL(L"INSERT INTO " + table + L" VALUES (1, 1234567890123456.7891, 'a')");
    {
        GridHost host;
        ASSERT_TRUE(host.Create(kGridLines | kGridEditable));
        host.grid.m_pDatabase = &db;
        CRRecordset rs(&db);
        ASSERT_TRUE(
            rs.Open(L"SELECT id, amount, note FROM " + table, RS_STATIC, RS_NUMERIC_AS_TEXT));
        host.grid.SetCursor(&rs);
        host.grid.InsertColumn(L"id", 1, 100, LVCFMT_LEFT, -1, 0, false, 0);
        host.grid.InsertColumn(L"amount", 2, L"%.4f", 100, LVCFMT_RIGHT, -1, 0, false, 0);
        // A second grid column over cursor column 2, formatted with two decimals.
        host.grid.InsertColumn(L"amount2", 2, L"%.2f", 100, LVCFMT_RIGHT, -1, 0, false, 0);
        host.grid.InsertColumn(L"note", 3, 100, LVCFMT_LEFT, -1, 0, false, 0);
        ASSERT_TRUE(host.grid.LoadRows(-1));
        EXPECT_EQ("1234567890123456.7891", Narrow(host.grid.GetItemText(0, 1)));
        // A shorter format does not round the value: editing and copying start from this text.
        EXPECT_EQ("1234567890123456.7891", Narrow(host.grid.GetItemText(0, 2)));
        // Edits note, grid column 3; amount is not edited.
        ASSERT_TRUE(EditAndStore(host.grid, 0, 3, L"b"));
        ASSERT_TRUE(host.grid.CommitRow());
        // Detached before rs leaves the block and is destroyed.
        host.grid.SetCursor(nullptr);
    }
    // The stored amount still equals the exact value, so saving the note wrote nothing into
    // amount.
    EXPECT_EQ("1",
              Narrow(QueryText(db, L"SELECT COUNT(*) FROM " + table +
                                       L" WHERE amount = 1234567890123456.7891 AND note = 'b'")));
    db.ExecuteSQL(L"DROP TABLE " + table);
}

// Tool tips of the cell under the mouse pointer: a long value in full (wrapped when it has no
// spaces), a short one that fits gets no tip, one that does not fit shows its text.
TEST(GridToolTips, LongValuesWrappedShortOnesOnlyWhenCut)
{
    GridHost host;
    ASSERT_TRUE(host.Create(kGridLines | kGridFullRowSelect));
    GridTest::TestCursor cursor;
    cursor.AddColumn(L"t", SQL_C_WCHAR, SQL_WVARCHAR);
    cursor.AddColumn(L"n", SQL_C_LONG, SQL_INTEGER);
    // Row 0 holds 150 x's with no spaces; row 1 holds a short text and a 30-digit number.
    cursor.rows.push_back({GridTest::Text(CString(L'x', 150)), GridTest::Text(L"1")});
    cursor.rows.push_back(
        {GridTest::Text(L"ab"), GridTest::Text(L"123456789012345678901234567890")});
    host.grid.SetCursor(&cursor);
    AddColumns(host.grid, cursor);
    ASSERT_TRUE(host.grid.LoadRows(-1));
    // Forty pixels is too narrow for the 30-digit number.
    host.grid.SetColumnWidth(1, 40);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            host.grid.GetItemText(r, c); // fills the cache as drawing would
    PumpPending();

    auto tipAt = [&](int row, int column, UINT code) -> CString {
        // LVM_GETSUBITEMRECT reads its subitem index from top and its LVIR code from left.
        RECT cell = {};
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        host.grid.SendMessage(LVM_GETSUBITEMRECT, row, (LPARAM)&cell);
        // For column 0 the rectangle spans the whole row, so a fixed x of 20 points into the first
        // column; other columns use their own left edge plus 10.
        POINT pt = {column == 0 ? 20 : cell.left + 10, (cell.top + cell.bottom) / 2};
        ::ClientToScreen(host.grid.m_hWnd, &pt);
        ::SetCursorPos(pt.x, pt.y);
        // OnToolTipText is given no point, so the cell is found from where the real mouse pointer
        // was moved.
        LRESULT result = 0;
        // Both the wide and the ANSI notification are answered, each with its own structure.
        if (code == TTN_GETDISPINFOW)
        {
            NMTTDISPINFOW info = {};
            info.hdr.code = TTN_GETDISPINFOW;
            EXPECT_TRUE(host.grid.OnToolTipText(&info.hdr, &result));
            return CString(info.lpszText);
        }
        NMTTDISPINFOA info = {};
        info.hdr.code = TTN_GETDISPINFOA;
        EXPECT_TRUE(host.grid.OnToolTipText(&info.hdr, &result));
        // The ANSI text is widened again to compare its length.
        return CString(CStringA(info.lpszText));
    };

    CString tip = tipAt(0, 0, TTN_GETDISPINFOW);
    // 150 characters plus one line break make 151.
    ASSERT_EQ(151, tip.GetLength());
    // The break follows the first 128 characters.
    EXPECT_EQ(L'\n', tip[128]);
    EXPECT_EQ(151, tipAt(0, 0, TTN_GETDISPINFOA).GetLength());
    // 'ab' fits its column, so it gets no tip.
    EXPECT_TRUE(tipAt(1, 0, TTN_GETDISPINFOW).IsEmpty());
    EXPECT_EQ("123456789012345678901234567890", Narrow(tipAt(1, 1, TTN_GETDISPINFOW)));
    host.grid.SetCursor(nullptr);
}
