/*
 * Supplies the base predicate and a catalogue of ready-made ones. The base class does not hold by
 * itself; the static factories return concrete kinds that test sizes, orientation, traits, a block
 * or a constant, among others, and pass through small helpers that attach a debug label.
 * frameEnvironmentSize reads a size from a context and reports an assertion when the context does
 * not conform. obRegister publishes the factories as class methods and then lets the reading mode
 * additions extend the class.
 */
#include "app/mediacore/configuration/VXConfigurationPredicate.h"

#include "app/mediacore/configuration/VXBlockConfigurationPredicate.h"
#include "app/mediacore/configuration/VXConfigurationPredicate+FLReadingModeAdditions.h"
#include "app/mediacore/configuration/VXBoolValueConfigurationPredicate.h"
#include "app/mediacore/configuration/VXOSConfigurationPredicate.h"
#include "app/mediacore/configuration/VXOrientationConfigurationPredicate.h"
#include "app/mediacore/configuration/VXSizeConfigurationPredicate.h"
#include "app/mediacore/configuration/VXTraitCollectionConfigurationPredicate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

OB_REGISTERS(VXConfigurationPredicate);

namespace {

// Labels a concrete predicate and returns it as the base type. The label is written into the
// object passed in, so a factory that handed out a shared instance would have its label
// overwritten by the next caller, for example TRUE by DEFAULT.
template <class P>
Ref<VXConfigurationPredicate> named(Ref<P> predicate, std::string identifier) {
    predicate->setDebugIdentifier(std::move(identifier));
    return predicate;
}

// Width comes first, and the callers here pass the shorter side as the width. How a context is
// compared with the size is left to VXSizeConfigurationPredicate.
Ref<VXConfigurationPredicate> displayClass(GFFloat width, GFFloat height, std::string identifier) {
    return named(VXSizeConfigurationPredicate::predicateForDisplayClassSize({width, height}), std::move(identifier));
}

Ref<VXConfigurationPredicate> exactSize(GFFloat width, GFFloat height, std::string identifier) {
    return named(VXSizeConfigurationPredicate::predicateForExactSize({width, height}), std::move(identifier));
}

// Taking the collection by Ref keeps it alive until predicateWithTraitCollection has returned,
// even when the caller passes a temporary.
Ref<VXConfigurationPredicate> traits(Ref<UXTraitCollection> collection, std::string identifier) {
    return named(VXTraitCollectionConfigurationPredicate::predicateWithTraitCollection(collection.get()),
                 std::move(identifier));
}

Ref<VXConfigurationPredicate> constant(bool value, std::string identifier) {
    return named(VXBoolValueConfigurationPredicate::predicateWithValue(value), std::move(identifier));
}

}  // namespace

Ref<VXConfigurationPredicate> VXConfigurationPredicate::make() { return adopt(new VXConfigurationPredicate()); }

// Reached when a subclass does not override it. It logs and answers false instead of raising, so a
// look-up passes over a pair with such a predicate and goes on to the next.
bool VXConfigurationPredicate::evaluateWithContext(OBObject*) {
    VX_LOG("This is an abstract method");
    return false;
}

// The label is all that is shown here, so predicates that share one look alike in logs and inside
// a compound's description.
std::string VXConfigurationPredicate::description() const {
    return _debugIdentifier.empty() ? std::string("(null)") : _debugIdentifier;
}

// Answers the size of the context's frame environment. The method name and format come from the
// caller, so a report can name the predicate that asked, while the file and line in it point here.
GFSize VXConfigurationPredicate::frameEnvironmentSize(OBObject* context, const char* method, std::string_view format) {
    // The format is given two arguments in this order, the context and the protocol name, so it
    // needs placeholders for both. If report returns, the code goes on to the selector check.
    if (!obConformsToProtocol(context, VXFrameEnvironmentProtocolName))
        OBAssertionHandler::report({method, __FILE__, __LINE__, obStringWithFormat(format, context, VXFrameEnvironmentProtocolName)});
    // Looked up on the first call and kept for later ones.
    static const OBSel bounds = obSel("vx_frameEnvironmentBounds");
    // Guards the send below when the context lacks the selector, whether or not it passed the
    // protocol check. The caller then gets a size of 0 by 0 and has to cope with it.
    if (!obRespondsToSelector(context, bounds)) return GFSizeZero;
    return obSend<GFRect>(context, bounds).size;
}

// --- Factories -----------------------------------------------------------------------------------------------

