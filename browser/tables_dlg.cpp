// The tables dialog.
#include "browser/tables_dlg.h"

#include "app/app_settings.h"
#include "app/main_frame.h"
#include "browser/join_wizard.h"
#include "browser/object_dialogs.h"
#include "browser/rename_dlg.h"
#include "browser/system_schemas.h"
#include "controls/column_fit.h"
#include "dbaccess/error_report.h"
#include "resources/resource.h"
#include "services/database_helper.h"
#include "services/wait_dlg.h"
#include "util/utility.h"

namespace {

// Shows the resource string nID in an exclamation box; the handlers use it when the rows they need
// are not selected.
void Warn(UINT nID)
{
    AfxMessageBox(LoadResString(nID), MB_ICONEXCLAMATION);
}

// List column indexes. Only these two can be sorted or auto-fitted, and each serves as an index
// into m_bAscending.
const int kColumnName = 0;
const int kColumnSchema = 1;

} // namespace

// Slot 0 is shared by tables and any kind other than views or procedures, slot 1 is views and slot
// 2 is procedures. The array is static, so a choice lasts for the rest of the run across dialogs.
CStringPair& CTablesDlg::LastChosen(int nObjectKind)
{
    static CStringPair last[3];
    return last[nObjectKind == DBOBJ_VIEW ? 1 : nObjectKind == DBOBJ_PROCEDURE ? 2 : 0];
}

BEGIN_MESSAGE_MAP(CTablesDlg, CDialog)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_TABLES_LIST, &CTablesDlg::OnColumnClickList)
    ON_NOTIFY(NM_DBLCLK, IDC_TABLES_LIST, &CTablesDlg::OnDblClkList)
    ON_BN_CLICKED(IDC_TABLES_INFO, &CTablesDlg::OnInfo)
    ON_BN_CLICKED(IDC_TABLES_VIEW_TEXT, &CTablesDlg::OnViewText)
    ON_BN_CLICKED(IDC_TABLES_VIEW_ERRORS, &CTablesDlg::OnViewErrors)
    ON_BN_CLICKED(IDC_TABLES_RENAME, &CTablesDlg::OnRename)
    ON_BN_CLICKED(IDC_TABLES_DROP, &CTablesDlg::OnDrop)
    ON_BN_CLICKED(IDC_TABLES_SAVE, &CTablesDlg::OnSave)
    ON_BN_CLICKED(IDC_TABLES_JOIN, &CTablesDlg::OnJoin)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTablesDlg::CTablesDlg(CRDatabaseHelper* pHelper, int nObjectKind, CWnd* pParent)
    : CDialog(IDD_TABLES, pParent), m_pHelper(pHelper), m_nObjectKind(nObjectKind)
{
    // The saved direction (0 means ascending) and sort value (nonzero means the schema column) are
    // copied here. OnDestroy writes them back, so the next dialog opens sorted the same way.
    m_nSortDirection = theSettings.m_nCurTableSortDirection;
    m_nSortValue = theSettings.m_nCurTableSortValue;
    const UINT nIcon = nObjectKind == DBOBJ_VIEW        ? IDI_VIEWS_TAB
                       : nObjectKind == DBOBJ_PROCEDURE ? IDI_PROCEDURES_TAB
                                                        : IDI_TABLES_TAB;
    // A small icon that the dialog owns; the destructor destroys it.
    m_hIcon =
        (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIcon), IMAGE_ICON,
                            ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0);
    CMainFrame* pFrame = GetMainFrame();
    // With no main frame the schema is empty. That is the argument handed to every catalog read
    // below.
    const CString strSchema = pFrame ? pFrame->GetCurrentSchema() : CString();
    CWaitHolder wait;
    // Tables and views come from one catalog read and return early, so m_invalid stays empty for
    // them and no row gets an invalid mark.
    if (nObjectKind != DBOBJ_PROCEDURE)
    {
        wait.Begin(LoadResString(IDS_READING_TABLES));
        CTableInfoArray tables;
        pHelper->GetTables(&wait, strSchema, nObjectKind, false, tables);
        for (INT_PTR i = 0; i < tables.GetSize(); ++i)
        {
            CTablesRow row;
            row.m_strName = tables[i].szTableName;
            row.m_strSchema = tables[i].szTableSchem;
            row.m_strRemarks = tables[i].szRemarks;
            m_rows.push_back(row);
        }
        return;
    }
    wait.Begin();
    if (theSettings.m_bMarkInvalidObjects && pHelper->CanShowObjectErrors(DBOBJ_PROCEDURE))
    {
        try
        {
            // The procedure and function lists both add to m_invalid. If either read fails, the
            // whole list is dropped, so the marks are never partial.
            if (!pHelper->GetInvalidObjects(&wait, strSchema, DBOBJ_PROCEDURE, m_invalid) ||
                !pHelper->GetInvalidObjects(&wait, strSchema, DBOBJ_FUNCTION, m_invalid))
                m_invalid.RemoveAll();
        }
        catch (CException* e)
        {
            CExceptionHolder held(e); // the list is shown without invalid marks
            m_invalid.RemoveAll();
        }
    }
    CDBStoredProcsArray procs;
    pHelper->GetProcedures(&wait, strSchema, procs);
    // System-schema procedures are filtered by their schema (m_strFirst) before the rows are
    // built.
    if (HidesSystemSchemas(*pHelper, strSchema))
        RemoveSystemSchemaObjects(pHelper->GetDBMSKind(), procs,
                                  [](const CDBStoredProcInfo& proc) { return proc.m_strFirst; });
    for (INT_PTR i = 0; i < procs.GetSize(); ++i)
    {
        CTablesRow row;
        // For procedures m_strFirst holds the schema and m_strSecond the name. This matches the
        // schema-then-name order of CStringPair used elsewhere in the dialog.
        row.m_strName = procs[i].m_strSecond;
        row.m_strSchema = procs[i].m_strFirst;
        row.m_strRemarks = procs[i].m_strRemarks;
        row.m_nProcType = procs[i].m_nType;
        m_rows.push_back(row);
    }
}

