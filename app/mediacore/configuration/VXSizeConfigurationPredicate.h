#pragma once
// Holds when the context's frame-environment bounds fit a size: an exact window
// size, a display class (a whole screen, either way round), or at most a width,
// a height or both. Smaller sizes score higher, so a value registered for a
// smaller class wins over one for a larger class when both hold.

#include "app/mediacore/configuration/VXConfigurationPredicate.h"

class VXSizeConfigurationPredicate : public VXConfigurationPredicate {
public:
    // "init" raises: a size predicate needs its size.
    static Ref<VXSizeConfigurationPredicate> make();
    // "initWithSize:hasWidth:hasHeight:exactSize:", the designated initialiser; sets the score.
    static Ref<VXSizeConfigurationPredicate> makeWithSize_hasWidth_hasHeight_exactSize(GFSize size, bool hasWidth,
                                                                                       bool hasHeight, bool exactSize);
    static Ref<VXSizeConfigurationPredicate> predicateForSize(GFSize size);
    static Ref<VXSizeConfigurationPredicate> predicateForExactSize(GFSize size);
    static Ref<VXSizeConfigurationPredicate> predicateForWidth(GFFloat width);
    static Ref<VXSizeConfigurationPredicate> predicateForHeight(GFFloat height);
    static Ref<VXSizeConfigurationPredicate> predicateForDisplayClassSize(GFSize size);

    GFSize size() const noexcept { return _size; }
    bool hasWidth() const noexcept { return _hasWidth; }
    bool hasHeight() const noexcept { return _hasHeight; }
    bool exactSize() const noexcept { return _exactSize; }
    bool isDisplayClassSize() const noexcept { return _isDisplayClassSize; }
    void setIsDisplayClassSize(bool isDisplayClassSize) noexcept { _isDisplayClassSize = isDisplayClassSize; }

    bool evaluateWithContext(OBObject* context) override;

    static void obRegister(OBRegistry&);

private:
    VXSizeConfigurationPredicate() = default;

    GFSize _size;
    bool _hasWidth = false;
    bool _hasHeight = false;
    bool _exactSize = false;
    bool _isDisplayClassSize = false;
};
