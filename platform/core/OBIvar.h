/*
 * Lets code that holds just an OBObject pointer find, read or write one of its member variables.
 * OBIvar keeps the name and an optional encoding, and MemberIvar supplies the typed access through
 * a pointer to member, boxing on read and unboxing on write.
 */
#pragma once
// Instance variables by name: encoding, storage address inside an object, and
// boxed reads and writes for key-value coding.

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntimeArena.h"

#include <cstddef>
#include <string>

// Instance variables live for the process, carved from the runtime's arena.
class OBIvar {
public:
    virtual ~OBIvar() = default;
    static void* operator new(size_t size) { return obRuntimeArenaAllocate(size, alignof(std::max_align_t)); }
    // Arena storage is not handed back one object at a time, so deleting runs the destructor and
    // frees nothing.
    static void operator delete(void*) noexcept {}

    const std::string& name() const noexcept { return _name; }
    // Without an override the encoding is worked out from the member's type on each call.
    std::string encoding() const { return _encodingOverride.empty() ? computeEncoding() : _encodingOverride; }
    virtual void* address(OBObject* object) const = 0;
    virtual OBValue read(const OBObject* object) const = 0;
    virtual void write(OBObject* object, const OBValue& value) const = 0;

protected:
    OBIvar(std::string name, std::string encodingOverride)
        : _name(std::move(name)), _encodingOverride(std::move(encodingOverride)) {}
    virtual std::string computeEncoding() const = 0;

private:
    std::string _name;
    std::string _encodingOverride;
};

namespace obdetail {
template <class C, class T>
class MemberIvar final : public OBIvar {
public:
    MemberIvar(std::string name, T C::*member, std::string encodingOverride)
        : OBIvar(std::move(name), std::move(encodingOverride)), _member(member) {}
    // The downcast is unchecked, so the object must really be a C.
    void* address(OBObject* object) const override {
        return const_cast<std::remove_cv_t<T>*>(&(static_cast<C*>(object)->*_member));
    }
    OBValue read(const OBObject* object) const override { return obBox(static_cast<const C*>(object)->*_member); }
    void write(OBObject* object, const OBValue& value) const override {
        // A const member, or one whose type cannot be copy-assigned, ignores the write without an
        // error.
        if constexpr (std::is_const_v<T>) (void)object, (void)value;
        else if constexpr (std::is_copy_assignable_v<T>) static_cast<C*>(object)->*_member = obUnbox<T>(value);
    }

private:
    std::string computeEncoding() const override { return obIvarEncoding<T>(); }
    T C::*_member;
};
}  // namespace obdetail
