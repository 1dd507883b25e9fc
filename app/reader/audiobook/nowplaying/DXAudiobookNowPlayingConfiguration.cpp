/*
 * Supplies the now-playing screen's layout numbers for each frame size. The helpers build a Block
 * of values from a frame and a cover size, starting from common() and the fonts and then adding or
 * replacing keys. setupCover pairs each Block with a predicate and registers it with the base
 * configuration, and valueForKey later asks the base for a key in the current context. A key
 * absent from a Block is not registered there, so leaving one out differs from setting it to 0.
 */
#include "DXAudiobookNowPlayingConfiguration.h"

#include "app/mediacore/configuration/VXConfigurationAdder.h"
#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "app/mediacore/configuration/VXSizeConfigurationPredicate.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <array>
#include <optional>

OB_REGISTERS(DXAudiobookNowPlayingConfiguration);

namespace {

using Key = DXAudiobookNowPlayingConfiguration::Key;

// This table and kBoolKeys expand from one macro list, so a position means the same key in both.
// They are indexed by the Key's number, so the enum has to keep the list's order.
constexpr std::string_view kKeyNames[] = {
#define DX_KEY_NAME(name, isBool) #name,
    DX_AUDIOBOOK_NOW_PLAYING_KEYS(DX_KEY_NAME)
#undef DX_KEY_NAME
};
constexpr bool kBoolKeys[] = {
#define DX_KEY_BOOL(name, isBool) isBool,
    DX_AUDIOBOOK_NOW_PLAYING_KEYS(DX_KEY_BOOL)
#undef DX_KEY_BOOL
};

// One block's values; a key left out yields to the best other block holding the frame.
struct Block {
    // Empty means left out, while 0 is a real value that gets registered.
    std::array<std::optional<double>, DXAudiobookNowPlayingConfiguration::KeyCount> v;
    std::optional<double>& operator[](Key k) { return v[size_t(k)]; }
    Block& set(Key k, double value) {
        (*this)[k] = value;
        return *this;
    }
    // Undoes an earlier set, so it has to come after the helper that filled the key.
    Block& leaveOut(Key k) {
        (*this)[k].reset();
        return *this;
    }
};

// The values every layout shares, and the fonts of the three screen kinds.
Block common() {
    // Starting values only: a later set on the same key replaces them. The big tablet turns the
    // baseline padding of 24 into 37, and the landscape tablet turns the sleep button's priority
    // of 750 into 48.
    Block b;
    b.set(Key::fineScrubbingVerticalRange, 220).set(Key::markerTouchDimension, 22).set(Key::markerRadius, 2);
    b.set(Key::mergeBookTitleAndAuthor, 1).set(Key::sleepButtonCenteringPriority, 750);
    b.set(Key::scrubberTrackWidth, 4).set(Key::scrubberTrackHeight, 4).set(Key::scrubberThumbWidth, 2);
    b.set(Key::scrubberThumbHeight, 28).set(Key::playTimesBaselineTopPadding, 24);
    return b;
}

// withFonts uses the enumerator's number as the row of its font table, so a new kind needs a row
// at the same place. MegaPad is 2 and gets the third row, with a book title of 22 and a chapter
// title of 29.
enum class Kind { Phone, WideSlabet, MegaPad };

Block withFonts(Block b, Kind kind) {
    struct Fonts {
        double book, chapter, times, skip, toolbar, overlay;
    };
    static constexpr Fonts fonts[] = {{12, 17, 11, 11, 20, 18}, {17, 21, 11, 11, 20, 36}, {22, 29, 17, 16, 17, 36}};
    const Fonts& f = fonts[int(kind)];
    b.set(Key::bookTitleFontSize, f.book).set(Key::chapterTitleFontSize, f.chapter).set(Key::playTimesFontSize, f.times);
    b.set(Key::skipFontSize, f.skip).set(Key::bottomToolbarFontSize, f.toolbar).set(Key::coverImageOverlayFontSize, f.overlay);
    return b;
}

// Cover across the top, as wide as the frame (phone portrait, narrow tablet splits).
Block coverAcrossTop(double width, double height, double coverHeight, double shadow = 0.5) {
    // The narrow tablet splits come through here too, so they get the phone fonts.
    Block b = withFonts(common(), Kind::Phone);
    b.set(Key::coverWidth, width).set(Key::coverHeight, coverHeight).set(Key::coverTopPadding, 0).set(Key::coverLeftPadding, 0);
    b.set(Key::innerShadowWidth, width).set(Key::innerShadowHeight, shadow);
    b.set(Key::bottomToolbarBottomPadding, 0).set(Key::bottomToolbarLeftPadding, 2).set(Key::bottomToolbarRightPadding, 2);
    b.set(Key::playTimeHorizontalPadding, 12).set(Key::scrubberTrackHorizontalInset, 4);
    b.set(Key::titlesContainerHeight, 40).set(Key::titlesContainerLeftPadding, 15).set(Key::titlesContainerRightPadding, 15);
    // Both this and the transport's top follow the cover's height: a cover of 235 gives 220 here
    // and 235 there.
    b.set(Key::titlesContainerTopPadding, coverHeight - 15);
    b.set(Key::topToolbarLeftPadding, 2).set(Key::topToolbarOverlaysCover, 1).set(Key::topToolbarRightPadding, 2);
    b.set(Key::topToolbarTopPadding, 0).set(Key::transportLeftPadding, 0).set(Key::transportRightPadding, 0);
    b.set(Key::transportSubInnerPadding, 30).set(Key::transportSubTopPadding, 73);
    b.set(Key::transportTopPadding, coverHeight);
    // The transport area keeps its height (225 points); what is left goes under it.
    b.set(Key::transportBottomPadding, std::max(0.0, height - coverHeight - 225));
    b.set(Key::volumeHorizontalInset, 24);
    return b;
}

// Cover at the left, the titles, transport and bottom toolbar to its right (phone landscape).
Block coverAtLeft(double width, double height, double coverWidth, double shadow = 0.5) {
    Block b = withFonts(common(), Kind::Phone);
    b.set(Key::coverWidth, coverWidth).set(Key::coverHeight, height).set(Key::coverTopPadding, 0).set(Key::coverLeftPadding, 0);
    b.set(Key::innerShadowWidth, shadow).set(Key::innerShadowHeight, coverWidth);
    b.set(Key::bottomToolbarBottomPadding, 12).set(Key::bottomToolbarRightPadding, 10);
    // What stands right of the cover adds the cover's width to its own margin: with a cover of 235
    // the toolbar starts at 245, the titles and the transport at 253.
    b.set(Key::bottomToolbarLeftPadding, coverWidth + 10);
    b.set(Key::playTimeHorizontalPadding, 0).set(Key::scrubberTrackHorizontalInset, 2);
    b.set(Key::titlesContainerHeight, 40).set(Key::titlesContainerRightPadding, 18).set(Key::titlesContainerTopPadding, 0);
    b.set(Key::titlesContainerLeftPadding, coverWidth + 18);
    b.set(Key::topToolbarLeftPadding, 9).set(Key::topToolbarOverlaysCover, 1);
    // Holds the top toolbar over the cover: for a width of 480 and a cover of 235 the padding is
    // 254, so the toolbar ends at 226, 9 short of the cover's edge.
    b.set(Key::topToolbarRightPadding, width - coverWidth + 9).set(Key::topToolbarTopPadding, 4);
    b.set(Key::transportLeftPadding, coverWidth + 18).set(Key::transportRightPadding, 18);
    b.set(Key::transportSubInnerPadding, 30).set(Key::transportSubTopPadding, 4).set(Key::transportTopPadding, 113);
    // Gives 50 for a height of 320 and 105 for 375, and never less than 0.
    b.set(Key::transportBottomPadding, std::max(0.0, height - 270));
    b.set(Key::volumeHorizontalInset, 24);
    // withFonts has just set this to 18; the side-cover layouts take it out again and so supply no
    // value of their own.
    b.leaveOut(Key::coverImageOverlayFontSize);
    return b;
}

// A centred square cover under toolbars of their own (wide tablet, big tablet).
Block centredCover(Kind kind, double width, double height, double cover, double coverTop) {
    Block b = withFonts(common(), kind);
    // Half of the width the cover leaves free, used for the cover and for both sides of the
    // transport, so the controls are as wide as the cover: (768 - 432) / 2 = 168.
    const double margin = (width - cover) / 2;
    const bool mega = kind == Kind::MegaPad;
    b.set(Key::coverWidth, cover).set(Key::coverHeight, cover).set(Key::coverTopPadding, coverTop);
    b.set(Key::coverLeftPadding, margin).set(Key::transportLeftPadding, margin).set(Key::transportRightPadding, margin);
    b.set(Key::innerShadowWidth, cover).set(Key::innerShadowHeight, 0);
    b.set(Key::transportTopPadding, coverTop + cover);
    b.set(Key::bottomToolbarBottomPadding, mega ? 25 : 19);
    b.set(Key::bottomToolbarLeftPadding, mega ? 28 : 27).set(Key::bottomToolbarRightPadding, mega ? 28 : 27);
    b.set(Key::playTimeHorizontalPadding, 0).set(Key::scrubberTrackHorizontalInset, 2);
    b.set(Key::playTimesBaselineTopPadding, mega ? 37 : 24);
    b.set(Key::titlesContainerHeight, mega ? 63 : 52).set(Key::titlesContainerLeftPadding, 20);
    b.set(Key::titlesContainerRightPadding, 20).set(Key::titlesContainerTopPadding, mega ? 25 : 17);
    b.set(Key::topToolbarLeftPadding, mega ? 24 : 14).set(Key::topToolbarRightPadding, mega ? 24 : 14);
    b.set(Key::topToolbarOverlaysCover, 0).set(Key::topToolbarTopPadding, 11.5);
    b.set(Key::transportSubInnerPadding, mega ? 79 : 30).set(Key::transportSubTopPadding, 4);
    // The transport area keeps its height (178 points on the tablet, 222 on the big one); the rest goes under it.
    b.set(Key::transportBottomPadding, std::max(0.0, height - coverTop - cover - (mega ? 222.0 : 178.0)));
    b.set(Key::volumeHorizontalInset, 0);
    return b;
}

// The size alone makes the predicate; the identifier is attached as a debug label.
Ref<VXConfigurationPredicate> sizeBox(double width, double height, const char* identifier) {
    Ref<VXSizeConfigurationPredicate> p = VXSizeConfigurationPredicate::predicateForSize({width, height});
    p->setDebugIdentifier(identifier);
    return p;
}

// Registers the keys that hold a value, each as a bool or a float by kBoolKeys. valueForKey
// chooses its lookup by the same table, so a key is read as the kind it was written.
void add(VXConfigurationAdder* adder, Block block) {
    for (size_t i = 0; i < DXAudiobookNowPlayingConfiguration::KeyCount; ++i) {
        if (!block.v[i]) continue;
        if (kBoolKeys[i]) adder->addBool_forKey(*block.v[i] != 0, kKeyNames[i]);
        else adder->addFloat_forKey(*block.v[i], kKeyNames[i]);
    }
}

}  // namespace

