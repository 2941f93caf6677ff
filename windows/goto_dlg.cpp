// The Go To dialog and the references of a grid row.
#include "windows/goto_dlg.h"

#include "app/app_settings.h"
#include "dbaccess/sql_names.h"
#include "dbaccess/value_text.h"
#include "grid/grid.h"
#include "resources/resource.h"

// Gives a cell's value as the text a filter compares with. A NULL gives empty text with bNull set.
// Date and time columns are written from their timestamp. Any other column, and a timestamp that
// cannot be read, falls through to the cursor's own field text.
CString CursorValueText(Zelt::ICursor* pCursor, UINT nColumn, bool& bNull)
{
    bNull = pCursor->IsFieldNull(nColumn);
    if (bNull)
        return CString();
    // (A value of another kind than its column's is taken as the text it is stored as.)
    switch (pCursor->IsFieldHeldAsText(nColumn) ? SQL_VARCHAR : pCursor->GetColumnSQLType(nColumn))
    {
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: {
        TIMESTAMP_STRUCT ts{};
        // When the timestamp cannot be read, the case breaks out and the value is read as plain
        // text below.
        if (pCursor->GetFieldTimestamp(nColumn, ts))
        {
            // PostgreSQL's infinite dates have only their word.
            if (const int infinity = TimestampInfinity(ts))
                return InfinityText(infinity);
            if (IsFarFutureTimestamp(ts))
                return FarFutureText(ts, pCursor->GetColumnSQLType(nColumn));
            CString str;
            str.Format(L"%04d-%02d-%02d %02d:%02d:%02d", ts.year, ts.month, ts.day, ts.hour,
                       ts.minute, ts.second);
            // The fraction with the digits it has, at least three, and none for a whole second:
            // as SQLite's literal of the value writes it, which a filter there compares as it is.
            if (ts.fraction != 0)
            {
                // Nine digits, then trailing zeros trimmed while more than three digits remain.
                // For example, 120000000 gives ".120000000" and then ".120"; 123456000 gives
                // ".123456"; 500 gives ".000000500" unchanged.
                CString fraction;
                fraction.Format(L".%09lu", (unsigned long)ts.fraction);
                while (fraction.GetLength() > 4 && fraction[fraction.GetLength() - 1] == L'0')
                    fraction.Truncate(fraction.GetLength() - 1);
                str += fraction;
            }
            return str;
        }
        break;
    }
    default: break;
    }
    CString str;
    pCursor->GetFieldText(nColumn, str);
    return str;
}

// Gives one item per foreign key column of the grid that the cursor has and whose value in row
// nRow is not NULL. Grid rows count from 0 and cursor positions from 1, so row 4 is position 5. No
// cursor, a negative row or a failed positioning gives an empty list.
std::vector<CGoToItem> CollectGoToItems(CRGrid& grid, int nRow)
{
    std::vector<CGoToItem> items;
    Zelt::ICursor* pCursor = grid.GetCursor();
    if (pCursor == nullptr || nRow < 0 || !pCursor->SetAbsolutePosition(nRow + 1))
        return items;
    for (INT_PTR i = 0; i < grid.m_foreignKeys.GetSize(); ++i)
    {
        const CRForeignKey::CForeignKeyInfo& key = grid.m_foreignKeys[i];
        const int nColumn = pCursor->FindColumn(key.szFkColumnName);
        // Cursor columns are numbered from 1, so a result below 1 means the key's column is not in
        // this result.
        if (nColumn < 1)
            continue;
        CGoToItem item;
        // A driver that gives its keys no names (SQLite) still has them: they go by table.
        item.m_strKeyName =
            key.szFkName[0] ? CString(key.szFkName) : CString(L"(") + key.szPkTableName + L")";
        item.m_strTable = key.szFkTableName;
        item.m_strColumn = key.szFkColumnName;
        item.m_strSchema = key.szFkTableSchem;
        item.m_strRefSchema = key.szPkTableSchem;
        item.m_strRefTable = key.szPkTableName;
        item.m_strRefColumn = key.szPkColumnName;
        // Reading a cell for its display text moves the cursor: stand on the row each time.
        if (!pCursor->SetAbsolutePosition(nRow + 1))
            continue;
        bool bNull = false;
        // m_strFilterValue keeps the raw value for the filter literal. m_strValue below is only
        // what the list shows.
        item.m_strFilterValue = CursorValueText(pCursor, nColumn, bNull);
        if (bNull)
            continue;
        CGridItem shown;
        // The grid's own column showing this cursor column, or -1 when none of its columns holds
        // it.
        const int nListColumn = [&] {
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                if ((int)grid.GetColumnObject(c)->m_nCursorColumn == nColumn)
                    return c;
            return -1;
        }();
        // The grid's display text when the cell can be read from the list, otherwise the filter
        // value itself.
        item.m_strValue = nListColumn >= 0 && grid.GetCellText(nRow, nListColumn, shown)
                              ? shown.m_strText
                              : item.m_strFilterValue;
        items.push_back(item);
    }
    return items;
}

