#pragma once
// The root object of every class of the system, with its intrusive reference
// count, and the two holders: Ref<T> (strong, nullable) and Weak<T> (zeroing).

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

class OBClass;
class OBDictionary;
class OBObject;
class OBRegistry;
struct OBSideTable;

// The zeroing link between an object and its weak references. It outlives the
// object as long as a weak reference holds it.
struct OBWeakBlock {
    std::atomic<OBObject*> object;
    std::atomic<int32_t> holders;
    std::atomic_flag busy = ATOMIC_FLAG_INIT;  // guards promotion against the last release

    void lock() noexcept;
    void unlock() noexcept { busy.clear(std::memory_order_release); }
    void hold() noexcept { holders.fetch_add(1, std::memory_order_relaxed); }
    void letGo() noexcept;
};

class OBObject {
public:
    OBObject() noexcept = default;
    OBObject(const OBObject&) = delete;
    OBObject& operator=(const OBObject&) = delete;
    virtual ~OBObject();

    // Reference counting. A new object starts with one reference, which adopt()
    // or make<T>() takes over. (The names stay clear of the system's own
    // "retain" and "release" selectors.)
    void obRetain() const noexcept { _obRefs.fetch_add(1, std::memory_order_relaxed); }
    void obRelease() const noexcept;
    bool obTryRetain() const noexcept;  // fails once the last release has begun
    int32_t obRetainCount() const noexcept { return _obRefs.load(std::memory_order_relaxed); }

    // The object's class in the runtime: the registered class of its dynamic
    // C++ type, resolved once and kept.
    OBClass* obClass() const {
        OBClass* cls = _obIsa.load(std::memory_order_acquire);
        return cls ? cls : obResolveClass();
    }
    // The class once resolved, else null: for paths that resolve it out of line.
    OBClass* obKnownClass() const noexcept { return _obIsa.load(std::memory_order_acquire); }
    void obSetClass(OBClass* cls) const noexcept { _obIsa.store(cls, std::memory_order_release); }

    // "<ClassName: 0x…>" unless a class says more.
    virtual std::string description() const;
    // Identity unless a class compares by value.
    virtual bool isEqual(const OBObject* other) const { return other == this; }
    virtual size_t hash() const { return std::hash<const void*>{}(this); }

    // Key-value observation delivery. Dispatched: observers register their own
    // implementation of "observeValueForKeyPath:ofObject:change:context:".
    void observeValueForKeyPath_ofObject_change_context(const std::string& keyPath, OBObject* object,
                                                        const OBDictionary& change, void* context);

    OBWeakBlock* obWeakBlock() const;
    // Associations and observers, made on first use and cleared when the object dies.
    OBSideTable* obSideTable(bool create) const;


    static void obRegister(OBRegistry&);

private:
    OBClass* obResolveClass() const;
    void impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change,
                                     void* context);

    mutable std::atomic<int32_t> _obRefs{1};
    mutable std::atomic<OBClass*> _obIsa{nullptr};
    mutable std::atomic<OBWeakBlock*> _obWeak{nullptr};
    mutable std::atomic<OBSideTable*> _obSide{nullptr};
};

// A strong, nullable reference. Copying retains; the last holder frees.
template <class T>
class Ref {
public:
    using element_type = T;

    constexpr Ref() noexcept = default;
    constexpr Ref(std::nullptr_t) noexcept {}
    // Retains: a raw pointer here is always one somebody else already holds.
    Ref(T* p) noexcept : _p(p) {
        if (_p) _p->obRetain();
    }
    Ref(const Ref& o) noexcept : Ref(o._p) {}
    Ref(Ref&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) noexcept : Ref(o.get()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& o) noexcept : _p(o.leak()) {}
    ~Ref() {
        if (_p) _p->obRelease();
    }

    Ref& operator=(Ref o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }

    // Takes over a reference the caller owns (a new object's first one).
    static Ref adopt(T* p) noexcept {
        Ref r;
        r._p = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* leak() noexcept { return std::exchange(_p, nullptr); }

    T* get() const noexcept { return _p; }
    T* operator->() const noexcept { return _p; }
    T& operator*() const noexcept { return *_p; }
    explicit operator bool() const noexcept { return _p != nullptr; }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept { return _p == o.get(); }
    bool operator==(std::nullptr_t) const noexcept { return _p == nullptr; }
    bool operator==(const T* p) const noexcept { return _p == p; }
    template <class U>
    std::strong_ordering operator<=>(const Ref<U>& o) const noexcept {
        return std::compare_three_way{}(static_cast<const void*>(_p), static_cast<const void*>(o.get()));
    }

private:
    T* _p = nullptr;
};

template <class T>
Ref<T> adopt(T* p) noexcept { return Ref<T>::adopt(p); }

template <class T, class... A>
Ref<T> make(A&&... args) { return Ref<T>::adopt(new T(std::forward<A>(args)...)); }

// A checked down-cast between references; null when the object is not a T.
template <class T, class U>
Ref<T> obCast(const Ref<U>& r) noexcept { return Ref<T>(dynamic_cast<T*>(r.get())); }
template <class T, class U>
Ref<T> obCast(U* p) noexcept { return Ref<T>(dynamic_cast<T*>(p)); }

// A zeroing weak reference, safe to promote while another thread lets go of
// the last strong one.
template <class T>
class Weak {
public:
    Weak() noexcept = default;
    Weak(std::nullptr_t) noexcept {}
    Weak(const T* p) : _block(p ? p->obWeakBlock() : nullptr) {
        if (_block) _block->hold();
    }
    Weak(const Ref<T>& r) : Weak(r.get()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Weak(const Ref<U>& r) : Weak(static_cast<const T*>(r.get())) {}
    Weak(const Weak& o) noexcept : _block(o._block) {
        if (_block) _block->hold();
    }
    Weak(Weak&& o) noexcept : _block(std::exchange(o._block, nullptr)) {}
    ~Weak() {
        if (_block) _block->letGo();
    }
    Weak& operator=(Weak o) noexcept {
        std::swap(_block, o._block);
        return *this;
    }

    // A strong reference, or null once the object is gone or going.
    Ref<T> lock() const noexcept {
        if (!_block) return nullptr;
        _block->lock();
        OBObject* o = _block->object.load(std::memory_order_acquire);
        bool alive = o && o->obTryRetain();
        _block->unlock();
        return alive ? Ref<T>::adopt(static_cast<T*>(const_cast<OBObject*>(o))) : Ref<T>();
    }
    bool expired() const noexcept { return !_block || !_block->object.load(std::memory_order_acquire); }
    // Identity without promotion, for look-ups of a weakly held observer.
    bool refersTo(const OBObject* p) const noexcept {
        return _block && p && _block->object.load(std::memory_order_acquire) == p;
    }

private:
    OBWeakBlock* _block = nullptr;
};

template <class T>
struct std::hash<Ref<T>> {
    size_t operator()(const Ref<T>& r) const noexcept { return std::hash<const void*>{}(r.get()); }
};
