/*
 * Builds a table of layout numbers once, at creation, and answers each getter by looking its key
 * up for the display the context is on. The setup methods add groups of values, each behind a
 * predicate for a size class or an exact window size, with portrait and landscape groups nested
 * inside where a value turns with the device. When several groups match, the more specific one
 * supplies the key and the broader one fills in the rest. Setup and getters are joined only by the
 * key strings, which the compiler does not compare, so a key has to be renamed in both places.
 */
#include "app/library/booksviews/FLLibraryBookshelfConfiguration.h"

#include "app/library/booksviews/FLLibraryConfigurationTables.h"
#include "app/mediacore/configuration/VXConfigurationAdder.h"
#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "app/mediacore/configuration/VXSizeConfigurationPredicate.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"

OB_REGISTERS(FLLibraryBookshelfConfiguration);

using P = VXConfigurationPredicate;
using A = VXConfigurationAdder;

// The constructor is private, so instances come from here with their groups already added. The
// setup calls don't read the context; it matters only when a value is asked for.
Ref<FLLibraryBookshelfConfiguration> FLLibraryBookshelfConfiguration::initWithContext(OBObject* context) {
    Ref<FLLibraryBookshelfConfiguration> c = adopt(new FLLibraryBookshelfConfiguration());
    // Held weakly, so a context that owns its configuration forms no retain cycle. The caller has
    // to keep the context alive for as long as it wants values.
    c->_context = Weak<OBObject>(context);
    c->_setupPhone();
    c->_setupPad();
    c->_setupDefault();
    return c;
}

void FLLibraryBookshelfConfiguration::_setupPhone() {
    _setupRegularPhone();
    _setupLargePhone();
    _setupMegaPhone();
}

void FLLibraryBookshelfConfiguration::_setupRegularPhone() {
    // Values added directly to the group hold in both orientations. Only the title offset and
    // outer margin differ by orientation on this phone, so those two sit in the nested groups.
    addWithPredicate_adder(P::phoneSizeClassPredicate().get(), [](A* a) {
        a->addSize_forKey({76, 109}, "coverSize");
        a->addFloat_forKey(20, "minimumInset");
        a->addFloat_forKey(0, "firstRowOffset");
        a->addFloat_forKey(40, "seriesFirstRowOffset");
        a->addFloat_forKey(6, "seriesAuthorOffset");
        a->addFloat_forKey(24, "seriesTitleFontSize");
        a->addFloat_forKey(13, "seriesAuthorFontSize");
        a->addFloat_forKey(29, "verticalRowSpacing");
        // A 320 by 568 window upright takes the margin 21 from this group; turned on its side it
        // takes 27 from the landscape group below.
        a->addWithPredicate_adder(P::portraitPredicate().get(), [](A* p) {
            p->addFloat_forKey(16, "seriesTitleOffset");
            p->addFloat_forKey(21, "outerMargin");
        });
        a->addWithPredicate_adder(P::landscapePredicate().get(), [](A* l) {
            l->addFloat_forKey(3, "seriesTitleOffset");
            l->addFloat_forKey(27, "outerMargin");
        });
        // The four numbers are the folder's base width, base height, cover image offset and cover
        // image gap, in that order.
        flAddSeriesFolderMetrics(a, {82, 92, 7, 0.5});
    });
}

void FLLibraryBookshelfConfiguration::_setupLargePhone() {
    // The split differs from the regular phone's: here the title offset is shared and the minimum
    // inset turns with the device, 25 upright and 40 on its side.
    addWithPredicate_adder(P::largePhoneSizeClassPredicate().get(), [](A* a) {
        a->addSize_forKey({75, 108}, "coverSize");
        a->addFloat_forKey(-4, "firstRowOffset");
        a->addFloat_forKey(44, "seriesFirstRowOffset");
        a->addFloat_forKey(28, "seriesTitleOffset");
        a->addFloat_forKey(11, "seriesAuthorOffset");
        a->addFloat_forKey(30, "seriesTitleFontSize");
        a->addFloat_forKey(15, "seriesAuthorFontSize");
        a->addFloat_forKey(20, "verticalRowSpacing");
        a->addWithPredicate_adder(P::portraitPredicate().get(), [](A* p) {
            p->addFloat_forKey(25, "minimumInset");
            p->addFloat_forKey(32, "outerMargin");
        });
        a->addWithPredicate_adder(P::landscapePredicate().get(), [](A* l) {
            l->addFloat_forKey(40, "minimumInset");
            l->addFloat_forKey(40, "outerMargin");
        });
        flAddSeriesFolderMetrics(a, {91, 108, 8, 0.5});
    });
}