CTablesDlg::~CTablesDlg()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

BOOL CTablesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetIcon(m_hIcon, FALSE);
    // The list is attached here, after CDialog::OnInitDialog has created the dialog's controls.
    m_list.SubclassDlgItem(IDC_TABLES_LIST, this);
    const bool bTables = m_nObjectKind == DBOBJ_TABLE;
    auto show = [this](UINT nID, bool bShow) {
        if (CWnd* p = GetDlgItem(nID))
            p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    };
    // Procedures cannot be saved as data, so their Save button is hidden. The other buttons are
    // shown only for kinds the helper reports it can handle.
    show(IDC_TABLES_SAVE, m_nObjectKind != DBOBJ_PROCEDURE);
    show(IDC_TABLES_VIEW_TEXT, m_pHelper->CanGetObjectSource(m_nObjectKind));
    show(IDC_TABLES_VIEW_ERRORS, m_pHelper->CanShowObjectErrors(m_nObjectKind));
    show(IDC_TABLES_JOIN, bTables);
    show(IDC_TABLES_RENAME, m_pHelper->CanRenameObject(m_nObjectKind));
    SetWindowText(m_nObjectKind == DBOBJ_VIEW        ? L"Views"
                  : m_nObjectKind == DBOBJ_PROCEDURE ? L"Stored procedures"
                                                     : L"Tables");
    if (m_nObjectKind == DBOBJ_PROCEDURE)
    {
        SetDlgItemText(IDOK, L"Execute");
        const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
        // The image order is fixed: 0 procedure, 1 function, 2 invalid procedure, 3 invalid
        // function. The row loop below relies on this by adding 2 for invalid.
        m_images.Create(cx, cy, ILC_COLOR32 | ILC_MASK, 4, 0);
        for (UINT nID : {IDI_TABLES_PROCEDURE, IDI_TABLES_FUNCTION, IDI_TABLES_INVALID_PROCEDURE,
                         IDI_TABLES_INVALID_FUNCTION})
        {
            HICON hIcon = (HICON)::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nID),
                                              IMAGE_ICON, cx, cy, 0);
            // The image list keeps its own copy of the icon, so the loaded handle is destroyed at
            // once.
            m_images.Add(hIcon);
            if (hIcon)
                ::DestroyIcon(hIcon);
        }
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT |
                            LVS_EX_LABELTIP);
    m_list.InsertColumn(0, L"Name", LVCFMT_LEFT, 270);
    m_list.InsertColumn(1, L"Schema", LVCFMT_LEFT, 110);
    m_list.InsertColumn(2, L"Remarks", LVCFMT_LEFT, 110);
    // Without redrawing while the rows go in: with it, every insertion recomputes and repaints
    // the list, which made thousands of rows take seconds.
    m_list.SetRedraw(FALSE);
    // Reserves room for every row up front, so the control does not grow its storage on each
    // insertion.
    m_list.SetItemCount(static_cast<int>(m_rows.size()));
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const CTablesRow& row = m_rows[i];
        int nImage = -1;
        // Only procedure types 1 and 2 get an image. For example, type 2 found in m_invalid gets 1
        // + 2 = 3 (invalid function). Any other type gets no LVIF_IMAGE.
        if (m_nObjectKind == DBOBJ_PROCEDURE && (row.m_nProcType == 1 || row.m_nProcType == 2))
        {
            nImage = row.m_nProcType == 2 ? 1 : 0;
            if (m_invalid.Find(row.m_strSchema, row.m_strName))
                nImage += 2;
        }
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | (nImage >= 0 ? LVIF_IMAGE : 0);
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(row.m_strName));
        // The item data is the row's index in m_rows. It stays attached to the item through
        // sorting and deletions, which is how CompareItems and ProcType find the record.
        item.lParam = static_cast<LPARAM>(i);
        item.iImage = nImage;
        const int n = m_list.InsertItem(&item);
        m_list.SetItemText(n, 1, row.m_strSchema);
        m_list.SetItemText(n, 2, row.m_strRemarks);
    }
    m_list.SetRedraw(TRUE);
    // Sorted in every case, by name and ascending too: the catalog gives its rows by schema
    // (and the driver's letter case), while the header arrow promises the stored order.
    m_nSortColumn = m_nSortValue ? kColumnSchema : kColumnName;
    m_bAscending[m_nSortColumn] = m_nSortDirection == 0;
    {
        CWaitCursor wait;
        SortRows();
    }
    m_list.SetSortArrow(m_nSortColumn, m_bAscending[m_nSortColumn] ? HDF_SORTUP : HDF_SORTDOWN);
    FitColumns();
    // The last object chosen for this kind is looked up by exact, case-sensitive schema and name.
    // If it is not found, the first row is selected.
    const CStringPair& last = LastChosen(m_nObjectKind);
    int nSelect = 0;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
    {
        // List position i may differ from insertion order after sorting, so the record is reached
        // through the item data.
        const CTablesRow& row = m_rows[m_list.GetItemData(i)];
        if (row.m_strName == last.m_strSecond && row.m_strSchema == last.m_strFirst)
        {
            nSelect = i;
            break;
        }
    }
    if (m_list.GetItemCount() > 0)
        m_list.SelectItem(nSelect);
    // Runs after the selection so that an empty list disables the row buttons and moves focus to
    // Close.
    EnableRowButtons();
    return TRUE;
}

