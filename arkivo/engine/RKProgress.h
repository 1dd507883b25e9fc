#pragma once
// How far a run has come, as expected durations: the total of every planned
// drive call and the part performed so far. Its delegate hears the percentage
// after each step.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class RKProgressDelegate;

class RKProgress : public OBObject {
public:
    static Ref<RKProgress> make();

    // The delegate object must also be an RKProgressDelegate; the progress keeps it.
    template <class Delegate>
    void setDelegate(Delegate* delegate) {
        setDelegateObject(Ref<OBObject>(delegate), delegate);
    }
    void setDelegateObject(Ref<OBObject> owner, RKProgressDelegate* delegate);
    RKProgressDelegate* delegate() const noexcept { return _delegate; }

    double scale() const noexcept { return _scale; }
    void setScale(double v) noexcept { _scale = v; }
    double offset() const noexcept { return _offset; }
    void setOffset(double v) noexcept { _offset = v; }
    double current() const noexcept { return _current; }
    void setCurrent(double v) noexcept { _current = v; }
    double total() const noexcept { return _total; }
    void setTotal(double v) noexcept { _total = v; }

    // Between 0 and 100; the offset while nothing is planned.
    double percentage() const;
    bool isFinished() const;
    void addDuration(double seconds);
    void updateWithDuration_size(double seconds, uint64_t size);

    static void obRegister(OBRegistry&);

private:
    RKProgress() = default;

    Ref<OBObject> _delegateObject;
    RKProgressDelegate* _delegate = nullptr;
    double _scale = 1;
    double _offset = 0;
    double _current = 0;
    double _total = 0;
};
