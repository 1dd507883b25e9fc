// The "Audiobook" storyboard, built in code: the now-playing screen with its
// views and actions, and the sub-screens made by their class names. The views
// stand where the layout configuration puts them for the view's size.

#include "DXAudiobookNowPlayingViewController.h"
#include "DXHUDTrack.h"
#include "DXImagePlayControl.h"
#include "DXMarkerTrack.h"
#include "DXScrubberSlider.h"
#include "DXTransportContainer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXMarqueeLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXStoryboard.h"

#include <algorithm>

namespace {


// Both texts are views that own nothing, so a row must point at text that lasts as long as the
// program, as string literals do. The class is kept as a name and looked up at run time, so the
// code here needs no header for it.
struct SubScene {
    std::string_view identifier;
    std::string_view className;
};
// Read twice: registerStoryboard() registers one scene for each row, and sceneController()
// searches the same rows. A new sub-screen needs only a row here. The identifiers must differ,
// since the search stops at the first match.
constexpr SubScene kSubScenes[] = {
    {DXAudiobookTOCSceneIdentifier, "DXAudiobookTOCViewController"},
    {DXAudiobookSleepSceneIdentifier, "DXAudiobookSleepViewController"},
    {DXAudiobookPlaybackRateSceneIdentifier, "DXAudiobookPlaybackRateViewController"},
};

// An object of a class found by name; none when the program has no such class.
Ref<OBObject> makeNamed(std::string_view className) {
    OBClass* cls = obClassNamed(className);
    return cls ? cls->makeInstance() : nullptr;
}

// When the class is missing, or its instance is no view controller, the contents come back with no
// top object. sceneController() looks the class up beforehand so that it never instantiates such
// an empty scene.
UXNibContents subScene(std::string_view className) {
    UXNibContents contents;
    if (Ref<UXViewController> controller = obCast<UXViewController>(makeNamed(className))) contents.topObjects = {controller};
    return contents;
}

Ref<UXButton> button(UXView* parent, OBObject* target, std::string_view action, uint64_t events = UXControlEventTouchUpInside) {
    Ref<UXButton> b = UXButton::buttonWithType(UXButtonTypeCustom);
    b->setTitleColor_forState(UXColor::blackColor(), UXControlStateNormal);
    // An empty action leaves the button without a target. Otherwise the returned reference lets
    // the caller add further actions for other events, as the skip buttons do.
    if (!action.empty()) b->addTarget_action_forControlEvents(target, obSel(action), events);
    parent->addSubview(b.get());
    return b;
}

// Label picks the class that is made, while the result is held as a plain UXLabel, so scrolling
// titles and fixed time labels fit the same kind of member. Label must derive from UXLabel and
// offer make().
template <class Label = UXLabel>
Ref<UXLabel> label(UXView* parent, double fontSize) {
    Ref<UXLabel> l = Label::make();
    l->setFont(UXFont::systemFontOfSize(fontSize));
    l->setTextAlignment(UXTextAlignmentCenter);
    parent->addSubview(l.get());
    return l;
}

// The view is made without a frame; it only groups its children so that they can be placed, faded
// or brought to the front together.
Ref<UXView> container(UXView* parent) {
    Ref<UXView> v = UXView::make();
    parent->addSubview(v.get());
    return v;
}

}  // namespace

// Holds no state. Making the screen takes two steps: build() returns a bare controller for the
// storyboard, and buildViews() fills in its view later, when impl_loadView() calls it.
struct DXAudiobookStoryboardScene {
    // The cover control (the image play control when the program has it, else a plain image view).
    static Ref<UXView> makeCover(DXAudiobookNowPlayingViewController* screen) {
        Ref<UXView> cover = obCast<UXView>(makeNamed("DXImagePlayControl"));
        // The plain image view returns before any target is added, so on this path the cover
        // answers no taps or swipes. Code that uses the cover must therefore test its type first,
        // as the content mode below does.
        if (!cover) return UXImageView::make();
        if (auto* control = dynamic_cast<UXControl*>(cover.get())) {
            control->addTarget_action_forControlEvents(screen, obSel("onPlayPause:"), DXAudiobookCoverEventTap);
            // A swipe to the right goes back and a swipe to the left goes forward, with the same
            // start actions as the two skip buttons. The end of a swipe goes to skipTouchCancel:,
            // the counterpart of either start.
            control->addTarget_action_forControlEvents(screen, obSel("skipBackwardStart:"), DXAudiobookCoverEventSwipeRight);
            control->addTarget_action_forControlEvents(screen, obSel("skipForwardStart:"), DXAudiobookCoverEventSwipeLeft);
            control->addTarget_action_forControlEvents(screen, obSel("skipTouchCancel:"), DXAudiobookCoverEventSwipeEnd);
            control->addTarget_action_forControlEvents(screen, obSel("coverTouchStarted:"), UXControlEventTouchDown);
            // A touch can end inside, end outside or be cancelled. All three reach one handler, so
            // a coverTouchStarted: gets its counterpart however the finger leaves.
            control->addTarget_action_forControlEvents(
                screen, obSel("coverTouchEnded:"), UXControlEventTouchUpInside | UXControlEventTouchUpOutside | UXControlEventTouchCancel);
        }
        return cover;
    }

