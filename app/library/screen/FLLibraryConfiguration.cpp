/*
 * Fills a predicate-driven configuration with minimum widths for the series control, then answers
 * lookups against the view controller it holds weakly. It also serves the bottom layout guide,
 * either live from that controller or from a value stored by the lock. Locking takes effect at
 * once, while unlocking is queued on the main queue and asks the view for a new layout.
 */
#include "app/library/screen/FLLibraryConfiguration.h"

#include "app/mediacore/configuration/VXConfigurationAdder.h"
#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXLayoutGuide.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLLibraryConfiguration);

namespace {
constexpr const char* kInitMethod = "-[FLLibraryConfiguration initWithContext:isSearchingBlock:]";
constexpr std::string_view kMinSeriesWidth = "minSeriesSegmentedControlWidth";
using P = VXConfigurationPredicate;
using A = VXConfigurationAdder;
}  // namespace

Ref<FLLibraryConfiguration> FLLibraryConfiguration::initWithContext_isSearchingBlock(UXViewController* context,
                                                                                    std::function<bool()> isSearching) {
    // The checks run in order and each returns at once, so a call missing both arguments reports
    // only isSearching.
    if (!OB_CHECK(bool(isSearching), kInitMethod, "Invalid parameter not satisfying: %s", "isSearching")) return nullptr;
    if (!OB_CHECK(context, kInitMethod, "Invalid parameter not satisfying: %s", "context")) return nullptr;
    Ref<FLLibraryConfiguration> c = adopt(new FLLibraryConfiguration());
    c->_context = Weak<UXViewController>(context);
    // The predicate owns the moved block and calls it on each evaluation, ignoring the object it
    // is given; whatever the block captures must outlive the predicate.
    c->_isSearchingPredicate = P::predicateWithBlock([block = std::move(isSearching)](OBObject*) { return block(); });
    c->_setupPhone();
    c->_setupPad();
    c->_setupDefault();
    return c;
}

void FLLibraryConfiguration::impl_plainInit(OBObject* self) { obRaiseUseDesignatedInitializer(self, "initWithContext:isSearchingBlock:"); }

void FLLibraryConfiguration::_setupPhone() {
    // Regular, tall and mega phone: portrait and landscape widths.
    const struct { Ref<P> (*display)(); GFFloat portrait, landscape; } phones[] = {
        {&P::phoneSizeClassPredicate, 151, 201}, {&P::largePhoneSizeClassPredicate, 151, 239}, {&P::megaPhoneSizeClassPredicate, 151, 171}};
    // Each width sits under two nested predicates, display outside and orientation inside: a large
    // phone gives 151 in portrait and 239 in landscape. The adders borrow the local table by
    // reference, so they have to run before this method returns.
    for (const auto& phone : phones)
        addWithPredicate_adder(phone.display().get(), [&](A* a) {
            a->addWithPredicate_adder(P::portraitPredicate().get(), [&](A* p) { p->addFloat_forKey(phone.portrait, kMinSeriesWidth); });
            a->addWithPredicate_adder(P::landscapePredicate().get(), [&](A* l) { l->addFloat_forKey(phone.landscape, kMinSeriesWidth); });
        });
}

void FLLibraryConfiguration::_setupPad() {
    // Both tablet classes use 171 with no orientation level, so turning the device leaves the
    // width alone.
    for (auto display : {&P::SlabetSizeClassPredicate, &P::megaPadSizeClassPredicate})
        addWithPredicate_adder(display().get(), [](A* a) { a->addFloat_forKey(171, kMinSeriesWidth); });
}

GFFloat FLLibraryConfiguration::minSeriesSegmentedControlWidth() { return floatForKey_context(kMinSeriesWidth, context()); }

GFFloat FLLibraryConfiguration::bottomLayoutGuide() {
    // While locked, the stored value wins even if the controller has gone; unlocked, a missing
    // controller gives 0.
    if (_lockedBottomLayoutGuideState) return _lockedBottomLayoutGuideValue;
    UXViewController* c = context();
    return c ? c->bottomLayoutGuide()->length() : 0;
}

void FLLibraryConfiguration::lockBottomLayoutGuide() {
    // A repeated lock must not measure again, or it would replace the frozen value with a newer
    // one.
    if (_lockedBottomLayoutGuideState) return;
    // Measure before raising the flag: with the flag already up, bottomLayoutGuide() would hand
    // back the old stored value instead of the live length.
    _lockedBottomLayoutGuideValue = bottomLayoutGuide();
    _lockedBottomLayoutGuideState = true;
}

void FLLibraryConfiguration::unlockBottomLayoutGuide() {
    if (!_lockedBottomLayoutGuideState) return;
    // The queued block holds the configuration weakly, so a pending unlock does not keep it alive.
    Weak<FLLibraryConfiguration> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<FLLibraryConfiguration> self = weak.lock();
        // Checked again because several unlocks can be queued before the first block runs; the
        // later ones find the flag down and stop.
        if (!self || !self->_lockedBottomLayoutGuideState) return;
        self->_lockedBottomLayoutGuideState = false;
        // The flag is already down here, so the layout pass reads the live guide. A view that is
        // not loaded is left alone.
        if (UXViewController* c = self->context(); c && c->isViewLoaded()) c->viewIfLoaded()->setNeedsLayout();
    });
}

void FLLibraryConfiguration::obRegister(OBRegistry& r) {
    using C = FLLibraryConfiguration;
    r.protocol("FLLibraryToolbarConfiguring");
    r.def<C, VXConfiguration>("FLLibraryConfiguration")
        .adopts("FLLibraryToolbarConfiguring")
        .ivar("lockedBottomLayoutGuideState", &C::_lockedBottomLayoutGuideState)
        .ivar("lockedBottomLayoutGuideValue", &C::_lockedBottomLayoutGuideValue)
        .method<void(OBObject*)>("init", &C::impl_plainInit)
        .exposed("minSeriesSegmentedControlWidth", &C::minSeriesSegmentedControlWidth)
        .exposed("topLayoutGuide", &C::topLayoutGuide)
        .exposed("searchBarTopLayoutGuide", &C::searchBarTopLayoutGuide)
        .exposed("bottomOfToolbar", &C::bottomOfToolbar)
        .exposed("embeddedHeaderHeight", &C::embeddedHeaderHeight)
        .exposed("embeddedHeaderDistanceUnfurled", &C::embeddedHeaderDistanceUnfurled)
        .exposed("mainToolbarFrame", &C::mainToolbarFrame)
        .exposed("bottomLayoutGuide", &C::bottomLayoutGuide)
        .exposed("lockBottomLayoutGuide", &C::lockBottomLayoutGuide)
        .exposed("unlockBottomLayoutGuide", &C::unlockBottomLayoutGuide);
}