BEGIN_MESSAGE_MAP(CGoToDlg, CRSizableDlg)
    ON_NOTIFY(NM_DBLCLK, IDC_ITEM_LIST, &CGoToDlg::OnDblClick)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGoToDlg::CGoToDlg(const std::vector<CGoToItem>& items, CWnd* pParent)
    : CRSizableDlg(IDD_GOTO, pParent), m_items(items)
{}

// The icon is loaded by OnInitDialog with LoadImageW, so the dialog destroys it itself.
CGoToDlg::~CGoToDlg()
{
    if (m_hIcon != nullptr)
        ::DestroyIcon(m_hIcon);
}

BOOL CGoToDlg::OnInitDialog()
{
    CRSizableDlg::OnInitDialog();
    m_list.SubclassDlgItem(IDC_ITEM_LIST, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT |
                            LVS_EX_LABELTIP);
    // Group view where the list view has it; Wine's does not, and then a first column names the
    // key instead.
    m_bGroups = ::SendMessageW(m_list.m_hWnd, LVM_ENABLEGROUPVIEW, TRUE, 0) == 1 ||
                ::SendMessageW(m_list.m_hWnd, LVM_ISGROUPVIEWENABLED, 0, 0) != 0;
    // nFirst is 1 when a leading FK column is added, which shifts the Table, Column and Data
    // columns by one.
    int nFirst = 0;
    if (!m_bGroups)
        m_list.InsertColumn(nFirst++, L"FK", LVCFMT_LEFT, 150);
    m_list.InsertColumn(nFirst, L"Table", LVCFMT_LEFT, 150);
    m_list.InsertColumn(nFirst + 1, L"Column", LVCFMT_LEFT, 150);
    m_list.InsertColumn(nFirst + 2, L"Data", LVCFMT_LEFT, 150);
    std::vector<CString> groups;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const CGoToItem& item = m_items[i];
        // A nameless item would fit no group and could not be matched back in OnOK, so it is not
        // listed.
        if (item.m_strKeyName.IsEmpty())
            continue;
        // A group's id is its index in groups. A name seen before reuses its group; a new one is
        // appended and, in group view, inserted as the last group.
        int nGroup = -1;
        for (size_t g = 0; g < groups.size(); ++g)
            if (groups[g] == item.m_strKeyName)
                nGroup = (int)g;
        if (nGroup < 0)
        {
            nGroup = (int)groups.size();
            groups.push_back(item.m_strKeyName);
            if (m_bGroups)
            {
                LVGROUP group = {sizeof(group)};
                group.mask = LVGF_HEADER | LVGF_GROUPID;
                group.pszHeader = const_cast<LPWSTR>(item.m_strKeyName.GetString());
                group.iGroupId = nGroup;
                ::SendMessageW(m_list.m_hWnd, LVM_INSERTGROUP, (WPARAM)-1, (LPARAM)&group);
            }
        }
        LVITEMW lvi = {};
        lvi.mask = LVIF_TEXT | LVIF_PARAM | (m_bGroups ? LVIF_GROUPID : 0);
        lvi.iItem = m_list.GetItemCount();
        // The referenced table is shown in the first column in group view, where the group header
        // names the key. Otherwise the first column holds the key name and the table goes to
        // column 1.
        const CString strTable =
            MakeObjectName(CStringPair(item.m_strRefSchema, item.m_strRefTable), true);
        lvi.pszText =
            const_cast<LPWSTR>(m_bGroups ? strTable.GetString() : item.m_strKeyName.GetString());
        // The item's index in m_items, which OnOK reads back from the selected row.
        lvi.lParam = (LPARAM)i;
        lvi.iGroupId = nGroup;
        // The message is sent directly because the item carries a group id.
        const int nRow = (int)::SendMessageW(m_list.m_hWnd, LVM_INSERTITEMW, 0, (LPARAM)&lvi);
        if (!m_bGroups)
            m_list.SetItemText(nRow, 1, strTable);
        m_list.SetItemText(nRow, nFirst + 1, item.m_strRefColumn);
        m_list.SetItemText(nRow, nFirst + 2, item.m_strValue);
    }
    if (m_list.GetItemCount() > 0)
        m_list.SelectItem(0);
    m_list.AutoSizeColumns();
    m_hIcon =
        (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_GRID_GOTO), IMAGE_ICON,
                            ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0);
    SetIcon(m_hIcon, FALSE);
    CRect window;
    GetWindowRect(&window);
    // The offsets are measured against the dialog's first window rectangle. OnSize passes the same
    // anchors to MoveControl with the same offset slot, so each pair must be changed together.
    SaveControlPos(GetDlgItem(IDC_ITEM_LIST), window, kAnchorFar, kAnchorFar, kAnchorFar,
                   kAnchorFar, m_offsets[0]);
    SaveControlPos(GetDlgItem(IDOK), window, kAnchorNear, kAnchorFar, kAnchorNear, kAnchorFar,
                   m_offsets[1]);
    SaveControlPos(GetDlgItem(IDCANCEL), window, kAnchorNear, kAnchorFar, kAnchorNear, kAnchorFar,
                   m_offsets[2]);
    // This runs after the offsets are saved, so a size restored from the settings already moves
    // the controls through OnSize.
    RestorePlacement(theSettings.m_dlgPos[CAppSettings::dlgPosGoTo]);
    return TRUE;
}

