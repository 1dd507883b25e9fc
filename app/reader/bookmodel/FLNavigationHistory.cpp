/*
 * Keeps the jump history as a vector and a cursor that stays between 0 and the vector's size, both
 * guarded by one mutex. Adding and truncating cut the vector at the cursor, while moving changes
 * the cursor alone. The neighbour getters take the lock through cursor() and entityAt(), so code
 * that already holds it must not call them.
 */
#include "app/reader/bookmodel/FLNavigationHistory.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(FLNavigationHistory);

Ref<FLNavigationHistory> FLNavigationHistory::make() { return adopt(new FLNavigationHistory()); }

void FLNavigationHistory::add(Ref<FLHistoryEntity> entity) {
    // Tested before the cut below, so adding null keeps the entries ahead.
    if (!entity) return;
    std::lock_guard hold(_lock);
    // The entry at the cursor goes too: {0, 1, 2} with cursor 1 becomes {0}, and pushing 7 gives
    // {0, 7} with cursor 2.
    _stack.resize(size_t(_cursor));
    _stack.push_back(std::move(entity));
    _cursor = int64_t(_stack.size());
}

bool FLNavigationHistory::isAtTopOfStack() const {
    std::lock_guard hold(_lock);
    return _cursor == int64_t(_stack.size());
}

Ref<FLHistoryEntity> FLNavigationHistory::entityAt(int64_t index) const {
    std::lock_guard hold(_lock);
    // The bounds test lets the getters pass cursor - 1 and cursor + 1 unchecked, even -1 at the
    // bottom.
    return index >= 0 && index < int64_t(_stack.size()) ? _stack[size_t(index)] : nullptr;
}

Ref<FLHistoryEntity> FLNavigationHistory::previousEntity() const { return entityAt(cursor() - 1); }

Ref<FLHistoryEntity> FLNavigationHistory::currentEntity() const { return entityAt(cursor()); }

Ref<FLHistoryEntity> FLNavigationHistory::nextEntity() const { return entityAt(cursor() + 1); }

void FLNavigationHistory::truncateHistory() {
    std::lock_guard hold(_lock);
    // The cursor needs no change: it now equals the size, which is the top.
    _stack.resize(size_t(_cursor));
}

std::vector<Ref<FLHistoryEntity>> FLNavigationHistory::allObjects() const {
    std::lock_guard hold(_lock);
    return _stack;
}

Ref<FLHistoryEntity> FLNavigationHistory::moveCursor(int64_t by) {
    {
        // The inner block releases the lock before currentEntity takes it again; a std::mutex
        // cannot be locked twice by one thread.
        std::lock_guard hold(_lock);
        int64_t size = int64_t(_stack.size());
        // Clamp the step before adding it, so no distance can overflow the cursor.
        _cursor += std::clamp(by, -_cursor, size - _cursor);
    }
    return currentEntity();
}

int64_t FLNavigationHistory::cursor() const {
    std::lock_guard hold(_lock);
    return _cursor;
}

void FLNavigationHistory::obRegister(OBRegistry& r) {
    r.def<FLNavigationHistory, OBObject>("FLNavigationHistory")
        .exposed("add:", &FLNavigationHistory::add)
        .exposed("isAtTopOfStack", &FLNavigationHistory::isAtTopOfStack)
        .exposed("previousEntity", &FLNavigationHistory::previousEntity)
        .exposed("currentEntity", &FLNavigationHistory::currentEntity)
        .exposed("nextEntity", &FLNavigationHistory::nextEntity)
        .exposed("truncateHistory", &FLNavigationHistory::truncateHistory)
        .exposed("allObjects", &FLNavigationHistory::allObjects);
}