void CTablesDlg::FitColumns()
{
    // The mask picks the columns by bit: (1 << 0) | (1 << 1) = 3, which is name and schema.
    // Remarks keeps its set width.
    FitColumnsToList(m_list.m_hWnd, (1u << kColumnName) | (1u << kColumnSchema));
}

void CTablesDlg::EnableRowButtons()
{
    // Every button but Close works on rows: with none left they have nothing to act on.
    const BOOL bRows = m_list.GetItemCount() > 0;
    for (UINT nID : {(UINT)IDOK, (UINT)IDC_TABLES_INFO, (UINT)IDC_TABLES_VIEW_TEXT,
                     (UINT)IDC_TABLES_VIEW_ERRORS, (UINT)IDC_TABLES_RENAME, (UINT)IDC_TABLES_DROP,
                     (UINT)IDC_TABLES_SAVE, (UINT)IDC_TABLES_JOIN})
        if (CWnd* pButton = GetDlgItem(nID))
            pButton->EnableWindow(bRows);
    // Focus leaves the now-disabled buttons for Close, so Enter still does something valid.
    if (!bRows)
        GotoDlgCtrl(GetDlgItem(IDCANCEL));
}

int CALLBACK CTablesDlg::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    // The rows are our own records, found by their item data: nothing is read from the list
    // while it sorts.
    const CTablesDlg* pDlg = reinterpret_cast<const CTablesDlg*>(lParamSort);
    // lParam1 and lParam2 are the item data set in OnInitDialog, which are indexes into m_rows.
    const size_t a = static_cast<size_t>(lParam1), b = static_cast<size_t>(lParam2);
    // An index outside m_rows compares as equal, so no record is read past the vector's end.
    if (a >= pDlg->m_rows.size() || b >= pDlg->m_rows.size())
        return 0;
    return CompareTablesRows(pDlg->m_rows[a], pDlg->m_rows[b], pDlg->m_nSortColumn,
                             pDlg->m_bAscending[pDlg->m_nSortColumn]);
}

