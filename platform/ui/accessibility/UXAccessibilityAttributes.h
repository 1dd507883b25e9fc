#pragma once
// What an object was told through the accessibility setters, kept beside it
// (one record per object, made on the first set). Unset values fall back to
// the class's default answer.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class UXAccessibilityAttributes : public OBObject {
public:
    // The record of the object, or null when nothing was ever set.
    static UXAccessibilityAttributes* find(const OBObject* object);
    // The record of the object, made when missing.
    static UXAccessibilityAttributes* of(const OBObject* object);
    // The value set on the object, else the fallback.
    template <class T>
    static T valueOr(const OBObject* object, std::optional<T> UXAccessibilityAttributes::*member, T fallback) {
        UXAccessibilityAttributes* a = find(object);
        return a && (a->*member) ? *(a->*member) : std::move(fallback);
    }

    std::optional<bool> isElement;
    std::optional<std::string> label, hint, value, language, identifier;
    std::optional<uint64_t> traits;
    std::optional<GFRect> frame;
    std::optional<GFPoint> activationPoint;
    std::optional<std::vector<Ref<OBObject>>> elements;
    Weak<OBObject> container;
    std::vector<Ref<OBObject>> customActions, customRotors;
    bool elementsHidden = false;
    bool viewIsModal = false;
    // Siblings of a higher priority are read first; 0 when none was set.
    int64_t sortPriority = 0;
    bool isScrollAncestor = false;

    static void obRegister(OBRegistry&);
};
