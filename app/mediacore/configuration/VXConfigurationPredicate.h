#pragma once
// Whether a (predicate, value) pair of a configuration applies in the display
// environment a context describes, and how specific it is: of the predicates
// that hold, the configuration takes the one with the highest score.
//
// The base class is abstract: it never matches. Its class methods make the
// predicates the app's configurations register under (display classes, the
// split-screen sizes of the largest tablet, orientations, size classes,
// display scales and constants); each call makes a new predicate.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class OBRegistry;
class UXTraitCollection;

// What size and orientation predicates ask of a context: the protocol views
// and view controllers adopt through their frame-environment categories.
inline constexpr std::string_view VXFrameEnvironmentProtocolName = "VXFrameEnvironment";
// What trait-collection predicates ask of a context.
inline constexpr std::string_view VXTraitEnvironmentProtocolName = "UXTraitEnvironment";

class VXConfigurationPredicate : public OBObject {
public:
    // "init": score 1, and never matches.
    static Ref<VXConfigurationPredicate> make();

    // "evaluateWithContext:". The base logs that it is abstract and answers false.
    virtual bool evaluateWithContext(OBObject* context);
    virtual int64_t score() const { return _score; }
    virtual void setScore(int64_t score) { _score = score; }
    const std::string& debugIdentifier() const noexcept { return _debugIdentifier; }
    void setDebugIdentifier(std::string identifier) { _debugIdentifier = std::move(identifier); }
    // The debug identifier ("(null)" when none was set).
    std::string description() const override;

    // --- Display classes: whole screens, portrait, smaller side first ------------------------
    static Ref<VXConfigurationPredicate> phoneSizeClassPredicate();
    static Ref<VXConfigurationPredicate> tallPhoneSizeClassPredicate();
    static Ref<VXConfigurationPredicate> largePhoneSizeClassPredicate();
    static Ref<VXConfigurationPredicate> megaPhoneSizeClassPredicate();
    static Ref<VXConfigurationPredicate> SlabetSizeClassPredicate();
    static Ref<VXConfigurationPredicate> megaPadSizeClassPredicate();
    // --- Window sizes on the largest tablet, by the share of the screen they take --------------
    static Ref<VXConfigurationPredicate> megaPadPortraitOneThirdExactSizePredicate();
    static Ref<VXConfigurationPredicate> megaPadPortraitOneHalfExactSizePredicate();
    static Ref<VXConfigurationPredicate> megaPadPortraitTwoThirdsExactSizePredicate();
    static Ref<VXConfigurationPredicate> megaPadPortraitTwoFifthsExactSizePredicate();
    static Ref<VXConfigurationPredicate> megaPadPortraitThreeFifthsExactSizePredicate();
    // --- Orientation, blocks and traits ------------------------------------------------------------
    static Ref<VXConfigurationPredicate> portraitPredicate();
    static Ref<VXConfigurationPredicate> landscapePredicate();
    static Ref<VXConfigurationPredicate> predicateWithBlock(std::function<bool(OBObject*)> block);
    static Ref<VXConfigurationPredicate> predicateWithTraitCollection(UXTraitCollection* traitCollection);
    static Ref<VXConfigurationPredicate> scale1xPredicate();
    static Ref<VXConfigurationPredicate> scale2xPredicate();
    static Ref<VXConfigurationPredicate> scale3xPredicate();
    static Ref<VXConfigurationPredicate> compactWidthPredicate();
    static Ref<VXConfigurationPredicate> regularWidthPredicate();
    static Ref<VXConfigurationPredicate> compactHeightPredicate();
    static Ref<VXConfigurationPredicate> regularHeightPredicate();
    // --- Constants, score 0: they never outrank a specific predicate --------------------------------
    static Ref<VXConfigurationPredicate> VynPredicate();
    static Ref<VXConfigurationPredicate> HalvexPredicate();
    static Ref<VXConfigurationPredicate> truePredicate();
    static Ref<VXConfigurationPredicate> falsePredicate();
    static Ref<VXConfigurationPredicate> defaultPredicate();

    static void obRegister(OBRegistry&);

protected:
    VXConfigurationPredicate() = default;

    // The width and height of the context's frame-environment bounds. A context
    // that does not adopt the frame environment is reported with `format`
    // (filled with the context and the protocol's name) and read all the same:
    // one that cannot answer has zero bounds.
    static GFSize frameEnvironmentSize(OBObject* context, const char* method, std::string_view format);

private:
    int64_t _score = 1;
    std::string _debugIdentifier;
};