void CTablesDlg::SortRows()
{
    // Passes the dialog itself as lParamSort; CompareItems casts it back to read the rows and the
    // sort state.
    m_list.SortItems(&CTablesDlg::CompareItems, reinterpret_cast<DWORD_PTR>(this));
}

void CTablesDlg::OnColumnClickList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const int nColumn = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
    if (nColumn != kColumnName && nColumn != kColumnSchema)
        return;
    // Each click flips the clicked column's own stored direction, even when the sort is moving to
    // it from the other column.
    m_bAscending[nColumn] = !m_bAscending[nColumn];
    // Clears the arrow on the column that is no longer sorted, so only one header shows an arrow.
    if (nColumn != m_nSortColumn)
        m_list.SetSortArrow(m_nSortColumn, 0);
    m_nSortColumn = nColumn;
    m_list.SetSortArrow(nColumn, m_bAscending[nColumn] ? HDF_SORTUP : HDF_SORTDOWN);
    // Keeps the values OnDestroy saves in step with the visible sort.
    m_nSortDirection = m_bAscending[nColumn] ? 0 : 1;
    m_nSortValue = nColumn == kColumnSchema ? 1 : 0;
    CWaitCursor wait;
    SortRows();
    // Sorting moves rows, so the selected row is scrolled back into view.
    const int nSelected = m_list.GetSelectedItem();
    if (nSelected >= 0)
        m_list.EnsureVisible(nSelected, FALSE);
}

void CTablesDlg::OnDestroy()
{
    theSettings.m_nCurTableSortDirection = m_nSortDirection;
    theSettings.m_nCurTableSortValue = m_nSortValue;
    CDialog::OnDestroy();
}

int CTablesDlg::GetSelectedObjects(CDBObjectsArray& objects)
{
    objects.RemoveAll();
    int nLast = -1;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_list.GetNextItem(i, LVNI_SELECTED))
    {
        // Column 1 is the schema and column 0 the name. The index stored is the list row, not the
        // m_rows index.
        objects.Add(CIndexedDBObject(m_list.GetItemText(i, 1), m_list.GetItemText(i, 0), i));
        nLast = i;
    }
    return nLast;
}

int CTablesDlg::GetFocusedObject(CStringPair& name)
{
    // Despite the name, this is the first selected row in list order, not the item with keyboard
    // focus.
    const int n = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (n >= 0)
        name = CStringPair(m_list.GetItemText(n, 1), m_list.GetItemText(n, 0));
    return n;
}

int CTablesDlg::ProcType(int nRow) const
{
    // Maps a list row to its record through the item data. An unknown row gives 0, the same as a
    // row the catalog gave no type for.
    const size_t n = static_cast<size_t>(m_list.GetItemData(nRow));
    return n < m_rows.size() ? m_rows[n].m_nProcType : 0;
}

void CTablesDlg::OnOK()
{
    GetSelectedObjects(m_result);
    if (m_result.GetSize() == 0)
    {
        Warn(IDS_NO_ITEMS_SELECTED);
        return;
    }
    // m_resultProcTypes is filled parallel to m_result, entry for entry, so GetResultProcType(i)
    // describes m_result[i].
    m_resultProcTypes.clear();
    for (INT_PTR i = 0; i < m_result.GetSize(); ++i)
        m_resultProcTypes.push_back(ProcType(m_result[i].m_nIndex));
    // The first selected object is remembered, and the next dialog of this kind selects it again.
    LastChosen(m_nObjectKind) = m_result[0];
    CDialog::OnOK();
}

