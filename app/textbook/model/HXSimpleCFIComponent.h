#pragma once
// The steps of a simple CFI path: a child step "/n", a character offset ":n" and an
// indirection "!". The base class is the unknown step, written "???".

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBRegistry;

class HXSimpleCFIComponent : public OBObject {
public:
    static Ref<HXSimpleCFIComponent> make();
    virtual std::string cfiString() const;
    // A step a location may end on (a child step or a character offset).
    virtual bool isAcceptableLeaf() const;
    std::string description() const override { return cfiString(); }

    static void obRegister(OBRegistry&);

protected:
    HXSimpleCFIComponent() = default;
};

class HXSimpleCFIChild : public HXSimpleCFIComponent {
public:
    static Ref<HXSimpleCFIChild> childWithIndex(uint64_t index);
    uint64_t index() const noexcept { return _index; }
    std::string cfiString() const override;
    bool isAcceptableLeaf() const override { return true; }

    static void obRegister(OBRegistry&);

private:
    explicit HXSimpleCFIChild(uint64_t index) : _index(index) {}
    uint64_t _index;
};

class HXSimpleCFICharacterOffset : public HXSimpleCFIComponent {
public:
    static Ref<HXSimpleCFICharacterOffset> characterOffsetWithOffset(uint64_t offset);
    uint64_t offset() const noexcept { return _offset; }
    std::string cfiString() const override;
    bool isAcceptableLeaf() const override { return true; }

    static void obRegister(OBRegistry&);

private:
    explicit HXSimpleCFICharacterOffset(uint64_t offset) : _offset(offset) {}
    uint64_t _offset;
};

class HXSimpleCFIIndirection : public HXSimpleCFIComponent {
public:
    static Ref<HXSimpleCFIIndirection> indirection();
    std::string cfiString() const override { return "!"; }
    bool isAcceptableLeaf() const override { return false; }

    static void obRegister(OBRegistry&);

private:
    HXSimpleCFIIndirection() = default;
};
