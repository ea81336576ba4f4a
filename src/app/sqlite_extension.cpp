// A loadable SQLite extension with the program's collation and like(), the very code the program
// registers on its own connections: with it the sqlite3 shell and other SQLite tools check, read
// and query a database file (the schema's text columns name the collation, so without it even
// "PRAGMA integrity_check" stops at the first index on one).
//   sqlite3 -cmd ".load build/default/src/app/libvellomar_collation" calls.vdb "PRAGMA integrity_check"
#include "SqliteFunctions.h"

#include <sqlite3.h>

extern "C" int sqlite3_extension_init(sqlite3 *db, char **, const void *)
{
    SqliteFunctions::registerOn(db);
    return SQLITE_OK;
}