void CTablesDlg::OnDblClkList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // A double click on empty space leaves no selection and does nothing, instead of warning.
    if (m_list.GetNextItem(-1, LVNI_SELECTED) >= 0)
        OnOK();
}

void CTablesDlg::ShowObject(int nPage, int nKind)
{
    CStringPair name;
    if (GetFocusedObject(name) < 0)
    {
        Warn(IDS_NO_ITEMS_SELECTED);
        return;
    }
    LastChosen(m_nObjectKind) = name;
    ShowDBObjectProperties(m_pHelper, name, nKind, nPage, this);
}

void CTablesDlg::OnInfo()
{
    // Procedures open on their parameters page, and tables and views on their columns page.
    ShowObject(m_nObjectKind == DBOBJ_PROCEDURE ? DBOPAGE_PARAMETERS : DBOPAGE_COLUMNS,
               m_nObjectKind);
}

void CTablesDlg::OnViewText()
{
    CStringPair name;
    const int nRow = GetFocusedObject(name);
    // For a selected procedure row, its type refines the object kind used for the text page. With
    // no selection, ShowObject warns.
    ShowObject(DBOPAGE_TEXT,
               nRow >= 0 ? GetDropObjectKind(m_nObjectKind, ProcType(nRow)) : m_nObjectKind);
}

void CTablesDlg::OnViewErrors()
{
    ShowObject(DBOPAGE_ERRORS, m_nObjectKind);
}

void CTablesDlg::OnRename()
{
    CStringPair name;
    const int nRow = GetFocusedObject(name);
    if (nRow < 0)
    {
        Warn(IDS_NO_ITEMS_SELECTED);
        return;
    }
    CRenameDBObjDlg dlg(m_nObjectKind, &name, nullptr, this);
    if (dlg.DoModal() != IDOK)
        return;
    const CString strNewName = dlg.GetNewName();
    RunReportingErrors(
        [&] {
            bool bRenamed = false;
            {
                CWaitDlg wait(this, CWaitDlg::flagCancel);
                wait.SetProcessText(L"Renaming...");
                bRenamed = m_pHelper->RunObjectStatement(&wait, [&] {
                    return m_pHelper->RenameObject(m_nObjectKind, name, strNewName);
                });
            }
            if (bRenamed)
            {
                // The name changes in both the list and m_rows, so later sorts and lookups see it.
                // The list is not re-sorted.
                m_list.SetItemText(nRow, 0, strNewName);
                const size_t n = static_cast<size_t>(m_list.GetItemData(nRow));
                if (n < m_rows.size())
                    m_rows[n].m_strName = strNewName;
                FitColumns();
            }
        },
        m_hWnd);
}

