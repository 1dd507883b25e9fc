/*
 * Serves one shared set, built on first use, of lowercase extensions without the dot.
 */
#include "platform/frameworks/rekeep/RKSQLitePathExtensions.h"

const std::set<std::string>& RKSQLitePathExtensions() {
    static const std::set<std::string> extensions{"db", "sqlite", "sqlite3", "sqlitedb"};
    return extensions;
}