void FLLibraryBookshelfConfiguration::_setupMegaPhone() {
    addWithPredicate_adder(P::megaPhoneSizeClassPredicate().get(), [](A* a) {
        // Thirds of a point are whole pixels on a 3x screen: 262.0 / 3 is 87.33 points, or 262
        // pixels. The decimal point matters, since 262 / 3 would be integer division and give 87.
        // The same goes for -16.0 / 3 and 83.0 / 3 below.
        a->addSize_forKey({262.0 / 3, 126}, "coverSize");
        a->addFloat_forKey(30, "minimumInset");
        a->addFloat_forKey(-16.0 / 3, "firstRowOffset");
        a->addFloat_forKey(38, "seriesFirstRowOffset");
        a->addFloat_forKey(10, "seriesTitleOffset");
        a->addFloat_forKey(11, "seriesAuthorOffset");
        a->addFloat_forKey(30, "seriesTitleFontSize");
        a->addFloat_forKey(15, "seriesAuthorFontSize");
        a->addFloat_forKey(20, "verticalRowSpacing");
        a->addWithPredicate_adder(P::portraitPredicate().get(), [](A* p) { p->addFloat_forKey(36, "outerMargin"); });
        a->addWithPredicate_adder(P::landscapePredicate().get(), [](A* l) { l->addFloat_forKey(83.0 / 3, "outerMargin"); });
        flAddSeriesFolderMetrics(a, {168, 189, 8, 0.66});
    });
}

void FLLibraryBookshelfConfiguration::_setupPad() {
    _setupPadSize();
    _setupMegaPad();
}

void FLLibraryBookshelfConfiguration::_setupPadSize() {
    // Adds a group holding a single key for one exact window size. The key is captured as a bare
    // pointer; the string literals passed below last for the whole program, so it stays valid
    // whenever the adder runs.
    auto sized = [this](GFSize size, const char* key, GFFloat value) {
        addWithPredicate_adder(VXSizeConfigurationPredicate::predicateForSize(size).get(), [key, value](A* a) { a->addFloat_forKey(value, key); });
    };
    // Overrides one value of the class group below. A 438 by 1024 window still takes its 132 by
    // 189 cover from that group, but its margin is 56 instead of the portrait 30.
    sized({438, 1024}, "outerMargin", 56);
    // The class group below has no cover image offset, so the offset for its windows comes from
    // these size entries and the two exact-size groups in _setupMegaPad. A further window size of
    // that class needs an entry of its own.
    sized({507, 768}, "seriesFolderCoverImageOffset", 8);
    sized({694, 768}, "seriesFolderCoverImageOffset", 8);
    sized({438, 1024}, "seriesFolderCoverImageOffset", 15);
    // Width and height are matched as a pair, so the full screen of a 768 by 1024 tablet is listed
    // once for each orientation.
    sized({768, 1024}, "seriesFolderCoverImageOffset", 15);
    sized({1024, 768}, "seriesFolderCoverImageOffset", 15);
    addWithPredicate_adder(P::SlabetSizeClassPredicate().get(), [](A* a) {
        a->addSize_forKey({132, 189}, "coverSize");
        a->addFloat_forKey(25, "minimumInset");
        a->addFloat_forKey(-18, "firstRowOffset");
        a->addFloat_forKey(60, "seriesFirstRowOffset");
        a->addFloat_forKey(18, "seriesTitleOffset");
        a->addFloat_forKey(8, "seriesAuthorOffset");
        a->addFloat_forKey(48, "seriesTitleFontSize");
        a->addFloat_forKey(20, "seriesAuthorFontSize");
        a->addFloat_forKey(49, "verticalRowSpacing");
        a->addWithPredicate_adder(P::portraitPredicate().get(), [](A* p) { p->addFloat_forKey(30, "outerMargin"); });
        a->addWithPredicate_adder(P::landscapePredicate().get(), [](A* l) { l->addFloat_forKey(56, "outerMargin"); });
        // The base size is added key by key, not through flAddSeriesFolderMetrics, because that
        // helper also takes an offset and a fixed gap. Here the offset depends on the window size
        // and the gap on the screen scale.
        a->addFloat_forKey(168, "seriesFolderBaseWidth");
        a->addFloat_forKey(189, "seriesFolderBaseHeight");
        // The gap comes out as 0.5 at scale 2 and 1 at scale 1, which is one pixel either way.
        flAddCoverImageGapByScale(a);
    });
}

