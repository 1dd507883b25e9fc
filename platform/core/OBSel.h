#pragma once
// Selectors: interned method names, compared by address and usable as values.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class OBClass;
class OBMethod;
struct OBImp;

// The last class a selector was sent to, with what it resolved to: most
// selectors go to one class, so a send skips the class's method cache.
struct OBSendCacheEntry {
    const OBClass* cls;
    uint64_t epoch;
    // The implementation's call shape when a send may go straight to its
    // function (no observers to tell), else null; with the function beside it,
    // the common send reads this entry and nothing behind it.
    const void* directShape;
    void (*function)();
    const OBMethod* method;
    const OBImp* imp;
};

struct OBSelInfo {
    std::string name;
    std::atomic<const OBSendCacheEntry*> lastSend{nullptr};
    std::atomic<uint32_t> refills{0};
};

class OBSel {
public:
    constexpr OBSel() noexcept = default;
    // Interns the name; call sites keep the result in a function-local static (OB_SEL).
    static OBSel intern(std::string_view name);

    const std::string& name() const noexcept;
    bool isNull() const noexcept { return _info == nullptr; }
    explicit operator bool() const noexcept { return _info != nullptr; }
    OBSelInfo* info() const noexcept { return _info; }
    // The parameters the name takes: its colons.
    unsigned parameterCount() const noexcept;

    bool operator==(const OBSel& o) const noexcept { return _info == o._info; }
    bool operator<(const OBSel& o) const noexcept { return _info < o._info; }
    const void* identity() const noexcept { return _info; }

private:
    explicit OBSel(OBSelInfo* info) noexcept : _info(info) {}
    OBSelInfo* _info = nullptr;
};

inline OBSel obSel(std::string_view name) { return OBSel::intern(name); }

// A selector interned once at its call site.
#define OB_SEL(name) ([]() -> OBSel { static const OBSel sel_ = obSel(name); return sel_; }())

template <>
struct std::hash<OBSel> {
    size_t operator()(const OBSel& s) const noexcept { return std::hash<const void*>{}(s.identity()); }
};
