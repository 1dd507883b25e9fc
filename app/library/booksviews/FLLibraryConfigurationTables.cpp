/*
 * Writes the series folder's layout figures into a configuration adder and declares the protocols
 * whose required methods bear the same names. The cover-image gap has two writers under one key: a
 * plain value taken from the metrics, and a value placed under a scale predicate.
 */
#include "app/library/booksviews/FLLibraryConfigurationTables.h"

#include "app/mediacore/configuration/VXConfigurationAdder.h"
#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "platform/core/OBRuntime.h"

void flAddSeriesFolderMetrics(VXConfigurationAdder* a, FLSeriesFolderMetrics m) {
    a->addFloat_forKey(m.baseWidth, "seriesFolderBaseWidth");
    a->addFloat_forKey(m.baseHeight, "seriesFolderBaseHeight");
    a->addFloat_forKey(m.coverImageOffset, "seriesFolderCoverImageOffset");
    a->addFloat_forKey(m.coverImageGap, "seriesFolderCoverImageGap");
}

void flAddCoverImageGapByScale(VXConfigurationAdder* a) {
    using P = VXConfigurationPredicate;
    const std::pair<Ref<VXConfigurationPredicate>, GFFloat> gaps[] = {
        {P::scale1xPredicate(), 1}, {P::scale2xPredicate(), 0.5}, {P::scale3xPredicate(), 0.66}};
    // Each scale gets its own nested adder, and the gap is captured by value so the block does not
    // lean on the loop variable.
    for (const auto& [predicate, gap] : gaps)
        a->addWithPredicate_adder(predicate.get(), [gap](VXConfigurationAdder* s) { s->addFloat_forKey(gap, "seriesFolderCoverImageGap"); });
}

void flRegisterSeriesFolderProtocols(OBRegistry& r) {
    // These names must stay equal to the keys written above.
    r.protocol("FLSeriesFolderLayerConfiguring")
        .required<GFFloat()>("seriesFolderBaseWidth")
        .required<GFFloat()>("seriesFolderBaseHeight")
        .required<GFFloat()>("seriesFolderCoverImageOffset")
        .required<GFFloat()>("seriesFolderCoverImageGap");
    r.protocol("FLSeriesFolderFrameProvider").required<GFRect()>("frameForSeries");
}
