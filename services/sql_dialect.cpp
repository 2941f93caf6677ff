// The dialect of an open connection.
#include "services/sql_dialect.h"

// Joins the non-empty qualifiers and the part with dots and quotes the whole as one string
// literal. For example, qualifiers ("", "dbo") and part "T" give the literal of "dbo.T". A null
// part counts as empty.
CString CSQLDialect::NameLiteral(const CStringPair& qualifiers, LPCWSTR pszPart) const
{
    CString strText;
    if (!qualifiers.m_strFirst.IsEmpty())
        strText += qualifiers.m_strFirst + L".";
    if (!qualifiers.m_strSecond.IsEmpty())
        strText += qualifiers.m_strSecond + L".";
    strText += pszPart ? pszPart : L"";
    return Literal(strText);
}

CString CConnectionDialect::Name(LPCWSTR pszName) const
{
    return QuoteSQLNameIfNeeded(pszName, m_pDatabase);
}

CString CConnectionDialect::ObjectName(const CStringPair& name) const
{
    return StatementObjectName(name, m_pDatabase);
}

CString CConnectionDialect::TwoPartName(LPCWSTR pszFirst, LPCWSTR pszSecond) const
{
    return MakeQuotedTwoPartName(pszFirst, pszSecond, m_pDatabase);
}

// A null pointer is quoted as the empty string, so callers never pass null on to StringLiteral.
CString CConnectionDialect::Literal(LPCWSTR pszText) const
{
    return m_pDatabase->StringLiteral(pszText ? pszText : L"");
}
