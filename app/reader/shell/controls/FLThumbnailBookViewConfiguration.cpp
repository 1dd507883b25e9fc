/*
 * The layout values live in a table of keyed entries, each with a predicate that says when it
 * applies. Construction fills the table once; each getter then looks up its key against the
 * current context through one of two helpers, for numbers and for insets. The same key constants
 * are used to write and to read, so the two sides cannot drift apart.
 */
#include "app/reader/shell/controls/FLThumbnailBookViewConfiguration.h"

#include "app/mediacore/configuration/VXCompoundConfigurationPredicate.h"
#include "app/mediacore/configuration/VXConfiguration.h"
#include "app/mediacore/configuration/VXOrientationConfigurationPredicate.h"
#include "app/mediacore/configuration/VXTraitCollectionConfigurationPredicate.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTraitCollection.h"

OB_REGISTERS(FLThumbnailBookViewConfiguration);

namespace {
constexpr std::string_view kSideContentInset = "sideContentInset";
constexpr std::string_view kTocButtonImageEdgeInsets = "tocButtonImageEdgeInsets";
constexpr std::string_view kResumeButtonTitleEdgeInsets = "resumeButtonTitleEdgeInsets";
constexpr std::string_view kTapToTurnWidth = "tapToTurnWidth";
constexpr std::string_view kSinglePagePadding = "singlePagePadding";

// Builds a trait collection that names only the horizontal size class, so the predicate is given
// no other trait to compare.
Ref<VXConfigurationPredicate> widthClass(UXUserInterfaceSizeClass sizeClass) {
    return VXTraitCollectionConfigurationPredicate::predicateWithTraitCollection(
        UXTraitCollection::traitCollectionWithHorizontalSizeClass(sizeClass).get());
}

Ref<VXConfigurationPredicate> both(Ref<VXConfigurationPredicate> a, Ref<VXConfigurationPredicate> b) {
    return VXCompoundConfigurationPredicate::andPredicateWithSubpredicates({std::move(a), std::move(b)});
}

// The values for one layout case, matching one column of the table in the header.
struct Column {
    GFFloat sideInset;
    GFEdgeInsets tocInsets;
    GFEdgeInsets resumeInsets;
    GFFloat tapToTurn;
    GFFloat padding;
};

// Adds all five values under one predicate. A new field in Column needs a line here as well, or
// its key gets no entry for that case. Numbers are widened to double and insets are boxed, which
// must suit the typed reads in floatValue and insetsValue.
void add(VXConfiguration* c, const Column& v, VXConfigurationPredicate* when) {
    c->addValue_predicate_forKey(OBValue(double(v.sideInset)), when, kSideContentInset);
    c->addValue_predicate_forKey(obBox(v.tocInsets), when, kTocButtonImageEdgeInsets);
    c->addValue_predicate_forKey(obBox(v.resumeInsets), when, kResumeButtonTitleEdgeInsets);
    c->addValue_predicate_forKey(OBValue(double(v.tapToTurn)), when, kTapToTurnWidth);
    c->addValue_predicate_forKey(OBValue(double(v.padding)), when, kSinglePagePadding);
}

// The cases are meant to exclude one another: compact width ignores orientation, while regular
// width is split by it. A tablet window 768 wide and 1024 high takes the portrait column, and
// turned on its side the landscape one.
Ref<VXConfiguration> makeTable() {
    Ref<VXConfiguration> c = VXConfiguration::make();
    const Column compact{16, {0, 0, 0, 8}, {0, 8, 0, 0}, 80, 30};
    // Portrait and landscape differ only in the tap width, 110 against 82; a change to any other
    // regular value has to be made in both rows.
    const Column portrait{40, {0, 0, 0, 12}, {0, 12, 0, 0}, 110, 60};
    const Column landscape{40, {0, 0, 0, 12}, {0, 12, 0, 0}, 82, 60};
    add(c.get(), compact, widthClass(UXUserInterfaceSizeClassCompact).get());
    // One regular-width predicate is shared by both compound predicates; each call to both copies
    // the reference.
    Ref<VXConfigurationPredicate> regular = widthClass(UXUserInterfaceSizeClassRegular);
    add(c.get(), portrait, both(regular, VXOrientationConfigurationPredicate::portraitPredicate()).get());
    add(c.get(), landscape, both(regular, VXOrientationConfigurationPredicate::landscapePredicate()).get());
    return c;
}
}  // namespace

// The constructor is private, so outside code gets instances here. The table is set before the
// object is returned, and the getters rely on that, since they use it without a null check.
Ref<FLThumbnailBookViewConfiguration> FLThumbnailBookViewConfiguration::makeWithContext(OBObject* context) {
    Ref<FLThumbnailBookViewConfiguration> c = adopt(new FLThumbnailBookViewConfiguration());
    c->_context = Weak<OBObject>(context);
    c->_configuration = makeTable();
    return c;
}

// The cache has to be dropped before the lookup, not after, for this answer to reflect the context
// as it is now. The temporary reference from context() lasts until the end of the return
// statement, which keeps the context alive during the lookup. If the context has already gone,
// null is passed.
GFFloat FLThumbnailBookViewConfiguration::floatValue(std::string_view key) {
    _configuration->invalidate();
    return _configuration->floatForKey_context(key, context().get());
}

// The same steps as floatValue, for values boxed as edge insets.
GFEdgeInsets FLThumbnailBookViewConfiguration::insetsValue(std::string_view key) {
    _configuration->invalidate();
    return _configuration->edgeInsetsForKey_context(key, context().get());
}

// Defined here, where VXConfiguration is a complete type; the header only declares its name.
FLThumbnailBookViewConfiguration::~FLThumbnailBookViewConfiguration() = default;

GFFloat FLThumbnailBookViewConfiguration::sideContentInset() {
    return floatValue(kSideContentInset);
}

GFEdgeInsets FLThumbnailBookViewConfiguration::tocButtonImageEdgeInsets() {
    return insetsValue(kTocButtonImageEdgeInsets);
}

GFEdgeInsets FLThumbnailBookViewConfiguration::resumeButtonTitleEdgeInsets() {
    return insetsValue(kResumeButtonTitleEdgeInsets);
}

GFFloat FLThumbnailBookViewConfiguration::tapToTurnWidth() {
    return floatValue(kTapToTurnWidth);
}

GFFloat FLThumbnailBookViewConfiguration::singlePagePadding() {
    return floatValue(kSinglePagePadding);
}

void FLThumbnailBookViewConfiguration::obRegister(OBRegistry& r) {
    using C = FLThumbnailBookViewConfiguration;
    // The protocol is registered before the class that adopts it by name. Each required name is
    // also exposed by the class below, so a getter added to the protocol needs an entry in both
    // lists.
    r.protocol("FLThumbnailBookViewConfiguring")
        .required<GFFloat()>("sideContentInset")
        .required<GFEdgeInsets()>("tocButtonImageEdgeInsets")
        .required<GFEdgeInsets()>("resumeButtonTitleEdgeInsets")
        .required<GFFloat()>("tapToTurnWidth")
        .required<GFFloat()>("singlePagePadding");
    r.def<C, OBObject>("FLThumbnailBookViewConfiguration")
        .adopts("FLThumbnailBookViewConfiguring")
        .exposed("sideContentInset", &C::sideContentInset)
        .exposed("tocButtonImageEdgeInsets", &C::tocButtonImageEdgeInsets)
        .exposed("resumeButtonTitleEdgeInsets", &C::resumeButtonTitleEdgeInsets)
        .exposed("tapToTurnWidth", &C::tapToTurnWidth)
        .exposed("singlePagePadding", &C::singlePagePadding);
}