void CGoToDlg::OnSize(UINT nType, int cx, int cy)
{
    CRSizableDlg::OnSize(nType, cx, cy);
    // A size message can arrive before OnInitDialog has subclassed the list and saved the offsets.
    if (m_list.m_hWnd == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    MoveControl(GetDlgItem(IDC_ITEM_LIST), window, kAnchorFar, kAnchorFar, kAnchorFar, kAnchorFar,
                m_offsets[0]);
    MoveControl(GetDlgItem(IDOK), window, kAnchorNear, kAnchorFar, kAnchorNear, kAnchorFar,
                m_offsets[1]);
    MoveControl(GetDlgItem(IDCANCEL), window, kAnchorNear, kAnchorFar, kAnchorNear, kAnchorFar,
                m_offsets[2]);
}

void CGoToDlg::OnDestroy()
{
    SavePlacement(theSettings.m_dlgPos[CAppSettings::dlgPosGoTo]);
    CRSizableDlg::OnDestroy();
}

// A double-click on the list acts as OK on the selected row.
void CGoToDlg::OnDblClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OnOK();
}

// Keeps only the items sharing the selected row's key name, then closes with IDOK. The caller
// reads the result from the dialog's items. With no valid selection the dialog stays open.
void CGoToDlg::OnOK()
{
    const int nRow = m_list.GetSelectedItem();
    if (nRow < 0)
        return;
    const size_t nIndex = m_list.GetItemData(nRow);
    if (nIndex >= m_items.size())
        return;
    const CString strKey = m_items[nIndex].m_strKeyName;
    std::vector<CGoToItem> chosen;
    for (const CGoToItem& item : m_items)
        if (item.m_strKeyName == strKey)
            chosen.push_back(item);
    if (chosen.empty())
        return;
    m_items = chosen;
    EndDialog(IDOK);
}
