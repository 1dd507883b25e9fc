#pragma once
// One item of a text rep's rotor: a range of the rep's text the reader lands on
// and can activate. It keeps its rep weakly (as its container) and finds its
// link field afresh on each use, so an item outliving its rep answers NO.

#include "platform/core/OBRange.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/accessibility/UXAccessibilityElement.h"

#include <string>

class HXWPRepCustomRotorItemAccessibilityElement : public UXAccessibilityElement {
public:
    static Ref<HXWPRepCustomRotorItemAccessibilityElement> makeWithParentRep_rangeInRep_label_hint(OBObject* rep, OBRange range,
                                                                                                  const std::string& label,
                                                                                                  const std::string& hint);
    OBObject* parentRep() const;
    // The first link field of the item's range, or none.
    Ref<OBObject> linkField() const;
    bool accessibilityActivate();
    GFRect accessibilityFrame() const;

    const std::string& roleDescription() const noexcept { return _roleDescription; }
    void setRoleDescription(std::string role) { _roleDescription = std::move(role); }
    OBRange rangeInRep() const noexcept { return _rangeInRep; }
    void setRangeInRep(OBRange range) { _rangeInRep = range; }

    static void obRegister(OBRegistry&);

protected:
    HXWPRepCustomRotorItemAccessibilityElement() = default;
    void setUp(OBObject* rep, OBRange range, const std::string& label, const std::string& hint);

private:
    std::string _roleDescription;
    OBRange _rangeInRep{};
};
