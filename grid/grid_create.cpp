// The grid's construction, options, cursor attachment and clearing, and the defaults of the
// operations a grid window overrides.
#include "grid/grid.h"

IMPLEMENT_DYNAMIC(CRGrid, CREditListCtrl)

BEGIN_MESSAGE_MAP(CRGrid, CREditListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_DRAWITEM, &CRGrid::OnDrawItem)
    ON_WM_THEMECHANGED()
    ON_MESSAGE(CRGrid::WM_GRID_DEFERRED_COMMIT, &CRGrid::OnDeferredCommit)
    ON_MESSAGE(CRGrid::WM_GRID_APPLY_WIDTHS, &CRGrid::OnApplyWidths)
    ON_NOTIFY_REFLECT(LVN_GETDISPINFOW, &CRGrid::OnGetDispInfo)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &CRGrid::OnColumnClick)
    ON_NOTIFY_REFLECT(LVN_ENDLABELEDITW, &CRGrid::OnEndLabelEdit)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGING, &CRGrid::OnItemChanging)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, &CRGrid::OnItemChanged)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CRGrid::OnCustomDraw)
END_MESSAGE_MAP()

CRGrid::CRGrid()
{
    // Copy writes only the Unicode format; Paste reads the Unicode format first and falls back to
    // the ANSI one. Registering the same name again returns the same format id, so a row copied
    // from one grid can be pasted into another.
    m_nClipFormatAnsi = ::RegisterClipboardFormatW(L"RGrid Clipboard format");
    m_nClipFormatUnicode = ::RegisterClipboardFormatW(L"RGrid Clipboard Unicode format");
}

CRGrid::~CRGrid()
{
    DeleteAllColumns();
    ClearCache();
    m_cache.shrink_to_fit();
}

BOOL CRGrid::Create(DWORD dwStyle, UINT nOptions, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // LVS_OWNERDATA makes the list virtual, so its cell text is asked for through
    // LVN_GETDISPINFOW. LVS_SINGLESEL keeps copy and paste working on the one selected row.
    if (!CREditListCtrl::Create(dwStyle | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA, rect,
                                pParentWnd, nID))
        return FALSE;
    SetOptions(nOptions);
    return TRUE;
}

void CRGrid::SetOptions(UINT nOptions)
{
    m_nOptions = nOptions;
    // Before the window exists the options are only stored; Create applies them once the window is
    // made.
    if (m_hWnd == nullptr)
        return;
    DWORD style = GetExtendedStyle() | LVS_EX_LABELTIP | LVS_EX_HEADERDRAGDROP;
    if (nOptions & kGridFullRowSelect)
        style |= LVS_EX_FULLROWSELECT;
    else
        style &= ~(DWORD)LVS_EX_FULLROWSELECT;
    // An empty grid shows no grid lines; Clear takes them off again.
    if ((nOptions & kGridLines) && GetItemCount() > 0)
        style |= LVS_EX_GRIDLINES;
    else
        style &= ~(DWORD)LVS_EX_GRIDLINES;
    SetExtendedStyle(style);
}

void CRGrid::SetCursor(Zelt::ICursor* pCursor)
{
    m_pCursor = pCursor;
    m_bForwardOnly = pCursor != nullptr && pCursor->IsForwardOnly();
    // Its rows were just read: the zone they were read in is the session's zone now. Only a
    // row found by its values needs to know it.
    m_readZone = CanUseValueKey() ? NoteReadZone(m_pDatabase, pCursor) : CReadZone();
    // Clear runs after the new cursor is stored, so no column, cache entry or edit state from the
    // previous cursor remains.
    Clear();
}

void CRGrid::Clear()
{
    // A read that is dispatching messages stops at its next step.
    if (m_nReadDepth > 0)
        m_bAbortRead = true;
    m_nFitMetricsAge = 0; // the next rows may come in another font
    m_bFitShownCells = false;
    m_grownColumns.clear();
    ResetEditState();
    if (m_hWnd != nullptr)
    {
        DeleteAllItems();
        // The list view's header is its child with id 0. Columns are deleted from the last one
        // down so that each remaining index stays valid.
        HWND hHeader = ::GetDlgItem(m_hWnd, 0);
        int count = hHeader ? (int)::SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0) : 0;
        for (int c = count - 1; c >= 0; --c)
        {
            if (!DeleteColumn(c))
                break;
        }
        SetExtendedStyle(GetExtendedStyle() & ~(DWORD)LVS_EX_GRIDLINES);
    }
    // This runs even without a window, so the column objects are freed either way.
    DeleteAllColumns();
    ClearCache();
}

void CRGrid::ResetEditState()
{
    m_bEditing = false;
    m_bInserting = 0;
    m_bModified = 0;
    m_nEditedRow = -1;
    // Dropping each column's pending value leaves no half-edited row behind, which Paste relies
    // on.
    for (CGridColumn* pColumn : m_columns)
    {
        if (pColumn == nullptr)
            continue;
        pColumn->m_bChanged = 0;
        pColumn->m_value.Clear();
    }
}

CGridColumn* CRGrid::GetColumnObject(int nColumn) const
{
    if (nColumn < 0 || nColumn >= (int)m_columns.size())
        return nullptr;
    return m_columns[nColumn];
}

void CRGrid::OrderColumns(LPCWSTR pszTitle)
{
    ShowOrderDialog(pszTitle);
}

bool CRGrid::CanUseValueKey()
{
    // With this default, SetCursor stores an empty CReadZone.
    return false;
}

bool CRGrid::UseCursorForEdit(UINT)
{
    return true;
}

bool CRGrid::ConfirmRowEdit(int)
{
    return true;
}

CString CRGrid::ColumnNoEditReason(int nColumn)
{
    CGridColumn* pColumn = GetColumnObject(nColumn);
    // m_nCursorColumn is 1-based: cursor column 3 reads m_columnNoEditReasons[2]. A column with no
    // reason, or one out of range, counts as editable.
    if (pColumn == nullptr || pColumn->m_nCursorColumn < 1 ||
        pColumn->m_nCursorColumn > m_columnNoEditReasons.size())
        return CString();
    return m_columnNoEditReasons[pColumn->m_nCursorColumn - 1];
}

bool CRGrid::ConfirmColumnEdit(int nColumn)
{
    return ColumnNoEditReason(nColumn).IsEmpty();
}

bool CRGrid::ConfirmDelete()
{
    return true;
}

// By default nothing is shown, but Copy and CopyCellValue still return false.
void CRGrid::TellCutValue(LPCWSTR, bool) {}

bool CRGrid::RunRowStatements(UINT, const std::function<bool()>& run)
{
    return run();
}

void CRGrid::CreateWait(IWait*& pWait)
{
    // The caller owns the returned object.
    pWait = new CWait;
}
