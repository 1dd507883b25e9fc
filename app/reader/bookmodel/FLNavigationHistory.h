#pragma once
// The reader's jump history: a stack of entries with a cursor, the number of
// entries below it. The entry at the cursor is where the reader is (none at the
// top, where the reader's place is not recorded yet); the one below it is where
// a jump back goes, the one above it where a jump ahead goes.

#include "app/reader/bookmodel/FLHistoryEntity.h"

#include <mutex>
#include <vector>

class FLNavigationHistory : public OBObject {
public:
    static Ref<FLNavigationHistory> make();

    // "add:": drops the entries above the cursor, pushes the entry and moves the cursor to the top.
    void add(Ref<FLHistoryEntity> entity);
    // The cursor equals the stack size.
    bool isAtTopOfStack() const;
    // The entry below the cursor, at it and above it; null past either end.
    Ref<FLHistoryEntity> previousEntity() const;
    Ref<FLHistoryEntity> currentEntity() const;
    Ref<FLHistoryEntity> nextEntity() const;
    // Rewinds to the cursor: the entries from it on are dropped.
    void truncateHistory();
    std::vector<Ref<FLHistoryEntity>> allObjects() const;

    // Moves the cursor by whole entries (-1 for a jump back, +1 ahead), kept
    // within 0 and the stack size; answers the entry now at the cursor.
    Ref<FLHistoryEntity> moveCursor(int64_t by);
    int64_t cursor() const;

    static void obRegister(OBRegistry&);

private:
    FLNavigationHistory() = default;
    Ref<FLHistoryEntity> entityAt(int64_t index) const;

    mutable std::mutex _lock;
    std::vector<Ref<FLHistoryEntity>> _stack;
    int64_t _cursor = 0;
};