void FLLibraryBookshelfConfiguration::_setupMegaPad() {
    // These two groups carry only the offset. A 678 by 1024 or 981 by 1024 window takes its cover
    // and margins from the class group in _setupPadSize and its offset of 8 from here. They are
    // added after that class group, while the size entries that also beat it are added before it,
    // so precedence doesn't rest on the order of the calls.
    addWithPredicate_adder(P::megaPadPortraitOneHalfExactSizePredicate().get(),
                           [](A* a) { a->addFloat_forKey(8, "seriesFolderCoverImageOffset"); });
    addWithPredicate_adder(P::megaPadPortraitTwoThirdsExactSizePredicate().get(),
                           [](A* a) { a->addFloat_forKey(8, "seriesFolderCoverImageOffset"); });
    addWithPredicate_adder(P::megaPadSizeClassPredicate().get(), [](A* a) {
        a->addSize_forKey({141, 202}, "coverSize");
        a->addFloat_forKey(58, "minimumInset");
        a->addFloat_forKey(-45, "firstRowOffset");
        a->addFloat_forKey(60, "seriesFirstRowOffset");
        a->addFloat_forKey(60, "seriesTitleOffset");
        a->addFloat_forKey(8, "seriesAuthorOffset");
        a->addFloat_forKey(48, "seriesTitleFontSize");
        a->addFloat_forKey(20, "seriesAuthorFontSize");
        a->addFloat_forKey(57, "verticalRowSpacing");
        a->addWithPredicate_adder(P::portraitPredicate().get(), [](A* p) { p->addFloat_forKey(32, "outerMargin"); });
        a->addWithPredicate_adder(P::landscapePredicate().get(), [](A* l) { l->addFloat_forKey(68, "outerMargin"); });
        a->addFloat_forKey(168, "seriesFolderBaseWidth");
        a->addFloat_forKey(189, "seriesFolderBaseHeight");
        // Unlike the group in _setupPadSize, this one sets the offset for the whole class, so a
        // full screen of 1024 by 1366 needs no size entry.
        a->addFloat_forKey(15, "seriesFolderCoverImageOffset");
        flAddCoverImageGapByScale(a);
    });
}

// The strong reference keeps the context alive until the lookup returns. If the context has
// already gone, the lookup is handed null. The key must be one that the setup methods add as a
// float.
GFFloat FLLibraryBookshelfConfiguration::value(std::string_view key) {
    Ref<OBObject> c = _context.lock();
    return floatForKey_context(key, c.get());
}

