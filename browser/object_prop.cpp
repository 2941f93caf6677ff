// CDBObjProp: copying, Select All, the context menu, export and the drop run of the object
// property lists.
#include "browser/object_prop.h"

#include "browser/object_prop_text.h"
#include "browser/rename_dlg.h"
#include "controls/header_fit.h"
#include "controls/window_helpers.h"
#include "dbaccess/error_report.h"
#include "resources/resource.h"
#include "services/data_file.h"
#include "services/database_helper.h"
#include "services/wait_dlg.h"
#include "util/utility.h"

// Ctrl+C and Ctrl+Insert do not pass through this map; PreTranslateMessage catches them.
BEGIN_MESSAGE_MAP(CDBObjProp, CQuenlarkListCtrl)
    ON_COMMAND(ID_DBO_SELECT_ALL, &CDBObjProp::OnSelectAll)
    ON_COMMAND(ID_DBO_EXPORT, &CDBObjProp::OnExport)
    ON_COMMAND(ID_DBO_COPY_NAMES, &CDBObjProp::OnCopyNames)
    ON_COMMAND(ID_DBO_COPY_NAMES_TYPES, &CDBObjProp::OnCopyNamesAndTypes)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CDBObjProp::CDBObjProp(CRDatabaseHelper* pHelper, const CStringPair& name, int nKind)
    : m_pHelper(pHelper), m_name(name), m_nKind(nKind)
{}

void CDBObjProp::AddStandardStyle()
{
    // The styles are added to the ones already set.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT |
                     LVS_EX_LABELTIP);
}

int CDBObjProp::AddColumn(LPCWSTR pszText, int nWidth, int nFormat)
{
    // The new column goes after the existing ones; without a header control it goes at index 0.
    const int nCount = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 0;
    return InsertColumn(nCount, pszText, nFormat, nWidth);
}

int CDBObjProp::GetUsableWidth()
{
    CRect client;
    GetClientRect(&client);
    // The scroll bar width is always taken off, whether a bar is shown or not: a 400-pixel client
    // with a 17-pixel bar gives 383.
    return client.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
}

std::vector<int> CDBObjProp::GetSelectedRows() const
{
    std::vector<int> rows;
    // Starting from -1 walks the selected rows from the top, so the indexes come out ascending.
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    return rows;
}

CString CDBObjProp::GetCopyPart(int nRow, UINT)
{
    // This base version copies the first column and ignores the flags.
    return GetItemText(nRow, 0);
}

CString CDBObjProp::GetCopyText(UINT nFlags)
{
    std::vector<CString> parts;
    for (int nRow : GetSelectedRows())
        parts.push_back(GetCopyPart(nRow, nFlags));
    return JoinCopyParts(parts);
}

bool CDBObjProp::CopyNames(UINT nFlags)
{
    // With nothing selected the clipboard is left untouched and the answer is false.
    if (GetSelectedRows().empty())
        return false;
    return CopyTextToClipboard(this, GetCopyText(nFlags));
}

BOOL CDBObjProp::PreTranslateMessage(MSG* pMsg)
{
    // The 0x8000 bit of GetKeyState means Ctrl is down; the key is swallowed only when the copy
    // succeeded, and is otherwise passed on.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_INSERT || pMsg->wParam == 'C') &&
        (::GetKeyState(VK_CONTROL) & 0x8000) && CopyNames(copyNames))
        return TRUE;
    return CQuenlarkListCtrl::PreTranslateMessage(pMsg);
}

