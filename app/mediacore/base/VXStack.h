#pragma once
// A last-in, first-out stack of values; the end of its array is the top. No
// lock: a stack belongs to one thread at a time.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class OBRegistry;

class VXStack : public OBObject {
public:
    static Ref<VXStack> make() { return adopt(new VXStack()); }

    void push(const OBValue& object) { _array.push_back(object); }
    // "pushObjects:": in the order written, up to the first null (which ends the list).
    void pushObjects(std::initializer_list<OBValue> objects);
    // Null when empty.
    OBValue pop();
    OBValue peek() const { return _array.empty() ? OBValue() : _array.back(); }
    // n below the top (0 is the top); null when n is not below the depth.
    OBValue peekDown(uint64_t n) const { return n < _array.size() ? _array[_array.size() - 1 - n] : OBValue(); }
    void removeAll() { _array.clear(); }
    bool isEmpty() const noexcept { return _array.empty(); }
    uint64_t depth() const noexcept { return _array.size(); }

    static void obRegister(OBRegistry&);

private:
    VXStack() = default;
    OBArray _array;
};