Ref<VXConfigurationPredicate> VXConfigurationPredicate::phoneSizeClassPredicate() {
    // Carries the same label as tallPhoneSizeClassPredicate, so a description does not tell 320 by
    // 480 from 320 by 568.
    return displayClass(320, 480, "Palmet Display Class Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::tallPhoneSizeClassPredicate() {
    return displayClass(320, 568, "Palmet Display Class Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::largePhoneSizeClassPredicate() {
    return displayClass(375, 667, "largePhone Display Class Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::megaPhoneSizeClassPredicate() {
    return displayClass(414, 736, "megaPhone Display Class Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::SlabetSizeClassPredicate() {
    return displayClass(768, 1024, "Slabet Display Class Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::megaPadSizeClassPredicate() {
    return displayClass(1024, 1366, "megaPad Display Class Size");
}

Ref<VXConfigurationPredicate> VXConfigurationPredicate::megaPadPortraitOneThirdExactSizePredicate() {
    // The height of 1024 is the shorter side of the megaPad display class. The width goes with the
    // 981 of the two thirds predicate: 375 + 981 = 1356, ten less than the longer side of 1366.
    return exactSize(375, 1024, "megaPad Portrait One Third Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::megaPadPortraitOneHalfExactSizePredicate() {
    // Two of these widths make 678 + 678 = 1356, the same total as one third and two thirds.
    return exactSize(678, 1024, "megaPad Portrait One Half Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::megaPadPortraitTwoThirdsExactSizePredicate() {
    return exactSize(981, 1024, "megaPad Portrait Two Thirds Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::megaPadPortraitTwoFifthsExactSizePredicate() {
    // Here the height is the longer side, 1366, and the widths of two and three fifths make 375 +
    // 639 = 1014, ten less than 1024. The width equals that of the one third predicate, so the
    // height alone separates the two.
    return exactSize(375, 1366, "megaPad Portrait Two Fifths Size");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::megaPadPortraitThreeFifthsExactSizePredicate() {
    return exactSize(639, 1366, "megaPad Portrait Three Fifths Size");
}

Ref<VXConfigurationPredicate> VXConfigurationPredicate::portraitPredicate() {
    return named(VXOrientationConfigurationPredicate::portraitPredicate(), "Portrait");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::landscapePredicate() {
    return named(VXOrientationConfigurationPredicate::landscapePredicate(), "Landscape");
}

// VXConfiguration caches the value found for a key, so after a hit the block is not asked again
// until the store is invalidated. Whatever the block reads should therefore lead to an invalidate
// when it changes.
Ref<VXConfigurationPredicate> VXConfigurationPredicate::predicateWithBlock(std::function<bool(OBObject*)> block) {
    return named(VXBlockConfigurationPredicate::predicateWithBlock(std::move(block)), "block");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::predicateWithTraitCollection(UXTraitCollection* traitCollection) {
    // The label is the same for every collection. A caller that wants a more telling one sets it
    // afterwards, as readingModePredicate does.
    return traits(traitCollection, "traitCollection");
}

Ref<VXConfigurationPredicate> VXConfigurationPredicate::scale1xPredicate() {
    // The scale and size class factories each build their collection from one trait. To require
    // two, such as compact width at 3x, open a block inside another or join the predicates with an
    // AND compound.
    return traits(UXTraitCollection::traitCollectionWithDisplayScale(1), "1x Scale");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::scale2xPredicate() {
    return traits(UXTraitCollection::traitCollectionWithDisplayScale(2), "2x Scale");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::scale3xPredicate() {
    return traits(UXTraitCollection::traitCollectionWithDisplayScale(3), "3x Scale");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::compactWidthPredicate() {
    return traits(UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassCompact),
                  "Compact Width");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::regularWidthPredicate() {
    return traits(UXTraitCollection::traitCollectionWithHorizontalSizeClass(UXUserInterfaceSizeClassRegular),
                  "Regular Width");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::compactHeightPredicate() {
    return traits(UXTraitCollection::traitCollectionWithVerticalSizeClass(UXUserInterfaceSizeClassCompact),
                  "Compact Height");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::regularHeightPredicate() {
    return traits(UXTraitCollection::traitCollectionWithVerticalSizeClass(UXUserInterfaceSizeClassRegular),
                  "Regular Height");
}

Ref<VXConfigurationPredicate> VXConfigurationPredicate::VynPredicate() {
    return named(VXOSConfigurationPredicate::VynPredicate(), "Vyn");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::HalvexPredicate() {
    return named(VXOSConfigurationPredicate::HalvexPredicate(), "Halvex");
}
Ref<VXConfigurationPredicate> VXConfigurationPredicate::truePredicate() { return constant(true, "TRUE"); }
Ref<VXConfigurationPredicate> VXConfigurationPredicate::falsePredicate() { return constant(false, "FALSE"); }
// Holds just as truePredicate does; here the two differ in their label alone. No score is set
// either, so against another match of equal score the pair added first wins, and the order of
// registration decides.
Ref<VXConfigurationPredicate> VXConfigurationPredicate::defaultPredicate() { return constant(true, "DEFAULT"); }

void VXConfigurationPredicate::obRegister(OBRegistry& r) {
    // The score is registered with a setter for the whole hierarchy. The setter is virtual, so on
    // a compound predicate it ends in the override that raises.
    r.def<VXConfigurationPredicate, OBObject>("VXConfigurationPredicate")
        .exposed("evaluateWithContext:", &VXConfigurationPredicate::evaluateWithContext)
        .property("score", &VXConfigurationPredicate::score, &VXConfigurationPredicate::setScore)
        .property("debugIdentifier", &VXConfigurationPredicate::debugIdentifier,
                  &VXConfigurationPredicate::setDebugIdentifier)
        .classMethod("phoneSizeClassPredicate", &VXConfigurationPredicate::phoneSizeClassPredicate)
        .classMethod("tallPhoneSizeClassPredicate", &VXConfigurationPredicate::tallPhoneSizeClassPredicate)
        .classMethod("largePhoneSizeClassPredicate", &VXConfigurationPredicate::largePhoneSizeClassPredicate)
        .classMethod("megaPhoneSizeClassPredicate", &VXConfigurationPredicate::megaPhoneSizeClassPredicate)
        .classMethod("SlabetSizeClassPredicate", &VXConfigurationPredicate::SlabetSizeClassPredicate)
        .classMethod("megaPadSizeClassPredicate", &VXConfigurationPredicate::megaPadSizeClassPredicate)
        .classMethod("megaPadPortraitOneThirdExactSizePredicate",
                     &VXConfigurationPredicate::megaPadPortraitOneThirdExactSizePredicate)
        .classMethod("megaPadPortraitOneHalfExactSizePredicate",
                     &VXConfigurationPredicate::megaPadPortraitOneHalfExactSizePredicate)
        .classMethod("megaPadPortraitTwoThirdsExactSizePredicate",
                     &VXConfigurationPredicate::megaPadPortraitTwoThirdsExactSizePredicate)
        .classMethod("megaPadPortraitTwoFifthsExactSizePredicate",
                     &VXConfigurationPredicate::megaPadPortraitTwoFifthsExactSizePredicate)
        .classMethod("megaPadPortraitThreeFifthsExactSizePredicate",
                     &VXConfigurationPredicate::megaPadPortraitThreeFifthsExactSizePredicate)
        .classMethod("portraitPredicate", &VXConfigurationPredicate::portraitPredicate)
        .classMethod("landscapePredicate", &VXConfigurationPredicate::landscapePredicate)
        .classMethod("predicateWithBlock:", &VXConfigurationPredicate::predicateWithBlock)
        .classMethod("predicateWithTraitCollection:", &VXConfigurationPredicate::predicateWithTraitCollection)
        .classMethod("scale1xPredicate", &VXConfigurationPredicate::scale1xPredicate)
        .classMethod("scale2xPredicate", &VXConfigurationPredicate::scale2xPredicate)
        .classMethod("scale3xPredicate", &VXConfigurationPredicate::scale3xPredicate)
        .classMethod("compactWidthPredicate", &VXConfigurationPredicate::compactWidthPredicate)
        .classMethod("regularWidthPredicate", &VXConfigurationPredicate::regularWidthPredicate)
        .classMethod("compactHeightPredicate", &VXConfigurationPredicate::compactHeightPredicate)
        .classMethod("regularHeightPredicate", &VXConfigurationPredicate::regularHeightPredicate)
        .classMethod("VynPredicate", &VXConfigurationPredicate::VynPredicate)
        .classMethod("HalvexPredicate", &VXConfigurationPredicate::HalvexPredicate)
        .classMethod("truePredicate", &VXConfigurationPredicate::truePredicate)
        .classMethod("falsePredicate", &VXConfigurationPredicate::falsePredicate)
        .classMethod("defaultPredicate", &VXConfigurationPredicate::defaultPredicate);
    // Has to come after def, because the call extends the class defined there.
    flRegisterReadingModePredicates(r);
}
