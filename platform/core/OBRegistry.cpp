#include "platform/core/OBRegistry.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDeferredMethods.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntimeArena.h"
#include "platform/core/OBRuntimeLock.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <typeindex>
#include <unordered_map>

std::shared_mutex& obRuntimeLock() {
    static auto* lock = new std::shared_mutex;
    return *lock;
}

namespace {

// Open addressing, each slot keeping its key's hash: a start-up registers thousands of classes, and a node (and a
// copy of the name) each would cost an allocation apiece. Types hash by their names (one type may have a type_info
// in each shared object); a look-up compares hashes, then keys.
template <class Key, class Hash, class Equal>
class ClassTable {
public:
    explicit ClassTable(size_t capacity) : _slots(allocate(capacity)), _capacity(capacity) {}
    ClassTable(const ClassTable&) = delete;
    ClassTable& operator=(const ClassTable&) = delete;

    OBClass* find(const Key& key) const {
        const size_t hash = Hash{}(key);
        for (size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot& s = _slots[i];
            if (!s.value) return nullptr;
            if (s.hash == hash && Equal{}(s.key, key)) return s.value;
        }
    }
    // The entry for key, null when new (the caller sets it; the key must live as long as the entry).
    OBClass*& operator[](const Key& key) {
        if ((_count + 1) * 4 > _capacity * 3) grow();
        const size_t hash = Hash{}(key);
        size_t i = hash & mask();
        for (; _slots[i].value; i = (i + 1) & mask())
            if (_slots[i].hash == hash && Equal{}(_slots[i].key, key)) return _slots[i].value;
        ++_count;
        _slots[i].hash = hash;
        _slots[i].key = key;
        return _slots[i].value;
    }

private:
    struct Slot {
        size_t hash;
        Key key;
        OBClass* value;
    };
    static_assert(std::is_trivially_copyable_v<Slot>);
    // Zeroed pages from the system, touched only where entries fall.
    static Slot* allocate(size_t capacity) {
        auto* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
        if (!slots) throw std::bad_alloc();
        return slots;
    }
    size_t mask() const { return _capacity - 1; }
    void grow() {
        Slot* old = _slots;
        const size_t oldCapacity = _capacity;
        _slots = allocate(_capacity *= 2);
        _count = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].value) (*this)[old[i].key] = old[i].value;
        std::free(old);
    }
    Slot* _slots;
    size_t _capacity;
    size_t _count = 0;
};

struct TypeHash {
    size_t operator()(const std::type_info* type) const { return type->hash_code(); }
};
struct SameType {
    bool operator()(const std::type_info* a, const std::type_info* b) const { return *a == *b; }
};

struct Tables {
    std::mutex libraries;
    std::set<std::string, std::less<>> registered;
    // Keyed by a view of the class's own name: classes live for the process and are named once.
    ClassTable<std::string_view, std::hash<std::string_view>, std::equal_to<>> byName{2048};
    ClassTable<const std::type_info*, TypeHash, SameType> byType{2048};
    std::vector<std::pair<OBClass*, bool (*)(const OBObject*)>> isInstance;
    std::set<OBClass*> pending;  // superclasses named by a subclass before their own registration
    std::vector<std::string> registering;  // libraries being registered, innermost last
    std::vector<OBClass*> ordered;
    std::map<std::string, OBProtocol*, std::less<>> protocols;
    // A program registers thousands of classes at start: made room for once, not grown a dozen times.
    Tables() {
        isInstance.reserve(8192);
        ordered.reserve(8192);
    }
};

Tables& tables() {
    static auto* t = new Tables;
    return *t;
}

// Classes live for the process (nothing takes over their first reference), carved from the runtime's arena with
// their recorded methods' list behind them.
void* classStorage() { return OBDeferredMethods::classStorage(); }

size_t depth(const OBClass* c) {
    size_t d = 0;
    for (; c; c = c->superclass()) ++d;
    return d;
}

}  // namespace

