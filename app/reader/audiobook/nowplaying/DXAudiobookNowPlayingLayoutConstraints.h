/*
 * One list of constraints is expanded twice, into an enum and into a table of rows, so a
 * constraint added to the list gets its index and its row together. The layout code walks the
 * table, reads each row's key from the configuration, adds the offset and stores the sum under the
 * constraint's index. The slider width stands outside the list: it has an index but no row, so it
 * must be filled in apart from the loop.
 */
#pragma once
// The now-playing screen's layout constraints and the configuration key whose
// value each constant takes. The toolkit has no constraint solver: these are
// the constants the screen's layout pass places its views by.

#include "app/reader/audiobook/nowplaying/DXAudiobookNowPlayingConfiguration.h"

#include <array>
#include <string_view>

// X(constraint, key, offset): the constant is the key's value plus the offset.
#define DX_NOW_PLAYING_CONSTRAINTS(X)                                                                      \
    X(bottomToolbarBottomConstraint, bottomToolbarBottomPadding, 0)                                        \
    X(bottomToolbarLeftConstraint, bottomToolbarLeftPadding, 0)                                            \
    X(bottomToolbarRightConstraint, bottomToolbarRightPadding, 0)                                          \
    X(coverWidthConstraint, coverWidth, 0) X(coverHeightConstraint, coverHeight, 0)                       \
    X(coverTopConstraint, coverTopPadding, 0) X(coverLeftConstraint, coverLeftPadding, 0)                 \
    X(innerShadowHeightConstraint, innerShadowHeight, 0) X(innerShadowWidthConstraint, innerShadowWidth, 0) \
    X(markerTrackLeftConstraint, scrubberTrackHorizontalInset, 0)                                          \
    X(markerTrackRightConstraint, scrubberTrackHorizontalInset, 0)                                         \
    X(playedLeftConstraint, playTimeHorizontalPadding, 0)                                                  \
    X(playedBaselineTopPadding, playTimesBaselineTopPadding, 0)                                            \
    X(titlesHeightConstraint, titlesContainerHeight, 0)                                                    \
    X(titlesLeftConstraint, titlesContainerLeftPadding, 0)                                                 \
    X(titlesRightConstraint, titlesContainerRightPadding, 0)                                               \
    X(titlesTopConstraint, titlesContainerTopPadding, 0)                                                   \
    X(toPlayBaselineTopPadding, playTimesBaselineTopPadding, 0)                                            \
    X(toPlayRightConstraint, playTimeHorizontalPadding, 0)                                                 \
    X(topToolbarLeftConstraint, topToolbarLeftPadding, 0)                                                  \
    X(topToolbarRightConstraint, topToolbarRightPadding, 0)                                                \
    X(topToolbarTopLayoutGuideVerticalSpaceConstraint, topToolbarTopPadding, 0)                            \
    X(transportBottomConstraint, transportBottomPadding, 0)                                                \
    X(transportLeftConstraint, transportLeftPadding, 0)                                                    \
    X(transportRightConstraint, transportRightPadding, 0)                                                  \
    X(transportSubInnerLeftConstraint, transportSubInnerPadding, 0)                                        \
    X(transportSubInnerRightConstraint, transportSubInnerPadding, 0)                                       \
    X(transportSubTopConstraint, transportSubTopPadding, 0)                                                \
    X(transportTopConstraint, transportTopPadding, 0)                                                      \
    X(volumeLeftInsetConstraint, volumeHorizontalInset, 0)                                                 \
    X(volumeRightInsetConstraint, volumeHorizontalInset, -5)

// The enumerators count up from 0 and serve as array indexes, so none may be given a value of its
// own.
enum class DXNowPlayingConstraint {
#define DX_CONSTRAINT_ENUM(name, key, offset) name,
    DX_NOW_PLAYING_CONSTRAINTS(DX_CONSTRAINT_ENUM)
#undef DX_CONSTRAINT_ENUM
        sliderWidthConstraint,  // the configuration's slider width, not one of its keyed values
    // Must stay last, as it sizes the array of constants: 31 listed constraints and the slider
    // width make 32.
    count
};

// Several rows may share a key, as the left and right marker track constraints do, so a key does
// not identify a row; the constraint does.
struct DXNowPlayingConstraintRow {
    DXNowPlayingConstraint constraint;
    std::string_view name;
    DXAudiobookNowPlayingConfiguration::Key key;
    double offset;
};

// With the 375x667 phone's volumeHorizontalInset of 24, the left volume row gives 24 + 0 = 24 and
// the right one 24 - 5 = 19. Row order has no effect on the result, because each row carries its
// own index. The name is the enumerator's spelling made into a string, so renaming a constraint in
// the list changes both.
inline constexpr DXNowPlayingConstraintRow DXNowPlayingConstraintTable[] = {
#define DX_CONSTRAINT_ROW(name, key, offset) \
    {DXNowPlayingConstraint::name, #name, DXAudiobookNowPlayingConfiguration::Key::key, offset},
    DX_NOW_PLAYING_CONSTRAINTS(DX_CONSTRAINT_ROW)
#undef DX_CONSTRAINT_ROW
};

using DXNowPlayingConstraintConstants = std::array<double, size_t(DXNowPlayingConstraint::count)>;
