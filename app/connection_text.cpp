// Quoting, item removal, recent-connection labels and connection titles.
#include "app/connection_text.h"

#include "app/main_frame.h"
#include "controls/utility.h"
#include "dbaccess/connect_items.h"
#include "services/database_helper.h"

#include <cwctype>

// Builds and reads ODBC connection-string text. QuoteConnectValue and MakeConnectItem write values
// so that any character survives. RemoveConnectItem walks a string item by item, skipping braced
// values whole, and RemovePasswordItems and MakeRememberedString use it to strip passwords from
// what is shown or kept. MakeRecentConnectionLabel and MakeConnectionTitle pick display text from
// the DSN, server, user and database values that CRDatabaseHelper extracts. MakeReconnectString
// and IsConnectStringTakenAsValue compare what the user gave with what the driver completed.
CString QuoteConnectValue(LPCWSTR pszValue)
{
    // A null value is treated as empty, and an empty value comes back empty and unquoted.
    CString str = pszValue != nullptr ? pszValue : L"";
    if (str.IsEmpty())
        return str;
    // The loop only runs until a reason to quote is found, stopping at the first ';', '{', '}' or
    // '='.
    bool bQuote = std::iswspace(str[0]) || std::iswspace(str[str.GetLength() - 1]);
    for (int i = 0; i < str.GetLength() && !bQuote; ++i)
        bQuote = wcschr(L";{}=", str[i]) != nullptr;
    if (!bQuote)
        return str;
    // Example: "a;b}c" holds ';' and so becomes "{a;b}}c}"; doubling each '}' lets
    // RemoveConnectItem find the real closing brace.
    CString strQuoted = L"{";
    for (int i = 0; i < str.GetLength(); ++i)
    {
        strQuoted += str[i];
        if (str[i] == L'}')
            strQuoted += L'}';
    }
    strQuoted += L"}";
    return strQuoted;
}

CString MakeConnectItem(LPCWSTR pszKey, LPCWSTR pszValue)
{
    return CString(pszKey) + L"=" + QuoteConnectValue(pszValue) + L";";
}

CString RemoveConnectItem(LPCWSTR pszConnect, LPCWSTR pszKey)
{
    CString strResult;
    LPCWSTR p = pszConnect != nullptr ? pszConnect : L"";
    // Each pass takes one item up to a ';' outside braces. Example with key "PWD":
    // "A=1;PWD={x;}}y};B=2" splits into "A=1", "PWD={x;}}y}" (dropped) and "B=2", giving
    // "A=1;B=2".
    while (*p != 0)
    {
        LPCWSTR pStart = p;
        LPCWSTR pEquals = nullptr;
        while (*p != 0 && *p != L';')
        {
            // Only the first '=' splits name from value; a later '=' belongs to the value.
            if (*p == L'=' && pEquals == nullptr)
            {
                pEquals = p;
                LPCWSTR q = p + 1;
                while (*q == L' ' || *q == L'\t')
                    ++q;
                if (*q == L'{')
                {
                    // A braced value runs to the '}' that is not doubled.
                    p = q + 1;
                    // A "}}" pair is stepped over as one; a lone '}' ends the value and is
                    // consumed. An unclosed brace runs to the end of the string.
                    while (*p != 0 && !(*p == L'}' && p[1] != L'}'))
                        p += (*p == L'}') ? 2 : 1;
                    if (*p == L'}')
                        ++p;
                    // The scan goes on after the brace, so any text up to the next ';' stays in
                    // the same item.
                    continue;
                }
            }
            ++p;
        }
        CString strItem(pStart, (int)(p - pStart));
        const bool bSemicolon = *p == L';';
        if (bSemicolon)
            ++p;
        // An item without '=' is matched by its whole text. Names are trimmed and compared without
        // case, so " pwd =x" matches "PWD".
        CString strName = pEquals != nullptr ? CString(pStart, (int)(pEquals - pStart)) : strItem;
        strName.Trim();
        if (strName.CompareNoCase(pszKey) == 0)
            continue;
        strResult += strItem;
        // The ';' is kept only where the source had one, so a string without a final ';' stays
        // without one; empty items from ";;" are kept unless the key is empty.
        if (bSemicolon)
            strResult += L";";
    }
    return strResult;
}

CString RemovePasswordItems(LPCWSTR pszConnect)
{
    return RemoveConnectItem(RemoveConnectItem(pszConnect, L"PWD"), L"Password");
}

