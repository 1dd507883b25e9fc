#include "app/mediacore/base/VXStack.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXStack);

void VXStack::pushObjects(std::initializer_list<OBValue> objects) {
    for (const OBValue& o : objects) {
        if (o.isNull()) return;
        _array.push_back(o);
    }
}

OBValue VXStack::pop() {
    if (_array.empty()) return {};
    OBValue top = std::move(_array.back());
    _array.pop_back();
    return top;
}

void VXStack::obRegister(OBRegistry& r) {
    r.def<VXStack, OBObject>("VXStack")
        .exposed("push:", &VXStack::push)
        .exposed("pop", &VXStack::pop)
        .exposed("peek", &VXStack::peek)
        .exposed("peekDown:", &VXStack::peekDown)
        .exposed("removeAll", &VXStack::removeAll)
        .exposed("isEmpty", &VXStack::isEmpty)
        .exposed("depth", &VXStack::depth);
}
