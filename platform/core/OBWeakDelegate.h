#pragma once
// A delegate held weakly, with its protocol view. Which optional messages it
// answers is asked of the runtime, so an unanswered message is never sent.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

bool obRespondsToSelector(const OBObject* object, OBSel selector);

template <class P>
class OBWeakDelegate {
public:
    // The delegate while it lives: the object (held for the call) and its protocol view.
    struct Held {
        Ref<OBObject> object;
        P* view = nullptr;
        explicit operator bool() const noexcept { return view != nullptr; }
        P* operator->() const noexcept { return view; }
    };

    OBWeakDelegate() = default;
    OBWeakDelegate(std::nullptr_t) {}
    template <class T>
    OBWeakDelegate(const Ref<T>& object) { set(object.get()); }
    template <class T>
    OBWeakDelegate(T* object) { set(object); }

    // An object that does not adopt P is not taken.
    void set(OBObject* object) {
        _view = object ? dynamic_cast<P*>(object) : nullptr;
        _object = _view ? Weak<OBObject>(object) : Weak<OBObject>();
    }
    template <class T>
    void set(const Ref<T>& object) { set(static_cast<OBObject*>(object.get())); }

    Held lock() const {
        Ref<OBObject> strong = _object.lock();
        return strong ? Held{strong, _view} : Held{};
    }
    Ref<OBObject> object() const { return _object.lock(); }
    bool respondsToSelector(OBSel selector) const {
        Ref<OBObject> strong = _object.lock();
        return strong && obRespondsToSelector(strong.get(), selector);
    }
    bool refersTo(const OBObject* object) const noexcept { return _object.refersTo(object); }
    explicit operator bool() const noexcept { return !_object.expired(); }

private:
    Weak<OBObject> _object;
    P* _view = nullptr;  // valid while the object lives
};
