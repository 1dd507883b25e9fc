#pragma once
// The suffixes that name a SQLite database's companion files: the rollback
// journal, the write-ahead log and its shared-memory index. A copy of a database
// takes them along or removes them; the scanner leaves them out.

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 3> RKSQLiteJournalSuffixes = {"-journal", "-wal", "-shm"};