OBRegistry& OBRegistry::shared() {
    static auto* registry = new OBRegistry;
    return *registry;
}

bool OBRegistry::beginLibrary(std::string_view library) {
    Tables& t = tables();
    std::lock_guard lock(t.libraries);
    if (!t.registered.emplace(library).second) return false;
    t.registering.emplace_back(library);
    return true;
}

void OBRegistry::endLibrary(std::string_view library) {
    {
        std::lock_guard lock(tables().libraries);
        auto& registering = tables().registering;
        if (!registering.empty() && registering.back() == library) registering.pop_back();
    }
    std::vector<std::string> missing;
    {
        std::shared_lock read(obRuntimeLock());
        for (OBClass* c : tables().pending) missing.push_back(c->cppType() ? c->cppType()->name() : "?");
    }
    for (const auto& m : missing)
        OB_REPORT("OBRuntime", "%.*s: a class names the unregistered C++ class %s as its superclass",
                  int(library.size()), library.data(), m.c_str());
}

OBClass* OBRegistry::defineClass(std::string_view name, const std::type_info& type, const std::type_info* super,
                                 bool (*isInstance)(const OBObject*)) {
    Tables& t = tables();
    OBClass* cls;
    bool duplicate = false;
    {
        std::unique_lock write(obRuntimeLock());
        // A class not seen before; a superclass named first waits in pending for its own registration.
        auto placeholder = [&](const std::type_info& ti, bool pendingIfNew, bool& made) {
            OBClass*& slot = t.byType[&ti];
            made = !slot;
            if (made) {
                slot = new (classStorage()) OBClass(std::string(), nullptr, nullptr);
                slot->_cppType = &ti;
                slot->_metaclass = new (classStorage()) OBClass(std::string(), nullptr, slot);
                slot->obSetClass(slot->_metaclass);
                slot->_metaclass->obSetClass(slot->_metaclass);
                if (pendingIfNew) t.pending.insert(slot);
            }
            return slot;
        };
        bool made = false;
        OBClass* superclass = super ? placeholder(*super, true, made) : nullptr;
        cls = placeholder(type, false, made);
        if (!made && !t.pending.erase(cls)) {
            duplicate = true;
        } else {
            cls->_name = std::string(name);
            cls->_libraryName = t.registering.empty() ? std::string() : t.registering.back();
            cls->_superclass = superclass;
            cls->_metaclass->_name = cls->_name;
            cls->_metaclass->_superclass = superclass ? superclass->_metaclass : cls;
            t.byName[cls->_name] = cls;
            t.isInstance.emplace_back(cls, isInstance);
            t.ordered.push_back(cls);
            obRuntimeEpoch.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    if (duplicate)
        OB_REPORT("OBRuntime", "class %.*s is registered twice", int(name.size()), name.data());
    return cls;
}

OBClass* OBRegistry::allocateClass(std::string_view name, OBClass* superclass) {
    Tables& t = tables();
    std::unique_lock write(obRuntimeLock());
    if (t.byName.find(name)) return nullptr;
    auto* cls = new (classStorage()) OBClass(std::string(name), superclass, nullptr);
    cls->_metaclass = new (classStorage()) OBClass(std::string(name), superclass ? superclass->_metaclass : cls, cls);
    cls->obSetClass(cls->_metaclass);
    cls->_metaclass->obSetClass(cls->_metaclass);
    t.byName[cls->_name] = cls;
    t.ordered.push_back(cls);
    obRuntimeEpoch.fetch_add(1, std::memory_order_acq_rel);
    return cls;
}

OBClass* OBRegistry::requireClass(const std::type_info& type) {
    OBClass* cls = classForType(type);
    if (!cls) OBException::raise(OBInternalInconsistencyException, "additions to the unregistered C++ class %s", type.name());
    return cls;
}

OBClassBuilder<OBObject> OBRegistry::extend(std::string_view className) {
    OBClass* cls = classNamed(className);
    if (!cls)
        OBException::raise(OBInternalInconsistencyException, "additions to the unknown class %.*s",
                           int(className.size()), className.data());
    return OBClassBuilder<OBObject>(*this, cls);
}

OBProtocolBuilder OBRegistry::protocol(std::string_view name) {
    Tables& t = tables();
    std::unique_lock write(obRuntimeLock());
    // Adopting classes name protocols far more often than they are made: found without a copy of the name.
    if (auto it = t.protocols.find(name); it != t.protocols.end()) return OBProtocolBuilder(it->second);
    OBProtocol*& p = t.protocols[std::string(name)];
    p = new OBProtocol(std::string(name));
    return OBProtocolBuilder(p);
}

OBClass* OBRegistry::classNamed(std::string_view name) const {
    Tables& t = tables();
    std::shared_lock read(obRuntimeLock());
    return t.byName.find(name);
}

OBProtocol* OBRegistry::protocolNamed(std::string_view name) const {
    Tables& t = tables();
    std::shared_lock read(obRuntimeLock());
    auto it = t.protocols.find(name);
    return it == t.protocols.end() ? nullptr : it->second;
}

std::vector<OBClass*> OBRegistry::allClasses() const {
    std::shared_lock read(obRuntimeLock());
    return tables().ordered;
}

OBClass* OBRegistry::classForType(const std::type_info& type) const {
    Tables& t = tables();
    std::shared_lock read(obRuntimeLock());
    OBClass* cls = t.byType.find(&type);
    return !cls || (!t.pending.empty() && t.pending.count(cls)) ? nullptr : cls;
}

OBClass* OBRegistry::classForObject(const OBObject* object) {
    const std::type_info& type = typeid(*object);
    if (OBClass* cls = classForType(type)) return cls;
    // An unregistered C++ subclass: its overrides would be silently skipped, so say so once.
    Tables& t = tables();
    OBClass* best = nullptr;
    {
        std::unique_lock write(obRuntimeLock());
        for (auto& [cls, test] : t.isInstance)
            if (test(object) && (!best || depth(cls) > depth(best))) best = cls;
        if (!best) return nullptr;
        t.byType[&type] = best;
    }
    OB_REPORT("OBRuntime", "the C++ class %s is not registered with the runtime; it runs as %s", type.name(),
              best->name().c_str());
    return best;
}

OBProtocolBuilder& OBProtocolBuilder::inherits(std::string_view parent) {
    OBProtocol* p = OBRegistry::shared().protocol(parent).protocol();
    std::unique_lock write(obRuntimeLock());
    _protocol->addParent(p);
    return *this;
}

// Recorded, not added: a class's methods are made on its first use (a duplicate is reported then).
void obBuilderAdd(OBClass* cls, std::string_view selector, const OBImp* imp, OBMethodKind kind) {
    OBDeferredMethods::record(cls, selector, imp, kind);
}

void obBuilderRecord(OBClass* cls, std::string_view selector, OBImpMaker make, const void* bytes, size_t size,
                     OBMethodKind kind, bool classSide) {
    OBDeferredMethods::record(classSide ? cls->metaclass() : cls, selector, make, bytes, size, kind);
}

void obBuilderAdopt(OBClass* cls, std::string_view protocol) {
    cls->addProtocol(OBRegistry::shared().protocol(protocol).protocol());
}

void obBuilderReportInherited(OBClass* cls, std::string_view selector, const std::type_info& owner) {
    OB_REPORT("OBRuntime", "-[%s %.*s] is registered with an implementation %s declares: the subclass's own is never called",
              cls->name().c_str(), int(selector.size()), selector.data(), owner.name());
}

std::string obSetterNameForKey(std::string_view key) {
    std::string s = "set";
    s += key;
    if (s.size() > 3) s[3] = char(std::toupper(static_cast<unsigned char>(s[3])));
    return s + ":";
}
