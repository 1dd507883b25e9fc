#pragma once
// The raw SQLite peer's read: every row of a prepared statement, each column as text, as a
// plain program would take them. Answers the number of rows and leaves the statement ready.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>

inline size_t vynStepAllRows(sqlite3_stmt* statement) {
    size_t rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        ++rows;
    }
    sqlite3_reset(statement);
    return rows;
}
