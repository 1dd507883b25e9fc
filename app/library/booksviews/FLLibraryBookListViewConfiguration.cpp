/*
 * Chooses series-folder sizes by display and scales them to the frame the folder is drawn in. The
 * factory files raw numbers under predicates; each getter looks its key up with the context and
 * passes the result through one scaling step. The frame is asked for again on every call, so the
 * results follow a cell that changes size. The context and the frame provider are held weakly, and
 * without a provider the raw numbers are returned.
 */
#include "app/library/booksviews/FLLibraryBookListViewConfiguration.h"

#include "app/library/booksviews/FLLibraryConfigurationTables.h"
#include "app/mediacore/configuration/VXConfigurationAdder.h"
#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(FLLibraryBookListViewConfiguration);

using P = VXConfigurationPredicate;
using A = VXConfigurationAdder;

Ref<FLLibraryBookListViewConfiguration> FLLibraryBookListViewConfiguration::initWithContext(OBObject* context) {
    Ref<FLLibraryBookListViewConfiguration> c = adopt(new FLLibraryBookListViewConfiguration());
    c->_context = Weak<OBObject>(context);
    // The mega phone's first three numbers, 168, 189 and 15, are also the pads' width, height and
    // cover offset below; the pads get their gap from a helper instead of a number here.
    const std::pair<Ref<VXConfigurationPredicate>, FLSeriesFolderMetrics> phones[] = {
        {P::phoneSizeClassPredicate(), {82, 92, 7, 0.5}},
        {P::largePhoneSizeClassPredicate(), {91, 108, 8, 0.5}},
        {P::megaPhoneSizeClassPredicate(), {168, 189, 15, 0.66}},
    };
    // The metrics are copied into the adder, so it stays valid even if it is run after this local
    // array is gone.
    for (const auto& [predicate, metrics] : phones)
        c->addWithPredicate_adder(predicate.get(), [m = metrics](A* a) { flAddSeriesFolderMetrics(a, m); });
    for (const Ref<VXConfigurationPredicate>& pad : {P::SlabetSizeClassPredicate(), P::megaPadSizeClassPredicate()})
        c->addWithPredicate_adder(pad.get(), [](A* a) {
            a->addFloat_forKey(168, "seriesFolderBaseWidth");
            a->addFloat_forKey(189, "seriesFolderBaseHeight");
            a->addFloat_forKey(15, "seriesFolderCoverImageOffset");
            flAddCoverImageGapByScale(a);
        });
    return c;
}

// The weak reference and the raw interface pointer must name the same object, so they are set
// together. An object that does not adopt the frame protocol counts as no provider and clears
// both.
void FLLibraryBookListViewConfiguration::setFrameProvider(OBObject* provider) {
    _frameProviderView = provider ? dynamic_cast<FLSeriesFolderFrameProvider*>(provider) : nullptr;
    _frameProvider = _frameProviderView ? Weak<OBObject>(provider) : Weak<OBObject>();
}

GFFloat FLLibraryBookListViewConfiguration::value(std::string_view key) {
    // Holds the context for the length of the lookup; once the context has gone, the lookup gets
    // null.
    Ref<OBObject> c = _context.lock();
    return floatForKey_context(key, c.get());
}

// These two return the unscaled base. The scaling step must use them and not the public getters,
// which call the scaling step themselves and would recurse without end.
GFFloat FLLibraryBookListViewConfiguration::p_getSeriesFolderBaseWidth() { return value("seriesFolderBaseWidth"); }
GFFloat FLLibraryBookListViewConfiguration::p_getSeriesFolderBaseHeight() { return value("seriesFolderBaseHeight"); }

GFFloat FLLibraryBookListViewConfiguration::p_scaleMetric(GFFloat v) {
    // The lock tells whether the raw pointer may be used and keeps the provider alive while it is.
    Ref<OBObject> provider = _frameProvider.lock();
    const GFFloat w = p_getSeriesFolderBaseWidth(), h = p_getSeriesFolderBaseHeight();
    // Written as a negated comparison so that a NaN base is turned away along with zero and
    // negative ones before the division.
    if (!provider || !_frameProviderView || !(w > 0) || !(h > 0)) return v;
    const GFRect f = _frameProviderView->frameForSeries();
    // With a base of 82 by 92 and a frame of 41 by 92, the ratios are 0.5 and 1, so an offset of 7
    // becomes 3.5. A frame without size makes every metric 0.
    return v * std::min(f.size.width / w, f.size.height / h);
}

// Scaling the base by its own ratios fits it into the frame: 82 by 92 in a frame of 41 by 92
// becomes 41 by 46, touching the frame in one direction.
GFFloat FLLibraryBookListViewConfiguration::seriesFolderBaseWidth() { return p_scaleMetric(p_getSeriesFolderBaseWidth()); }
GFFloat FLLibraryBookListViewConfiguration::seriesFolderBaseHeight() { return p_scaleMetric(p_getSeriesFolderBaseHeight()); }
GFFloat FLLibraryBookListViewConfiguration::seriesFolderCoverImageOffset() {
    return p_scaleMetric(value("seriesFolderCoverImageOffset"));
}
GFFloat FLLibraryBookListViewConfiguration::seriesFolderCoverImageGap() { return p_scaleMetric(value("seriesFolderCoverImageGap")); }

void FLLibraryBookListViewConfiguration::obRegister(OBRegistry& r) {
    using C = FLLibraryBookListViewConfiguration;
    // The raw interface pointer is not registered beside frameProvider, so a change of provider
    // goes through setFrameProvider:, which keeps the two in step.
    r.def<C, VXConfiguration>("FLLibraryBookListViewConfiguration")
        .factory({})
        .adopts("FLSeriesFolderLayerConfiguring")
        .ivar("context", &C::_context)
        .ivar("frameProvider", &C::_frameProvider)
        .classMethod("initWithContext:", &C::initWithContext)
        .exposed("p_getSeriesFolderBaseWidth", &C::p_getSeriesFolderBaseWidth)
        .exposed("p_getSeriesFolderBaseHeight", &C::p_getSeriesFolderBaseHeight)
        .exposed("seriesFolderBaseWidth", &C::seriesFolderBaseWidth)
        .exposed("seriesFolderBaseHeight", &C::seriesFolderBaseHeight)
        .exposed("seriesFolderCoverImageOffset", &C::seriesFolderCoverImageOffset)
        .exposed("seriesFolderCoverImageGap", &C::seriesFolderCoverImageGap)
        .exposed("p_scaleMetric:", &C::p_scaleMetric)
        .exposed("context", &C::context)
        .exposed("frameProvider", &C::frameProvider)
        .exposed("setFrameProvider:", &C::setFrameProvider);
}