void CDBObjProp::OnSelectAll()
{
    // Item index -1 applies the state to every row.
    SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

void CDBObjProp::OnExport()
{
    Export();
}

void CDBObjProp::OnCopyNames()
{
    CopyNames(copyNames);
}

void CDBObjProp::OnCopyNamesAndTypes()
{
    CopyNames(copyNames | copyTypes);
}

void CDBObjProp::OnContextMenu(CWnd*, CPoint point)
{
    // A negative index means this list has no context menu.
    const int nPopup = GetContextMenuIndex();
    if (nPopup < 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_DBO_PROP_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(nPopup);
    if (pPopup == nullptr)
        return;
    GetContextMenuPoint(this, point);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

// ---- Export ------------------------------------------------------------------------------------

int CDBObjProp::GetExportColumnCount()
{
    return GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 0;
}

int CDBObjProp::GetExportRowCount()
{
    return GetItemCount();
}

CString CDBObjProp::GetExportColumnName(int nColumn)
{
    // cchTextMax of 1023 leaves room for the terminator; the name stays empty when there is no
    // header control or GetItem fails.
    wchar_t text[1024] = {};
    HDITEMW item = {};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 1023;
    if (GetHeaderCtrl())
        GetHeaderCtrl()->GetItem(nColumn, &item);
    return text;
}

CString CDBObjProp::GetExportItemText(int nRow, int nColumn)
{
    return GetItemText(nRow, nColumn);
}

bool CDBObjProp::Export()
{
    CString path;
    const int nFormat =
        AskDataFileName(SAVEAS_CSV | SAVEAS_HTML | SAVEAS_EXCEL, path, m_name.m_strSecond, this);
    // A format of 0 means no file was chosen.
    if (nFormat == 0)
        return false;
    bool bDone = false;
    try
    {
        std::unique_ptr<CDataFile> pFile =
            CreateDataFile(nFormat, path, m_pHelper ? &m_pHelper->GetDatabase() : nullptr, this);
        if (!pFile)
            return false;
        CWaitCursor wait;
        pFile->BeginFile();
        const int nColumns = GetExportColumnCount();
        // The header is written only when there are columns; rows are still written, with no
        // values in them.
        if (nColumns > 0)
        {
            pFile->BeginTable(m_name, nullptr);
            for (int c = 0; c < nColumns; ++c)
                pFile->AddColumnHeader(GetExportColumnName(c), c);
            pFile->EndHeader(m_name);
        }
        const int nRows = GetExportRowCount();
        for (int r = 0; r < nRows; ++r)
        {
            pFile->BeginRow();
            for (int c = 0; c < nColumns; ++c)
                pFile->AddValue(GetExportItemText(r, c), c);
            pFile->EndRow();
        }
        pFile->EndRows(m_name);
        for (int c = 0; c < nColumns; ++c)
            pFile->AddFooter(CString(), c);
        pFile->EndTable(m_name);
        pFile->EndFile();
        bDone = true;
    }
    catch (CException* e)
    {
        // The holder takes the MFC exception so that it is deleted after the message; any other
        // exception is swallowed, and both answer false.
        CExceptionHolder held(e);
        AfxMessageBox(FormatErrorText(e), MB_OK);
    }
    catch (...)
    {}
    return bDone;
}

// ---- Renames -----------------------------------------------------------------------------------

INT_PTR CDBObjProp::GetSelectedRecord(INT_PTR nCount) const
{
    const int nRow = GetSelectedItem();
    // The row's item data is a record index: with nCount 5, data 7 gives -1, as does having no
    // selection.
    const INT_PTR nRecord = nRow >= 0 ? (INT_PTR)GetItemData(nRow) : -1;
    return nRecord >= 0 && nRecord < nCount ? nRecord : -1;
}

bool CDBObjProp::RunRename(UINT nKind, CStringPair name, LPCWSTR pszSubName,
                           const std::function<bool(const CString&)>& rename, CString& strNewName)
{
    // The dialog works on the copy of the name passed in by value.
    CRenameDBObjDlg dlg(nKind, &name, pszSubName, GetParent());
    if (dlg.DoModal() != IDOK)
        return false;
    // strNewName is filled even when the rename then fails or is cancelled.
    strNewName = dlg.GetNewName();
    bool bRenamed = false;
    // A Cancel of the wait is the user's own: it needs no word more.
    RunReportingErrors([&] {
        CWaitDlg wait(GetParent(), CWaitDlg::flagCancel);
        wait.SetProcessText(L"Renaming...");
        bRenamed = m_pHelper->RunObjectStatement(&wait, [&] { return rename(strNewName); });
    });
    return bRenamed;
}

void CDBObjProp::SetRenamedRow(int nRow, int nColumn, const CString& strNewName)
{
    SetItemText(nRow, nColumn, strNewName);
    // The column is first sized to the larger of its content and its header, then
    // FitColumnToHeader adjusts it.
    SetColumnWidth(nColumn, LVSCW_AUTOSIZE_USEHEADER);
    FitColumnToHeader(m_hWnd, nColumn);
}

// ---- Drops -------------------------------------------------------------------------------------

std::vector<int> CDBObjProp::RunDrop(const std::vector<int>& rows, const CString& question,
                                     UINT nFlags, LPCWSTR pszProcess,
                                     const std::function<CString(int)>& name,
                                     const std::function<std::function<void()>(int)>& dropOf)
{
    std::vector<int> dropped;
    // No rows, or any answer but Yes, drops nothing and shows no wait dialog.
    if (rows.empty() ||
        AfxMessageBox(question, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return dropped;
    // Cancel also stops a drop that waits for another session's lock.
    CWaitDlg wait(GetParent(), nFlags | CWaitDlg::flagCancel, (int)rows.size());
    wait.SetProcessText(pszProcess);
    RunReportingErrors([&] {
        // The rows are dropped from the last given to the first; a cancel seen by PumpMessages
        // stops the loop, and rows already dropped stay in the answer.
        for (size_t i = rows.size(); i-- > 0;)
        {
            wait.SetInfoText(name(rows[i]));
            if (wait.PumpMessages())
                break;
            // The row is read here; its drop runs on the job's thread.
            const std::function<void()> drop = dropOf(rows[i]);
            m_pHelper->RunObjectStatement(&wait, [&] {
                drop();
                return true;
            });
            // A drop that throws ends the loop through RunReportingErrors before its row is added,
            // so only the rows dropped before it are answered.
            dropped.push_back(rows[i]);
            OnObjectDropped(rows[i]);
            wait.Step();
        }
    });
    return dropped;
}

void CDBObjProp::DeleteRows(const std::vector<int>& rows)
{
    // The rows come from the last to the first, so the indexes of the rest stay valid.
    std::vector<int> sorted(rows);
    // Sorted descending: rows {2, 5, 3} are deleted as 5, 3, 2.
    std::sort(sorted.rbegin(), sorted.rend());
    for (int nRow : sorted)
        DeleteItem(nRow);
    if (GetItemCount() > 0)
        SelectItem(0);
}