void CTablesDlg::OnDrop()
{
    CDBObjectsArray selected;
    GetSelectedObjects(selected);
    if (selected.GetSize() == 0)
    {
        Warn(IDS_NO_ITEMS_SELECTED);
        return;
    }
    CSQLNameQuoter quoter(&m_pHelper->GetCatalogDatabase());
    std::vector<CString> names;
    for (INT_PTR i = 0; i < selected.GetSize(); ++i)
        names.push_back(quoter.FormatObjectName(selected[i], true));
    if (AfxMessageBox(MakeDropQuestion(m_nObjectKind, names),
                      MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return;
    // The first selected list row, which is reselected after deletion if a row still exists at
    // that position.
    const int nFirstIndex = selected[0].m_nIndex;
    std::vector<int> procTypes; // by list row, read before rows go
    for (INT_PTR i = 0; i < selected.GetSize(); ++i)
        procTypes.push_back(ProcType(selected[i].m_nIndex));
    CDBObjectsArray ordered;
    std::vector<CStringPair> dropped;
    RunReportingErrors(
        [&] {
            if (m_nObjectKind == DBOBJ_TABLE)
            {
                CWaitCursor wait;
                // For tables the helper reorders the selection by foreign keys. If it returns
                // false, nothing is dropped.
                if (!m_pHelper->SortTablesByForeignKeys(selected, ordered, this))
                    return;
            }
            else
                ordered.Copy(selected);
            CWaitDlg wait(this, CWaitDlg::flagCancel, static_cast<int>(ordered.GetSize()));
            wait.SetProcessText(L"Dropping tables...");
            // Walks the order from its end to its start. The progress count equals the number of
            // objects.
            for (INT_PTR i = ordered.GetSize() - 1; i >= 0; --i)
            {
                wait.SetInfoText(quoter.FormatObjectName(ordered[i], true));
                // A cancel stops the loop; objects already dropped stay in dropped and their rows
                // are removed below.
                if (wait.PumpMessages())
                    break;
                int nProcType = 0;
                // ordered may differ from selected in order, so each object's procedure type is
                // found again by name.
                for (INT_PTR j = 0; j < selected.GetSize(); ++j)
                    if (IsSameDBObjectName(selected[j], ordered[i]))
                        nProcType = procTypes[static_cast<size_t>(j)];
                const CStringPair object = ordered[i];
                // A row goes only with its object: no statement drops a kind the product
                // cannot drop, and the row stays for it.
                if (m_pHelper->RunObjectStatement(&wait, [&] {
                        return m_pHelper->DropObject(GetDropObjectKind(m_nObjectKind, nProcType),
                                                     object);
                    }))
                    dropped.push_back(ordered[i]);
                wait.Step();
            }
        },
        m_hWnd);
    // Rows go by their exact names, whatever order the drop took and wherever it stopped.
    for (int i = m_list.GetItemCount() - 1; i >= 0; --i)
    {
        const CStringPair row(m_list.GetItemText(i, 1), m_list.GetItemText(i, 0));
        for (const CStringPair& d : dropped)
            if ((m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) &&
                IsSameDBObjectName(row, d))
            {
                m_list.DeleteItem(i);
                break;
            }
    }
    // After deletions, the row now at the first dropped position is selected. If that position is
    // past the end, nothing is selected.
    if (nFirstIndex >= 0 && nFirstIndex < m_list.GetItemCount())
        m_list.SelectItem(nFirstIndex);
    if (!dropped.empty())
        FitColumns();
    EnableRowButtons();
}

void CTablesDlg::OnSave()
{
    CDBObjectsArray selected;
    GetSelectedObjects(selected);
    if (selected.GetSize() == 0)
    {
        Warn(IDS_NO_ITEMS_SELECTED);
        return;
    }
    m_pHelper->SaveTablesData(selected, m_nObjectKind, this);
}

void CTablesDlg::Join()
{
    CDBObjectsArray selected;
    GetSelectedObjects(selected);
    if (selected.GetSize() < 2)
    {
        Warn(IDS_SELECT_TWO_ITEMS);
        return;
    }
    std::vector<CJoinTableEntry> entries;
    if (!m_pHelper->CollectTableRelations(selected, this, entries))
        return;
    CJoinWizard wizard(m_pHelper, entries, this);
    if (wizard.DoModal() == ID_WIZFINISH)
    {
        m_strJoinSQL = wizard.GetSQL();
        m_bJoinShowPlan = wizard.GetShowPlan();
    }
}

void CTablesDlg::OnJoin()
{
    m_strJoinSQL.Empty();
    Join();
    // Only a finished wizard sets the SQL, so the dialog closes with IDC_TABLES_JOIN as its result
    // only when there is a join to run. Clearing it first means an earlier join does not count.
    if (!m_strJoinSQL.IsEmpty())
        EndDialog(IDC_TABLES_JOIN);
}

bool CTablesDlg::CopySelectedNames()
{
    CDBObjectsArray selected;
    GetSelectedObjects(selected);
    if (selected.GetSize() == 0)
        return false;
    CSQLNameQuoter quoter(&m_pHelper->GetCatalogDatabase());
    std::vector<CString> names;
    for (INT_PTR i = 0; i < selected.GetSize(); ++i)
        names.push_back(quoter.FormatObjectName(selected[i], true));
    // Names are quoted the same way as in the drop question. If nothing is selected, it returns
    // false and the key is processed normally.
    return CopyTextToClipboard(m_hWnd, JoinCopiedNames(names));
}

BOOL CTablesDlg::PreTranslateMessage(MSG* pMsg)
{
    // Ctrl+Insert, with the left Ctrl key only, on the list copies the selected names. If the copy
    // fails, the message goes on to the default handling.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_INSERT && pMsg->hwnd == m_list.m_hWnd &&
        ::GetKeyState(VK_LCONTROL) < 0 && CopySelectedNames())
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
