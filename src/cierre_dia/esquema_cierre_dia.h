#pragma once
// The end-of-day tables: the audit of no-shows and the "Revisado" marks of
// the day's checklist.

namespace quendal {

// Creates what is missing of the end-of-day tables; run at every start after
// the users step. Takes a database copy first when one of them is missing.
// Repeating it on a current database changes nothing.
void init_cierre_dia_db();

} // namespace quendal