    static UXNibContents build(OBObject*, const OBDictionary&) {
        UXNibContents contents;
        contents.topObjects = {UXViewController::makeController<DXAudiobookNowPlayingViewController>()};
        return contents;
    }

    // The screen's view and its outlets and actions.
    static void buildViews(DXAudiobookNowPlayingViewController* s) {
        // The screen's bounds are only a starting size; the flexible width and height below let
        // the view follow its parent afterwards.
        Ref<UXView> root = UXView::make(UXScreen::mainScreen()->bounds());
        root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        root->setBackgroundColor(UXColor::whiteColor());
        // Set before the subviews are made, so that code run from here on can already reach the
        // root through the controller.
        s->setView(root.get());
        s->_backgroundView = UXImageView::make();
        // Subviews are drawn in the order they are added: the background goes first and stays
        // beneath the cover, which in turn lies beneath the toolbars, titles and transport.
        root->addSubview(s->_backgroundView.get());
        s->_coverImagePlayControl = makeCover(s);
        // The control's own content mode is its cover's; the view's would leave the cover stretched.
        if (auto* control = dynamic_cast<DXImagePlayControl*>(s->_coverImagePlayControl.get()))
            control->setContentMode(UXViewContentModeScaleAspectFill);
        else
            s->_coverImagePlayControl->setContentMode(UXViewContentModeScaleAspectFill);
        // Filling scales the picture until both sides are covered, so it can spill over. A 400 by
        // 600 picture in a 300 by 300 view is drawn 300 by 450, and the 75 points too many at the
        // top and the bottom are cut off here.
        s->_coverImagePlayControl->setClipsToBounds(true);
        root->addSubview(s->_coverImagePlayControl.get());

        s->_topToolbarContainer = container(root.get());
        s->_backButton = button(s->_topToolbarContainer.get(), s, "onClose:");
        s->_tocButton = button(s->_topToolbarContainer.get(), s, "onTOC:");

        s->_titlesContainer = container(root.get());
        // Titles wider than the screen scroll.
        s->_chapterTitleLabel = label<UXMarqueeLabel>(s->_titlesContainer.get(), 17);
        s->_bookTitleLabel = label<UXMarqueeLabel>(s->_titlesContainer.get(), 12);
        s->_bookAuthorLabel = label<UXMarqueeLabel>(s->_titlesContainer.get(), 12);

        s->_transportContainer = DXTransportContainer::make();
        root->addSubview(s->_transportContainer.get());
        s->_progressSlider = DXScrubberSlider::make();
        s->_progressSlider->addTarget_action_forControlEvents(s, obSel("setChapterProgress:"), UXControlEventValueChanged);
        s->_transportContainer->addSubview(s->_progressSlider.get());
        // Over the scrubber: the marker at the last stop and the heads-up bubble.
        s->_markerTrack = DXMarkerTrack::make();
        s->_markerTrack->addTarget_action_forControlEvents(s, obSel("onMarkerTap:"), UXControlEventTouchUpInside);
        s->_transportContainer->addSubview(s->_markerTrack.get());
        s->_hudTrack = DXHUDTrack::make();
        s->_transportContainer->addSubview(s->_hudTrack.get());
        s->_played = label(s->_transportContainer.get(), 11);
        s->_toPlay = label(s->_transportContainer.get(), 11);
        // A press is split over three actions. Skipping starts when the finger goes down, lifting
        // inside sends the TouchUpInside action, and lifting outside or a cancelled touch sends
        // the TouchCancel one. Dropping one of the last two would leave some starts without an
        // end.
        s->_skipBackwardButton = button(s->_transportContainer.get(), s, "skipBackwardStart:", UXControlEventTouchDown);
        s->_skipBackwardButton->addTarget_action_forControlEvents(s, obSel("skipBackwardTouchUpInside:"), UXControlEventTouchUpInside);
        s->_skipBackwardButton->addTarget_action_forControlEvents(s, obSel("skipBackwardTouchCancel:"),
                                                                   UXControlEventTouchCancel | UXControlEventTouchUpOutside);
        s->_playPause = button(s->_transportContainer.get(), s, "onPlayPause:");
        // Mirrors the backward button event for event, so a change to the press handling of one
        // belongs in the other too.
        s->_skipForwardButton = button(s->_transportContainer.get(), s, "skipForwardStart:", UXControlEventTouchDown);
        s->_skipForwardButton->addTarget_action_forControlEvents(s, obSel("skipForwardTouchUpInside:"), UXControlEventTouchUpInside);
        s->_skipForwardButton->addTarget_action_forControlEvents(s, obSel("skipForwardTouchCancel:"),
                                                                  UXControlEventTouchCancel | UXControlEventTouchUpOutside);
        s->_volumeContainer = container(s->_transportContainer.get());
        // The volume view is also found by name. Without it the container still exists but stays
        // empty, so code that places or fades the container needs no special case.
        if (Ref<UXView> volume = obCast<UXView>(makeNamed("UXVolumeView"))) s->_volumeContainer->addSubview(volume.get());

        s->_bottomToolbarContainer = container(root.get());
        s->_playbackSpeed = button(s->_bottomToolbarContainer.get(), s, "onPlaybackRateChange:");
        s->_sleepButton = button(s->_bottomToolbarContainer.get(), s, "onSleep:");
        s->_sleepButton->setTitle_forState("Sleep", UXControlStateNormal);
        s->_shareButton = button(s->_bottomToolbarContainer.get(), s, "share:");
        s->_shareButton->setTitle_forState("Share", UXControlStateNormal);
        // Where the titles run between the top buttons (tablets), the buttons stay above them and take the taps.
        root->bringSubviewToFront(s->_topToolbarContainer.get());
        // Runs last, when the outlets above are set and in the view tree, so it can build on them.
        s->_buildAppearanceViews();
    }
};