// The cover is stored as a size, not a float, so it can't go through value().
GFSize FLLibraryBookshelfConfiguration::coverSize() {
    Ref<OBObject> c = _context.lock();
    return sizeForKey_context("coverSize", c.get());
}
// These getters keep no copy of a result. Each call runs the lookup again, so callers should ask
// afresh after a rotation or resize instead of holding on to an old number.
GFFloat FLLibraryBookshelfConfiguration::verticalRowSpacing() { return value("verticalRowSpacing"); }
GFFloat FLLibraryBookshelfConfiguration::outerMargin() { return value("outerMargin"); }
GFFloat FLLibraryBookshelfConfiguration::minimumInset() { return value("minimumInset"); }
GFFloat FLLibraryBookshelfConfiguration::firstRowOffset() { return value("firstRowOffset"); }
GFFloat FLLibraryBookshelfConfiguration::seriesFirstRowOffset() { return value("seriesFirstRowOffset"); }
GFFloat FLLibraryBookshelfConfiguration::seriesTitleOffset() { return value("seriesTitleOffset"); }
GFFloat FLLibraryBookshelfConfiguration::seriesAuthorOffset() { return value("seriesAuthorOffset"); }
GFFloat FLLibraryBookshelfConfiguration::_seriesTitleFontSize() { return value("seriesTitleFontSize"); }
GFFloat FLLibraryBookshelfConfiguration::_seriesAuthorFontSize() { return value("seriesAuthorFontSize"); }
// These four override FLSeriesFolderLayerConfiguring, so code that knows only that interface can
// read the folder metrics.
GFFloat FLLibraryBookshelfConfiguration::seriesFolderBaseWidth() { return value("seriesFolderBaseWidth"); }
GFFloat FLLibraryBookshelfConfiguration::seriesFolderBaseHeight() { return value("seriesFolderBaseHeight"); }
GFFloat FLLibraryBookshelfConfiguration::seriesFolderCoverImageOffset() { return value("seriesFolderCoverImageOffset"); }
GFFloat FLLibraryBookshelfConfiguration::seriesFolderCoverImageGap() { return value("seriesFolderCoverImageGap"); }

// The family name is read from the system font, so no font name is fixed here. Appending " Light",
// with its leading space, gives the name to look up, and a null result falls back to the regular
// font already made at the same size. On a 375 by 667 phone both would be 30 points.
Ref<UXFont> FLLibraryBookshelfConfiguration::seriesTitleFont() {
    const GFFloat size = _seriesTitleFontSize();
    Ref<UXFont> regular = UXFont::systemFontOfSize(size);
    Ref<UXFont> light = UXFont::fontWithName_size(regular->familyName() + " Light", size);
    return light ? light : regular;
}

Ref<UXFont> FLLibraryBookshelfConfiguration::seriesAuthorFont() { return UXFont::systemFontOfSize(_seriesAuthorFontSize()); }

void FLLibraryBookshelfConfiguration::obRegister(OBRegistry& r) {
    using C = FLLibraryBookshelfConfiguration;
    // Runs ahead of the class definition, which names a protocol in its adopts call. The quoted
    // names are what the runtime sees: renaming a C++ method leaves them unchanged, and a new
    // getter has to be added to the list to be reachable by name.
    flRegisterSeriesFolderProtocols(r);
    r.def<C, VXConfiguration>("FLLibraryBookshelfConfiguration")
        .factory({})
        .adopts("FLSeriesFolderLayerConfiguring")
        .ivar("context", &C::_context)
        .classMethod("initWithContext:", &C::initWithContext)
        .exposed("coverSize", &C::coverSize)
        .exposed("verticalRowSpacing", &C::verticalRowSpacing)
        .exposed("outerMargin", &C::outerMargin)
        .exposed("minimumInset", &C::minimumInset)
        .exposed("firstRowOffset", &C::firstRowOffset)
        .exposed("seriesFirstRowOffset", &C::seriesFirstRowOffset)
        .exposed("seriesTitleOffset", &C::seriesTitleOffset)
        .exposed("seriesAuthorOffset", &C::seriesAuthorOffset)
        .exposed("_seriesTitleFontSize", &C::_seriesTitleFontSize)
        .exposed("_seriesAuthorFontSize", &C::_seriesAuthorFontSize)
        .exposed("seriesTitleFont", &C::seriesTitleFont)
        .exposed("seriesAuthorFont", &C::seriesAuthorFont)
        .exposed("seriesFolderBaseWidth", &C::seriesFolderBaseWidth)
        .exposed("seriesFolderBaseHeight", &C::seriesFolderBaseHeight)
        .exposed("seriesFolderCoverImageOffset", &C::seriesFolderCoverImageOffset)
        .exposed("seriesFolderCoverImageGap", &C::seriesFolderCoverImageGap)
        .exposed("context", &C::context);
}
