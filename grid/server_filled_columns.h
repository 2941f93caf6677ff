// The columns a table fills itself where an INSERT does not name them: those it generates from
// its other columns and those with a default (an expression, a sequence, an identity). A new row
// leaves the cells of such columns that the user did not type in to the database: the grid would
// otherwise write their empty text, which PostgreSQL and MariaDB refuse for a generated column and
// which takes the place of a default everywhere.
#pragma once

#include "framework/core.h"
#include "dbaccess/cursor.h"
#include "dbaccess/database.h"

#include <vector>

// One entry per result column (index 0 is column 1): true where the cursor's table (its name as
// the SELECT writes it) fills the column itself. Empty when the database cannot say, or for
// another product than PostgreSQL, MariaDB and SQLite.
std::vector<bool> ReadServerFilledColumns(CRDatabase& db, Zelt::ICursor* cursor);