// The key indexes the table with no range check, here and in isBoolKey, so it must be below
// KeyCount.
std::string_view DXAudiobookNowPlayingConfiguration::keyName(Key key) { return kKeyNames[size_t(key)]; }
bool DXAudiobookNowPlayingConfiguration::isBoolKey(Key key) { return kBoolKeys[size_t(key)]; }

// Width comes first, so the landscape predicates swap the portrait numbers. setupCover repeats
// each pair when it builds the Block; change both together, or the paddings are worked out for
// another frame than the one matched.
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::phonePortraitSizePredicate() {
    return sizeBox(320, 480, "Small Palmet Portrait Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::phoneLandscapeSizePredicate() {
    return sizeBox(480, 320, "Small Palmet Landscape Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::tallPhonePortraitSizePredicate() {
    return sizeBox(320, 568, "Tall Palmet Portrait Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::tallPhoneLandscapeSizePredicate() {
    return sizeBox(568, 320, "Tall Palmet Landscape Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::largePhonePortraitSizePredicate() {
    return sizeBox(375, 667, "Large Palmet Portrait Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::largePhoneLandscapeSizePredicate() {
    return sizeBox(667, 375, "Large Palmet Landscape Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::megaPhonePortraitSizePredicate() {
    return sizeBox(414, 736, "Mega Palmet Portrait Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::megaPhoneLandscapeSizePredicate() {
    return sizeBox(736, 414, "Mega Palmet Landscape Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::SlabetSizePortraitPredicate() {
    return sizeBox(768, 1024, "Slabet Portrait Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::SlabetSizeLandscapePredicate() {
    return sizeBox(1024, 768, "Slabet Landscape Size");
}
// The landscape tablet's splits keep its height of 768 and differ in width. The fraction in the
// label is only near: 320 of 1024 is a little under a third.
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::SlabetOneThirdSizePredicate() {
    return sizeBox(320, 768, "Slabet \u2153 Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::SlabetOneHalfSizePredicate() {
    return sizeBox(507, 768, "Slabet \u00bd Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::SlabetTwoThirdsSizePredicate() {
    return sizeBox(694, 768, "Slabet \u2154 Size");
}
// The portrait splits keep the height of 1024, so this one differs from the one-third split, also
// 320 wide, by height alone.
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::SlabetPortraitTwoFifthsSizePredicate() {
    return sizeBox(320, 1024, "Slabet \u2156 Size");
}
Ref<VXConfigurationPredicate> DXAudiobookNowPlayingConfiguration::SlabetPortraitThreeFifthsSizePredicate() {
    return sizeBox(438, 1024, "Slabet \u2157 Size");
}

// A new object has no blocks until setupCover has run, so objects are made here rather than by the
// bare constructor.
Ref<DXAudiobookNowPlayingConfiguration> DXAudiobookNowPlayingConfiguration::makeWithContext(OBObject* context) {
    Ref<DXAudiobookNowPlayingConfiguration> c = adopt(new DXAudiobookNowPlayingConfiguration(context));
    c->setupCover();
    return c;
}

void DXAudiobookNowPlayingConfiguration::setupCover() {
    using P = DXAudiobookNowPlayingConfiguration;
    // The adder function captures the Block by value: the argument is gone once this call returns,
    // so a reference would tie the function to that moment.
    auto block = [this](const Ref<VXConfigurationPredicate>& predicate, Block values) {
        addWithPredicate_adder(predicate.get(), [values](VXConfigurationAdder* adder) { add(adder, values); });
    };
    // Nests the orientation inside the big tablet's size class, so the values are registered under
    // both conditions and not for that orientation on other devices. The orientation's reference
    // is captured too, which keeps it alive for the inner call.
    auto megaPad = [this](const Ref<VXConfigurationPredicate>& orientation, Block values) {
        addWithPredicate_adder(VXConfigurationPredicate::megaPadSizeClassPredicate().get(), [orientation, values](VXConfigurationAdder* outer) {
            outer->addWithPredicate_adder(orientation.get(), [values](VXConfigurationAdder* adder) { add(adder, values); });
        });
    };
    const auto scrubberSizes = {Key::scrubberTrackWidth, Key::scrubberTrackHeight, Key::scrubberThumbWidth, Key::scrubberThumbHeight};
    // Takes back the four scrubber sizes that common() set. The small, tall and large landscape
    // phones use it; the mega landscape phone keeps them.
    auto withoutScrubberSizes = [&](Block b) {
        for (Key k : scrubberSizes) b.leaveOut(k);
        return b;
    };
    // The phones.
    block(P::phonePortraitSizePredicate(), coverAcrossTop(320, 480, 235));
    block(P::phoneLandscapeSizePredicate(), withoutScrubberSizes(coverAtLeft(480, 320, 235)));
    block(P::tallPhonePortraitSizePredicate(), coverAcrossTop(320, 568, 320));
    // The chained calls change what coverAtLeft worked out: its right padding of 568 - 320 + 9 =
    // 257 becomes 252, and the left padding and the overlay flag are dropped.
    block(P::tallPhoneLandscapeSizePredicate(), withoutScrubberSizes(coverAtLeft(568, 320, 320))
                                                    .set(Key::topToolbarRightPadding, 252)
                                                    .leaveOut(Key::topToolbarLeftPadding)
                                                    .leaveOut(Key::topToolbarOverlaysCover));
    block(P::largePhonePortraitSizePredicate(), coverAcrossTop(375, 667, 375));
    block(P::largePhoneLandscapeSizePredicate(), withoutScrubberSizes(coverAtLeft(667, 375, 375)));
    // Written 2.0 / 3 because integer division would make the shadow 0. This block also drops the
    // merge flag that common() sets to 1.
    block(P::megaPhonePortraitSizePredicate(), coverAcrossTop(414, 736, 414, 2.0 / 3).leaveOut(Key::mergeBookTitleAndAuthor));
    block(P::megaPhoneLandscapeSizePredicate(), coverAtLeft(736, 414, 414, 1.0 / 3));
    // The tablet, whole and split.
    block(P::SlabetSizePortraitPredicate(), centredCover(Kind::WideSlabet, 768, 1024, 432, 232));
    // The wide frame puts the cover at a margin of (1024 - 360) / 2 = 332 and leaves 768 - 120 -
    // 360 - 178 = 110 under the transport.
    block(P::SlabetSizeLandscapePredicate(),
          centredCover(Kind::WideSlabet, 1024, 768, 360, 120).set(Key::sleepButtonCenteringPriority, 48));
    block(P::SlabetOneThirdSizePredicate(), coverAcrossTop(320, 768, 320));
    // The widest frame that still gets the cover across the top: 768 - 507 - 225 leaves 36 under
    // the transport. The two-thirds split below changes to the centred cover.
    block(P::SlabetOneHalfSizePredicate(), coverAcrossTop(507, 768, 507));
    block(P::SlabetTwoThirdsSizePredicate(), centredCover(Kind::WideSlabet, 694, 768, 360, 120));
    block(P::SlabetPortraitTwoFifthsSizePredicate(), coverAcrossTop(320, 1024, 320));
    block(P::SlabetPortraitThreeFifthsSizePredicate(), coverAcrossTop(438, 1024, 438));
    // The big tablet: its orientations, then its exact split sizes.
    megaPad(VXConfigurationPredicate::portraitPredicate(), centredCover(Kind::MegaPad, 1024, 1366, 725, 241));
    megaPad(VXConfigurationPredicate::landscapePredicate(), centredCover(Kind::MegaPad, 1366, 1024, 560, 150));
    // These predicates stand alone, without the size class around them. The cover's top goes with
    // the height, 185 for 1024 and 241 for 1366, and the narrowest frame, 375 with a cover of 343,
    // still has margins of 16.
    block(VXConfigurationPredicate::megaPadPortraitOneThirdExactSizePredicate(), centredCover(Kind::MegaPad, 375, 1024, 343, 185));
    block(VXConfigurationPredicate::megaPadPortraitOneHalfExactSizePredicate(), centredCover(Kind::MegaPad, 678, 1024, 500, 185));
    block(VXConfigurationPredicate::megaPadPortraitTwoThirdsExactSizePredicate(), centredCover(Kind::MegaPad, 981, 1024, 560, 185));
    block(VXConfigurationPredicate::megaPadPortraitTwoFifthsExactSizePredicate(), centredCover(Kind::MegaPad, 375, 1366, 343, 241));
    block(VXConfigurationPredicate::megaPadPortraitThreeFifthsExactSizePredicate(), centredCover(Kind::MegaPad, 639, 1366, 591, 241));
}

// The context is held weakly; once it is gone the lookup gets null. Bool keys come back as 1 or 0,
// so a caller can read any key as a number.
double DXAudiobookNowPlayingConfiguration::valueForKey(Key key) {
    Ref<OBObject> context = _context.lock();
    if (isBoolKey(key)) return boolForKey_context(keyName(key), context.get()) ? 1 : 0;
    return floatForKey_context(keyName(key), context.get());
}

void DXAudiobookNowPlayingConfiguration::obRegister(OBRegistry& r) {
    auto def = r.def<DXAudiobookNowPlayingConfiguration, VXConfiguration>("DXAudiobookNowPlayingConfiguration");
    def.factory(nullptr).exposed("context", &DXAudiobookNowPlayingConfiguration::context);
    def.exposed("sliderWidth", &DXAudiobookNowPlayingConfiguration::sliderWidth);
// Exposes one getter for each key in the macro list, under the key's own name, so a key added to
// the list is exposed without a line here.
#define DX_KEY_EXPOSED(name, isBool) def.exposed(#name, &DXAudiobookNowPlayingConfiguration::name);
    DX_AUDIOBOOK_NOW_PLAYING_KEYS(DX_KEY_EXPOSED)
#undef DX_KEY_EXPOSED
}
