// The now-playing screen: its controls named, the play button and the time
// labels kept current, a chapter change while scrubbing announced, and the
// escape gesture closing the screen.
#include "app/accessibility/app/audiobook/DXAXAudiobookSupport.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "app/mediacore/media/VXMediaPlayer.h"
#include "app/reader/audiobook/DXAudiobookPlaybackRateController.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <cmath>

namespace {

// Set at registration, and needed by each replacement here that calls the screen's own method
// first.
OBClass* category = nullptr;
// The chapter the screen's labels were last given, per screen (not retained).
const char kShownChapterKey = 0;

const OBClass* viewClass() { return obClassOf<UXView>(); }

Ref<OBObject> view(OBObject* self, std::string_view key) { return dxaxViewForKey(self, key, viewClass()); }

void labelView(OBObject* self, std::string_view key, std::string_view textKey) { dxaxSetLabel(view(self, key).get(), dxaxText(textKey)); }

// Builds the label from the title the button shows, so "15" gives "Skip forward 15 seconds". The
// last argument is the message reported when there is no title.
void labelSkipButton(OBObject* self, std::string_view key, std::string_view formatKey, std::string_view missing) {
    Ref<OBObject> button = view(self, key);
    const std::string title = dxaxButtonTitle(button.get());
    // The order of the conditions matters: the error is raised only for an empty title while
    // checks run, and the process aborts only if the handler then says so.
    if (title.empty() && VXAccessibilityShouldPerformValidationChecks() &&
        __VXAccessibilityHandleValidationErrorWithDescription(VXAccessibilityShouldCrashOnValidationErrorAfterLaunch(), missing))
        VXAccessibilityAbort();
    // Reached with an empty title too, which gives "Skip back  seconds" and not a button without a
    // name.
    dxaxSetLabel(button.get(), dxaxFormat(formatKey, title));
}

// Asks the player at the moment of the call and names the action a press would take, so the label
// is only as fresh as the last call. The methods below send this selector after each event that
// may change the state.
void updatePlayButton(OBObject* self, OBSel) {
    Ref<OBObject> player = vxaxValueForKey(self, "_player").object();
    labelView(self, "playPause", vxaxBoolValueForKey(player.get(), "isPlaying") ? "pause.button" : "play.button");
}

void updateTimeLabels(OBObject* self, OBSel) {
    Ref<OBObject> player = vxaxValueForKey(self, "_player").object();
    if (!player) return;
    // Both times are rounded before the subtraction, so the two spoken times add up to the spoken
    // length. With 59.5 of 120.4 seconds they are 60 and 120, leaving 60; subtracting first would
    // leave 60.9, spoken as 61.
    const double elapsed = std::round(vxaxTimeIntervalValueForKey(player.get(), "currentTimeInCurrentChapter"));
    const double duration = std::round(vxaxTimeIntervalValueForKey(player.get(), "currentChapterDuration"));
    // A time not yet known keeps the label's own text ("0:00") rather than silencing it.
    auto speak = [&](std::string_view key, double seconds) {
        if (const std::string words = dxaxSpokenWholeSeconds(seconds); !words.empty()) dxaxSetLabel(view(self, key).get(), words);
    };
    speak("played", elapsed);
    speak("toPlay", duration - elapsed);
}

// The first control of the top toolbar that shares: its name (the walk stops there).
void labelShareControlBeside(OBObject* self, OBObject* tocButton) {
    // The toolbar has no key of its own here and is found as the view that holds the contents
    // button.
    auto* button = dynamic_cast<UXView*>(tocButton);
    UXView* bar = button ? button->superview() : nullptr;
    if (!bar) return;
    for (const Ref<UXView>& subview : bar->subviews()) {
        auto* control = dynamic_cast<UXControl*>(subview.get());
        // A control is known by what it does: one of its touch-up actions on this screen must be
        // "share:". That finds it without relying on a key or on its place in the bar.
        bool shares = false;
        if (control)
            for (const std::string& action : control->actionsForTarget_forControlEvent(self, UXControlEventTouchUpInside))
                shares = shares || action == "share:";
        if (shares) dxaxSetLabel(control, dxaxText("share.button"));
        // Sent for each subview visited, before the walk may stop. This is how a load also
        // refreshes the time labels; repeating it is harmless, since it only sets the labels again
        // from the player's current times.
        obSend<void>(self, obSel("_vxaxUpdateTimeLabels"));
        if (shares) return;
    }
}

// Runs after each layout, settings change and rate change, so each step has to bear repeating: it
// overwrites words and adds nothing. The skip labels are rebuilt each time because their interval
// may have changed.
void loadAccessibilityInformation(OBObject* self, OBSel) {
    labelView(self, "tocButton", "table.of.contents.button");
    labelView(self, "backButton", "library.button");
    labelView(self, "shareButton", "share.button");
    labelView(self, "sleepButton", "sleep");
    Ref<OBObject> speed = view(self, "playbackSpeed");
    dxaxSetLabel(speed.get(), dxaxText("playback.speed"));
    dxaxSetHint(speed.get(), dxaxText("playback.speed.hint"));
    obSend<void>(self, obSel("_vxaxUpdatePlayButton"));
    labelSkipButton(self, "skipForwardButton", "skip.forward", "Unable to get the skip forward title");
    labelSkipButton(self, "skipBackwardButton", "skip.back", "Unable to get the skip backward title");
    labelShareControlBeside(self, view(self, "tocButton").get());
}

void thenLoad(OBObject* self, OBSel sel) {
    // The screen's own work comes first, so that the labels are built from the titles it leaves
    // behind.
    VXAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("_accessibilityLoadAccessibilityInformation"));
}

