#pragma once
// What every textbook movie surface (the page's movie, the full-screen movie, the book's intro)
// hears from its player view. The first argument is the player view controller, the second the
// button or gesture. The last two are optional: the player asks the runtime whether they are
// answered before it leaves its own step out.

class OBObject;
class HXAVPlayerViewController;

inline constexpr const char* HXAVPlayerViewControllerDelegateProtocol = "HXAVPlayerViewControllerDelegate";

class HXAVPlayerViewControllerDelegate {
public:
    virtual ~HXAVPlayerViewControllerDelegate() = default;
    // "doneButtonTappedForAVPlayerVC:sender:": true when the delegate handled Done.
    virtual bool doneButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) = 0;
    // "fullScreenButtonTappedForAVPlayerVC:sender:"
    virtual void fullScreenButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) = 0;
    // "videoTappedForAVPlayerVC:gesture:": true when the delegate handled the tap.
    virtual bool videoTappedForAVPlayerVC_gesture(HXAVPlayerViewController*, OBObject*) = 0;
    // "mediaSelectionTappedForAVPlayerVC:sender:"
    virtual void mediaSelectionTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) = 0;
    // Optional: "playbackControlsDidUpdate:".
    virtual void playbackControlsDidUpdate(HXAVPlayerViewController*) {}
    // Optional: "togglePlaybackButtonTappedForAVPlayerVC:sender:".
    virtual void togglePlaybackButtonTappedForAVPlayerVC_sender(HXAVPlayerViewController*, OBObject*) {}
};
