#pragma once
// What a property-list configuration chooses its values against: the size of
// the view it lays out (else the main screen), the status bar's height, the size
// classes and the orientation, and the values the resource's conditions test by
// key. freeze copies another environment's present values and stops following
// any view; subclasses add keys by overriding valueForKey and freeze.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <optional>
#include <string>

class OBRegistry;
class UXView;

class VXPlistConfigurationEnvironment : public OBObject {
public:
    static Ref<VXPlistConfigurationEnvironment> make() { return adopt(new VXPlistConfigurationEnvironment()); }

    UXView* view() const;
    void setView(UXView* view);

    GFSize size() const;
    GFFloat statusBarHeight() const;
    bool isCompactWidth() const;
    bool isCompactHeight() const;
    // Wider than tall.
    bool isLandscape() const;

    // Dispatched: "valueForKey:". The base answers "idiom" ("phone" or "pad"), "width" and
    // "height" (numbers), "landscape", "compactWidth" and "compactHeight" (booleans); null otherwise.
    OBValue valueForKey(const std::string& key);
    // Dispatched: "freeze:".
    void freeze(VXPlistConfigurationEnvironment* other);

    static void obRegister(OBRegistry&);

protected:
    VXPlistConfigurationEnvironment() = default;
    OBValue impl_valueForKey(const std::string& key);
    void impl_freeze(VXPlistConfigurationEnvironment* other);

private:
    struct Frozen {
        GFSize size;
        GFFloat statusBarHeight;
        bool compactWidth, compactHeight;
    };
    bool isCompact(bool horizontal) const;

    Weak<UXView> _view;
    std::optional<Frozen> _frozen;
};
