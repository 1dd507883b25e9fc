/*
 * Each kind of step writes its own text, marker included, so a path is written by joining the
 * texts of its components with no separator. Steps are made through the static factories and their
 * numbers have no setter, so a path and its parent can share the same component objects.
 */
#include "HXSimpleCFIComponent.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXSimpleCFIComponent);
OB_REGISTERS(HXSimpleCFIChild);
OB_REGISTERS(HXSimpleCFICharacterOffset);
OB_REGISTERS(HXSimpleCFIIndirection);

Ref<HXSimpleCFIComponent> HXSimpleCFIComponent::make() { return adopt(new HXSimpleCFIComponent()); }

std::string HXSimpleCFIComponent::cfiString() const { return "???"; }

bool HXSimpleCFIComponent::isAcceptableLeaf() const { return false; }

Ref<HXSimpleCFIChild> HXSimpleCFIChild::childWithIndex(uint64_t index) { return adopt(new HXSimpleCFIChild(index)); }

// Decimal without padding, so a step read from "/04" is written "/4".
std::string HXSimpleCFIChild::cfiString() const { return "/" + std::to_string(_index); }

Ref<HXSimpleCFICharacterOffset> HXSimpleCFICharacterOffset::characterOffsetWithOffset(uint64_t offset) {
    return adopt(new HXSimpleCFICharacterOffset(offset));
}

std::string HXSimpleCFICharacterOffset::cfiString() const { return ":" + std::to_string(_offset); }

Ref<HXSimpleCFIIndirection> HXSimpleCFIIndirection::indirection() { return adopt(new HXSimpleCFIIndirection()); }

// The registered pointers are to virtual methods, so a call through them on a derived step reaches
// its override.
void HXSimpleCFIComponent::obRegister(OBRegistry& r) {
    r.def<HXSimpleCFIComponent, OBObject>("HXSimpleCFIComponent")
        .exposed("cfiString", &HXSimpleCFIComponent::cfiString)
        .exposed("isAcceptableLeaf", &HXSimpleCFIComponent::isAcceptableLeaf);
}

void HXSimpleCFIChild::obRegister(OBRegistry& r) {
    r.def<HXSimpleCFIChild, HXSimpleCFIComponent>("HXSimpleCFIChild")
        .classMethod("childWithIndex:", &HXSimpleCFIChild::childWithIndex)
        .exposed("index", &HXSimpleCFIChild::index);
}

void HXSimpleCFICharacterOffset::obRegister(OBRegistry& r) {
    r.def<HXSimpleCFICharacterOffset, HXSimpleCFIComponent>("HXSimpleCFICharacterOffset")
        .classMethod("characterOffsetWithOffset:", &HXSimpleCFICharacterOffset::characterOffsetWithOffset)
        .exposed("offset", &HXSimpleCFICharacterOffset::offset);
}

void HXSimpleCFIIndirection::obRegister(OBRegistry& r) {
    r.def<HXSimpleCFIIndirection, HXSimpleCFIComponent>("HXSimpleCFIIndirection")
        .classMethod("indirection", &HXSimpleCFIIndirection::indirection);
}
