#pragma once
// The now-playing screen's layout metrics and two layout switches, chosen for
// the size of its context's frame environment among 22 blocks: four phone
// sizes in portrait and landscape, the tablet in both orientations and five
// split widths, the big tablet in both orientations and five exact split
// sizes. Each key resolves by itself: a block that leaves a key out yields it
// to the best other block that holds the frame. Main thread only.

#include "app/mediacore/configuration/VXConfiguration.h"

#include <string_view>
#include <type_traits>

class VXConfigurationPredicate;

// Every key, in declaration order: X(name, isBool).
#define DX_AUDIOBOOK_NOW_PLAYING_KEYS(X)                                                                           \
    X(bookTitleFontSize, false) X(bottomToolbarBottomPadding, false) X(bottomToolbarFontSize, false)              \
    X(bottomToolbarLeftPadding, false) X(bottomToolbarRightPadding, false) X(chapterTitleFontSize, false)         \
    X(coverImageOverlayFontSize, false) X(coverWidth, false) X(coverHeight, false) X(coverTopPadding, false)       \
    X(coverLeftPadding, false) X(fineScrubbingVerticalRange, false) X(innerShadowWidth, false)                    \
    X(innerShadowHeight, false) X(markerTouchDimension, false) X(markerRadius, false)                             \
    X(mergeBookTitleAndAuthor, true) X(playTimeHorizontalPadding, false) X(playTimesBaselineTopPadding, false)    \
    X(playTimesFontSize, false) X(sleepButtonCenteringPriority, false) X(skipFontSize, false)                     \
    X(scrubberTrackHorizontalInset, false) X(scrubberTrackWidth, false) X(scrubberTrackHeight, false)             \
    X(scrubberThumbWidth, false) X(scrubberThumbHeight, false) X(titlesContainerHeight, false)                    \
    X(titlesContainerLeftPadding, false) X(titlesContainerRightPadding, false) X(titlesContainerTopPadding, false) \
    X(topToolbarLeftPadding, false) X(topToolbarOverlaysCover, true) X(topToolbarRightPadding, false)             \
    X(topToolbarTopPadding, false) X(transportLeftPadding, false) X(transportRightPadding, false)                 \
    X(transportSubInnerPadding, false) X(transportSubTopPadding, false) X(transportTopPadding, false)             \
    X(transportBottomPadding, false) X(volumeHorizontalInset, false)

class DXAudiobookNowPlayingConfiguration : public VXConfiguration {
public:
    enum class Key {
#define DX_KEY_ENUM(name, isBool) name,
        DX_AUDIOBOOK_NOW_PLAYING_KEYS(DX_KEY_ENUM)
#undef DX_KEY_ENUM
            count
    };
    static constexpr size_t KeyCount = size_t(Key::count);
    static std::string_view keyName(Key key);
    static bool isBoolKey(Key key);

    // "initWithContext:": the context owns the configuration, which only refers to it.
    static Ref<DXAudiobookNowPlayingConfiguration> makeWithContext(OBObject* context);

    Ref<OBObject> context() const { return _context.lock(); }
    double sliderWidth() const noexcept { return _sliderWidth; }
    // The key's value for the context's frame now (0 or false when no block holds it).
    double valueForKey(Key key);

#define DX_KEY_GETTER(name, isBool) \
    std::conditional_t<isBool, bool, double> name() { return std::conditional_t<isBool, bool, double>(valueForKey(Key::name)); }
    DX_AUDIOBOOK_NOW_PLAYING_KEYS(DX_KEY_GETTER)
#undef DX_KEY_GETTER

    // The size boxes of the phone and tablet blocks.
    static Ref<VXConfigurationPredicate> phonePortraitSizePredicate();
    static Ref<VXConfigurationPredicate> phoneLandscapeSizePredicate();
    static Ref<VXConfigurationPredicate> tallPhonePortraitSizePredicate();
    static Ref<VXConfigurationPredicate> tallPhoneLandscapeSizePredicate();
    static Ref<VXConfigurationPredicate> largePhonePortraitSizePredicate();
    static Ref<VXConfigurationPredicate> largePhoneLandscapeSizePredicate();
    static Ref<VXConfigurationPredicate> megaPhonePortraitSizePredicate();
    static Ref<VXConfigurationPredicate> megaPhoneLandscapeSizePredicate();
    static Ref<VXConfigurationPredicate> SlabetSizePortraitPredicate();
    static Ref<VXConfigurationPredicate> SlabetSizeLandscapePredicate();
    static Ref<VXConfigurationPredicate> SlabetOneThirdSizePredicate();
    static Ref<VXConfigurationPredicate> SlabetOneHalfSizePredicate();
    static Ref<VXConfigurationPredicate> SlabetTwoThirdsSizePredicate();
    static Ref<VXConfigurationPredicate> SlabetPortraitTwoFifthsSizePredicate();
    static Ref<VXConfigurationPredicate> SlabetPortraitThreeFifthsSizePredicate();

    static void obRegister(OBRegistry&);

private:
    explicit DXAudiobookNowPlayingConfiguration(OBObject* context) : _context(context) {}
    void setupCover();
    Weak<OBObject> _context;
    double _sliderWidth = 0;
};
