/*
 * Walks rows already in memory with a cursor, _current, which the enumeration moves and the typed
 * getters read.
 */
#include "VM3DatabaseResult.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VM3DatabaseResult);

void VM3DatabaseResult::enumerateRowsWithBlock(const std::function<void(VM3DatabaseResult*, bool*)>& block) {
    bool stop = false;
    // The cursor starts at row 0 and moves on even after a stop, so once three rows are enumerated
    // it is 3 and the getters give 0 or "".
    for (_current = 0; _current < _rows.size() && !stop; ++_current) block(this, &stop);
}

const OBValue& VM3DatabaseResult::column(size_t index) const {
    // Static, so the returned reference stays valid when there is no such row or column.
    static const OBValue none;
    if (_current >= _rows.size() || index >= _rows[_current].size()) return none;
    return _rows[_current][index];
}

int64_t VM3DatabaseResult::int64ForColumnIndex(size_t index) const {
    const OBValue& v = column(index);
    return v.isNumber() ? v.longLongValue() : 0;
}

std::string VM3DatabaseResult::stringForColumnIndex(size_t index) const {
    const OBValue& v = column(index);
    return v.isString() ? v.string() : std::string();
}

void VM3DatabaseResult::obRegister(OBRegistry& r) {
    r.def<VM3DatabaseResult, OBObject>("VM3DatabaseResult")
        .factory(nullptr)
        .exposed("int64ForColumnIndex:", &VM3DatabaseResult::int64ForColumnIndex)
        .exposed("stringForColumnIndex:", &VM3DatabaseResult::stringForColumnIndex);
}