// One body for two observer methods whose arguments differ in type. The argument is only passed on
// to the screen's own method.
template <class Argument>
void thenLoadWith(OBObject* self, OBSel sel, Argument* argument) {
    VXAccessibilitySuper(category, self, sel, argument);
    obSend<void>(self, obSel("_accessibilityLoadAccessibilityInformation"));
}

// Serves both play and pause, as the label is worked out from the player and not from which of the
// two was called.
void thenUpdatePlayButton(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    obSend<void>(self, obSel("_vxaxUpdatePlayButton"));
}

// The rate button's value is the rate it shows. The play button follows too: the screen updates when the
// player's state changes, which a play or pause request only asks for.
void update(OBObject* self, OBSel sel) {
    // Has to come first: the spoken value is copied from the button's title, which this call may
    // change.
    VXAccessibilitySuper(category, self, sel);
    Ref<OBObject> speed = view(self, "playbackSpeed");
    dxaxSetValue(speed.get(), dxaxButtonTitle(speed.get()));
    obSend<void>(self, obSel("_vxaxUpdatePlayButton"));
}

// The times given here go to the screen's own method only. The spoken ones are read from the
// player again, as times within the chapter.
void updateLabels(OBObject* self, OBSel sel, VXMediaPlayer* player, double elapsed, double duration) {
    VXAccessibilitySuper(category, self, sel, player, elapsed, duration);
    obSend<void>(self, obSel("_vxaxUpdateTimeLabels"));
}

// A custom title wins over the chapter's own when it is not empty. Either one is cut to the
// bounded length for speech.
std::string chapterTitle(OBObject* chapter) {
    const std::string custom = vxaxValueForKey(chapter, "customTitle").stringValue();
    return VXAccessibilityBoundedSpokenPart(custom.empty() ? vxaxValueForKey(chapter, "title").stringValue() : custom);
}

// While scrubbing, the screen shows the scrubbing speed where the chapter's title stands: a change of that
// label is said, and so is the title of a chapter the scrub crosses into, once.
void updateMetadataLabels(OBObject* self, OBSel sel, OBObject* chapter, bool tracking) {
    // Read before the next line replaces it; afterwards it would always equal the new chapter and
    // no crossing would be noticed.
    const Ref<OBObject> shown = __VXAccessibilityGetAssociatedObject(self, &kShownChapterKey);
    // Stored even when not scrubbing, so that the first scrubbing call already has a chapter to
    // compare with.
    __VXAccessibilitySetAssociatedNonRetainedObject(self, &kShownChapterKey, chapter);
    if (!tracking) return VXAccessibilitySuper(category, self, sel, chapter, false);
    Ref<OBObject> title = view(self, "chapterTitleLabel");
    // The label is read on both sides of the super call, and a difference means that the shown
    // speed changed. Without a title view both are empty and no speed is said.
    const std::string before = title ? UXAccessibility::label(title.get()) : std::string();
    VXAccessibilitySuper(category, self, sel, chapter, true);
    const std::string after = title ? UXAccessibility::label(title.get()) : std::string();
    std::string said = after != before ? after : std::string();
    // A crossed chapter replaces the speed text, so at most one announcement is made per call.
    // With no earlier chapter stored, nothing counts as crossed. Going from one to two says the
    // title of two; the next call with two finds the same object and adds nothing.
    if (chapter && shown && chapter != shown.get()) said = chapterTitle(chapter);
    if (!said.empty()) UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(said));
}

bool performEscape(OBObject* self, OBSel) {
    // Closes through the screen's own closing method, not through the plain dismissal that the
    // shared escape helper makes.
    dxaxPerformSafely([self] { obSend<void>(self, obSel("_triggerCloseAnimated:"), true); });
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterDXAudiobookNowPlayingViewControllerAccessibility);

void obRegisterDXAudiobookNowPlayingViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXAudiobookNowPlayingViewControllerAccessibility", "DXAudiobookNowPlayingViewController");
    // The load, escape and two "_vxax" methods make no super call. The "_vxax" names are
    // registered so that the code above can reach them by selector.
    d.method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation)
        .method("accessibilityPerformEscape", &performEscape)
        .method("update", &update)
        .method("play", &thenUpdatePlayButton)
        .method("pause", &thenUpdatePlayButton)
        .method("viewDidLayoutSubviews", &thenLoad)
        .method("onUserDefaultChange:", &thenLoadWith<OBNotification>)
        .method("playbackRateControllerRateChanged:", &thenLoadWith<DXAudiobookPlaybackRateController>)
        .method("_updateLabelsWithPlayer:elapsed:duration:", &updateLabels)
        .method("_updateMetadataLabelsWithChapter:scrubberTracking:", &updateMetadataLabels)
        .method("_vxaxUpdateTimeLabels", &updateTimeLabels)
        .method("_vxaxUpdatePlayButton", &updatePlayButton);
    category = d.categoryClass();
}
