#include "platform/core/OBDeferredMethods.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntimeArena.h"
#include "platform/core/OBRuntimeLock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <link.h>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

struct Record {
    Record* next;  // the one recorded before
    const char* name;
    uint32_t length;
    OBMethodKind kind;
    OBImpMaker make;  // null when the implementation was given
    union {
        const OBImp* imp;
        alignas(8) unsigned char bytes[kOBImpMakerBytes];
    };
    const OBImp* implementation() const { return make ? make(bytes) : imp; }
};

// Behind each class: its records, newest first, and whether it has been used (a record made after that makes
// the runtime's answers stale).
struct Pending {
    std::atomic<Record*> newest{nullptr};
    std::atomic<bool> used{false};
};

constexpr size_t kPendingOffset = (sizeof(OBClass) + alignof(Pending) - 1) / alignof(Pending) * alignof(Pending);

Pending& pendingOf(const OBClass* cls) {
    auto* bytes = reinterpret_cast<char*>(const_cast<OBClass*>(cls));
    return *std::launder(reinterpret_cast<Pending*>(bytes + kPendingOffset));
}

// The read-only segments of the objects loaded when registration begins (the program and the libraries it
// links, never unloaded): a name there lives as long as the process, so its record points at it.
class ImageText {
public:
    ImageText() {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* self) {
                auto& ranges = static_cast<ImageText*>(self)->_ranges;
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const auto& h = info->dlpi_phdr[i];
                    if (h.p_type != PT_LOAD || (h.p_flags & PF_W)) continue;
                    uintptr_t start = info->dlpi_addr + h.p_vaddr;
                    ranges.emplace_back(start, start + h.p_memsz);
                }
                return 0;
            },
            this);
        std::sort(_ranges.begin(), _ranges.end());
    }
    bool contains(const char* p, size_t length) const {
        auto a = reinterpret_cast<uintptr_t>(p);
        auto it = std::upper_bound(_ranges.begin(), _ranges.end(), std::pair(a, UINTPTR_MAX));
        return it != _ranges.begin() && a + length <= std::prev(it)->second;
    }

private:
    std::vector<std::pair<uintptr_t, uintptr_t>> _ranges;
};

const char* keptName(std::string_view name) {
    static const auto* text = new ImageText;
    if (text->contains(name.data(), name.size())) return name.data();
    auto* copy = static_cast<char*>(obRuntimeArenaAllocate(name.size() ? name.size() : 1, 1));
    std::memcpy(copy, name.data(), name.size());
    return copy;
}

thread_local const OBClass* tMaterializing = nullptr;
thread_local std::vector<std::function<void()>>* tReports = nullptr;

// Adds one class's records, oldest first. Under the runtime lock.
void addRecorded(OBClass* cls, std::vector<std::function<void()>>& reports) {
    Record* r = pendingOf(cls).newest.exchange(nullptr, std::memory_order_seq_cst);
    if (!r) return;
    Record* oldest = nullptr;
    while (r) {
        Record* next = r->next;
        r->next = oldest;
        oldest = r;
        r = next;
    }
    tMaterializing = cls;
    for (r = oldest; r; r = r->next) {
        std::string_view name(r->name, r->length);
        if (!cls->addMethod(obSel(name), r->implementation(), r->kind)) {
            reports.emplace_back([cls, name] {
                OB_REPORT("OBRuntime", "%c[%s %.*s] is registered twice", cls->isMetaclass() ? '+' : '-',
                          cls->name().c_str(), int(name.size()), name.data());
            });
        }
    }
    tMaterializing = nullptr;
}

}  // namespace

void* OBDeferredMethods::classStorage() {
    void* storage = obRuntimeArenaAllocate(kPendingOffset + sizeof(Pending), std::max(alignof(OBClass), alignof(Pending)));
    new (static_cast<char*>(storage) + kPendingOffset) Pending;
    return storage;
}

namespace {

void push(OBClass* cls, Record* r) {
    Pending& p = pendingOf(cls);
    Record* newest = p.newest.load(std::memory_order_relaxed);
    do {
        r->next = newest;
    } while (!p.newest.compare_exchange_weak(newest, r, std::memory_order_seq_cst, std::memory_order_relaxed));
    // A class already used may have answered a look-up this record changes.
    if (p.used.load(std::memory_order_seq_cst)) obRuntimeEpoch.fetch_add(1, std::memory_order_acq_rel);
}

Record* makeRecord(std::string_view selector, OBMethodKind kind) {
    auto* r = static_cast<Record*>(obRuntimeArenaAllocate(sizeof(Record), alignof(Record)));
    r->next = nullptr;
    r->name = keptName(selector);
    r->length = uint32_t(selector.size());
    r->kind = kind;
    r->make = nullptr;
    return r;
}

}  // namespace

void OBDeferredMethods::record(OBClass* cls, std::string_view selector, const OBImp* imp, OBMethodKind kind) {
    Record* r = makeRecord(selector, kind);
    r->imp = imp;
    push(cls, r);
}

void OBDeferredMethods::record(OBClass* cls, std::string_view selector, OBImpMaker make, const void* bytes,
                               size_t size, OBMethodKind kind) {
    Record* r = makeRecord(selector, kind);
    r->make = make;
    std::memcpy(r->bytes, bytes, std::min(size, sizeof r->bytes));
    push(cls, r);
}

void OBDeferredMethods::materialize(const OBClass* cls) {
    // Each class is marked used before its records are read: a record made after the read sees the mark and
    // makes the answers given from here stale.
    bool any = false;
    for (const OBClass* c = cls; c; c = c->superclass()) {
        Pending& p = pendingOf(c);
        if (!p.used.load(std::memory_order_relaxed)) p.used.store(true, std::memory_order_seq_cst);
        any = any || p.newest.load(std::memory_order_seq_cst);
    }
    if (!any) return;
    std::vector<OBClass*> chain;
    for (const OBClass* c = cls; c; c = c->superclass()) chain.push_back(const_cast<OBClass*>(c));
    std::vector<std::function<void()>> reports;
    {
        std::unique_lock write(obRuntimeLock());
        tReports = &reports;
        // The superclasses first: a runtime method checks what it inherits.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) addRecorded(*it, reports);
        tReports = nullptr;
    }
    for (auto& report : reports) report();
}

bool OBDeferredMethods::isMaterializing(const OBClass* cls) noexcept { return tMaterializing == cls; }

void OBDeferredMethods::reportLater(std::function<void()> report) {
    if (tReports) tReports->push_back(std::move(report));
    else report();
}