// The static's initialiser runs once, at the first call, even when several threads arrive
// together. Later calls register nothing again.
void DXAudiobookNowPlayingViewController::registerStoryboard() {
    static const bool once = [] {
        const std::string name(DXAudiobookStoryboardName);
        UXStoryboard::registerScene(name, std::string(DXAudiobookNowPlayingSceneIdentifier), &DXAudiobookStoryboardScene::build, true);
        // The class name is captured by value as a view of the table's text. A reference to the
        // loop variable would dangle once the loop ends, while the registered function is called
        // much later.
        for (const SubScene& scene : kSubScenes)
            UXStoryboard::registerScene(name, std::string(scene.identifier),
                                        [className = scene.className](OBObject*, const OBDictionary&) { return subScene(className); });
        return true;
    }();
    (void)once;
}

void DXAudiobookNowPlayingViewController::impl_loadView() { DXAudiobookStoryboardScene::buildViews(this); }

// Answers only identifiers listed in kSubScenes and returns null for others, so callers must check
// the result before using it.
Ref<UXViewController> DXAudiobookNowPlayingViewController::sceneController(std::string_view identifier) {
    auto scene = std::find_if(std::begin(kSubScenes), std::end(kSubScenes), [&](const SubScene& s) { return s.identifier == identifier; });
    // Instantiating a scene whose class is missing would raise.
    if (scene == std::end(kSubScenes) || !obClassNamed(scene->className)) return nullptr;
    // The storyboard is found by the name that registerStoryboard() used, so the registration has
    // to come before the first request for a sub-screen.
    Ref<UXStoryboard> storyboard = UXStoryboard::storyboardWithName_bundle(DXAudiobookStoryboardName, nullptr);
    return storyboard ? storyboard->instantiateViewControllerWithIdentifier(std::string(identifier)) : nullptr;
}
