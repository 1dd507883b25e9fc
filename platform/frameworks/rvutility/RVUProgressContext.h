#pragma once
// Receives a long task's progress as percentages and hands each change to its
// observer block; values outside 0…100 are held within it.

#include "platform/core/OBObject.h"

#include <functional>

class OBRegistry;

class RVUProgressContext : public OBObject {
public:
    using Observer = std::function<void(double percent)>;
    static Ref<RVUProgressContext> make(Observer observer = {}) { return adopt(new RVUProgressContext(std::move(observer))); }

    double percentComplete() const noexcept { return _percent; }
    // "setPercentComplete:": the observer hears only changes.
    void setPercentComplete(double percent);
    // "setPercentageProgressFromQCProgressContext:": an import's root position, a percentage.
    void setPercentageProgressFromQCProgressContext(double percent) { setPercentComplete(percent); }

    static void obRegister(OBRegistry&);

private:
    explicit RVUProgressContext(Observer observer) : _observer(std::move(observer)) {}
    Observer _observer;
    double _percent = 0;
};