// Example: "DSN=Sales;UID=u1" gives "Sales@u1". A DSN wins over a server, and with a DSN the user
// wins over the database path.
CString MakeRecentConnectionLabel(LPCWSTR pszConnect)
{
    const CString strDSN = CRDatabaseHelper::GetConnectStringDSN(pszConnect);
    const CString strUser = CRDatabaseHelper::GetConnectStringUser(pszConnect);
    const CString strDatabase = CRDatabaseHelper::GetConnectStringDatabase(pszConnect);
    CString strLabel;
    if (!strDSN.IsEmpty())
    {
        strLabel = strDSN;
        if (!strUser.IsEmpty())
            strLabel += L"@" + strUser;
        else if (!strDatabase.IsEmpty())
            strLabel += L" (" + CMainFrame::CompactPath(strDatabase) + L")";
    }
    else
    {
        const CString strServer = CRDatabaseHelper::GetConnectStringServer(pszConnect);
        if (!strServer.IsEmpty())
        {
            strLabel = strServer;
            if (!strUser.IsEmpty())
                strLabel += L"@" + strUser;
        }
        else
            strLabel = CMainFrame::CompactPath(strDatabase);
    }
    // Reached when the value chosen above leaves the label empty; a 60-character string then shows
    // its first 50 characters and "...".
    if (strLabel.IsEmpty())
    {
        // The password never shows in a menu.
        CString strText = RemovePasswordItems(pszConnect);
        strLabel = strText.Left(50);
        if (strText.GetLength() > 50)
            strLabel += L"...";
    }
    return strLabel;
}

CString MakeConnectionTitle(LPCWSTR pszGiven, LPCWSTR pszCompleted, LPCWSTR pszFile,
                            LPCWSTR pszDataSourceName)
{
    if (pszFile != nullptr && *pszFile != 0)
        return GetFileNamePart(pszFile, true);

    // The given string is asked first; the completed one only when the given string lacks that
    // value.
    auto either = [&](CString (*get)(LPCWSTR)) {
        CString str = get(pszGiven);
        return str.IsEmpty() ? get(pszCompleted) : str;
    };
    CString strTitle = pszDataSourceName != nullptr ? pszDataSourceName : L"";
    if (strTitle.IsEmpty())
        strTitle = either(&CRDatabaseHelper::GetConnectStringServer);
    // With neither a data source name nor a server, the title is the database file's name and no
    // user is added.
    if (strTitle.IsEmpty())
        return GetFileNamePart(either(&CRDatabaseHelper::GetConnectStringDatabase), true);
    const CString strUser = either(&CRDatabaseHelper::GetConnectStringUser);
    if (!strUser.IsEmpty())
        strTitle += L"@" + strUser;
    return strTitle;
}

CString MakeReconnectString(LPCWSTR pszGiven, LPCWSTR pszCompleted)
{
    // Leading blanks are trimmed from whichever string is returned. A non-empty DSN, Driver or
    // FileDSN value keeps the completed string; an empty value such as "DSN=;" does not count.
    CString strCompleted = pszCompleted != nullptr ? pszCompleted : L"";
    strCompleted.TrimLeft();
    if (!CRDatabaseHelper::GetConnectStringDSN(strCompleted).IsEmpty() ||
        !CRDatabaseHelper::GetConnectStringValue(strCompleted, L"Driver").IsEmpty() ||
        !CRDatabaseHelper::GetConnectStringValue(strCompleted, L"FileDSN").IsEmpty())
        return strCompleted;
    CString strGiven = pszGiven != nullptr ? pszGiven : L"";
    strGiven.TrimLeft();
    return strGiven;
}

CString MakeRememberedString(LPCWSTR pszGiven, LPCWSTR pszCompleted, bool bGivenTyped)
{
    // Example: a typed given string with "PWD=x" keeps the reconnect string whole. Without
    // bGivenTyped, or with no password item in the given string, both password items are removed,
    // including any the driver added.
    const CString strRemembered = MakeReconnectString(pszGiven, pszCompleted);
    // psqlODBC takes "Password" as well as "PWD", MariaDB "PASSWORD".
    if (bGivenTyped &&
        (FindConnectItem(pszGiven, L"PWD") || FindConnectItem(pszGiven, L"Password")))
        return strRemembered;
    return RemoveConnectItem(RemoveConnectItem(strRemembered, L"PWD"), L"Password");
}

bool IsConnectStringTakenAsValue(LPCWSTR pszGiven, LPCWSTR pszCompleted)
{
    // The given string's first item, as it would follow the '=' of the item that took it.
    CString strFirst = pszGiven != nullptr ? pszGiven : L"";
    // Example: given "Driver=X;" yields the first item "DRIVER=X", and a completed string
    // containing "=DRIVER=X" returns true. Uppercasing both sides makes the match ignore case.
    strFirst.TrimLeft();
    const int nEnd = strFirst.Find(L';');
    if (nEnd >= 0)
        strFirst = strFirst.Left(nEnd);
    strFirst.TrimRight();
    // A first item with no '=', or one that starts with '=', is not a key=value pair, so nothing
    // can have taken it.
    if (strFirst.Find(L'=') <= 0)
        return false;
    CString strCompleted = pszCompleted != nullptr ? pszCompleted : L"";
    strCompleted.MakeUpper();
    strFirst.MakeUpper();
    return strCompleted.Find(L"=" + strFirst) >= 0;
}
