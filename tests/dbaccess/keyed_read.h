// A MariaDB table window's read along its table's key (dbaccess/mariadb_keyed_steps.h), opened
// as the window opens it, for the tests and the sequence benchmark (no GoogleTest here).
#pragma once

#include "dbaccess/held_cursor.h"
#include "dbaccess/mariadb_keyed_steps.h"
#include "dbaccess/recordset.h"

#include <memory>

namespace QlRsTest {

// Null where the SELECT or the table's key cannot be read so.
inline std::unique_ptr<Zelt::CHeldCursor> OpenKeyedRead(CRDatabase* db, const CString& select,
                                                        UINT options)
{
    auto run = [](CRRecordset& rs, LPCWSTR text, UINT nOptions) {
        return rs.Open(text, RS_FORWARD_ONLY, nOptions);
    };
    bool bCancelled = false;
    auto keyed = Zelt::CMariaDBKeyedSteps::Read(*db, select, run, bCancelled);
    if (!keyed)
        return nullptr;
    auto held = std::make_unique<Zelt::CHeldCursor>(db, select, options, std::move(keyed));
    return held->Open(run) ? std::move(held) : nullptr;
}

} // namespace QlRsTest
