#pragma once
// The on-screen keyboard: it shows while a text input is first responder and
// no hardware keyboard is attached. Showing and hiding post the will and did
// notifications with the frames (screen coordinates: the keyboard rises from
// below the screen's bottom edge), a duration of 0.25 s and curve 7; the did
// notification comes when the duration has passed. A new text input taking
// over shows it again; the last one resigning hides it on the main queue's
// next turn (so moving between fields does not hide it). Every move of its
// frame (showing, hiding, and a turn of the screen while it is up) is also
// announced by the will and did change-frame notifications, the will one
// first, with the same information.
//
// While it is up, its host view stands at its frame, holding its keys.
//
// Heights: a phone 216 points in portrait and 162 in landscape, a tablet 264
// and 352.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXInputSetHostView.h"

#include <string_view>

class OBRegistry;
class UXResponder;

inline constexpr std::string_view UXKeyboardWillShowNotification = "UXKeyboardWillShowNotification";
inline constexpr std::string_view UXKeyboardDidShowNotification = "UXKeyboardDidShowNotification";
inline constexpr std::string_view UXKeyboardWillHideNotification = "UXKeyboardWillHideNotification";
inline constexpr std::string_view UXKeyboardDidHideNotification = "UXKeyboardDidHideNotification";
inline constexpr std::string_view UXKeyboardWillChangeFrameNotification = "UXKeyboardWillChangeFrameNotification";
inline constexpr std::string_view UXKeyboardDidChangeFrameNotification = "UXKeyboardDidChangeFrameNotification";
inline constexpr std::string_view UXKeyboardFrameBeginUserInfoKey = "UXKeyboardFrameBeginUserInfoKey";
inline constexpr std::string_view UXKeyboardFrameEndUserInfoKey = "UXKeyboardFrameEndUserInfoKey";
inline constexpr std::string_view UXKeyboardAnimationDurationUserInfoKey = "UXKeyboardAnimationDurationUserInfoKey";
inline constexpr std::string_view UXKeyboardAnimationCurveUserInfoKey = "UXKeyboardAnimationCurveUserInfoKey";
inline constexpr std::string_view UXKeyboardIsLocalUserInfoKey = "UXKeyboardIsLocalUserInfoKey";

class UXKeyboard : public OBObject {
public:
    static constexpr double animationDuration = 0.25;
    static constexpr int64_t animationCurve = 7;

    static UXKeyboard* sharedKeyboard();
    // The height for the screen as it is now.
    static GFFloat height();

    bool isVisible() const noexcept { return _visible; }
    // On the screen while visible, else zero.
    GFRect frame() const;
    // The shown keyboard's host view, at its frame; null while it is hidden.
    UXInputSetHostView* hostView() const;
    bool isHardwareKeyboardAttached() const noexcept { return _hardware; }
    // Attaching one hides the on-screen keyboard (with its notifications).
    void setHardwareKeyboardAttached(bool attached);

    // Text inputs call these as they become and stop being first responder.
    void inputDidBecomeFirstResponder(UXResponder* responder);
    void inputDidResignFirstResponder(UXResponder* responder);

    static void obRegister(OBRegistry&);

private:
    UXKeyboard() = default;
    void show();
    void hide();
    void post(std::string_view will, std::string_view did, GFRect begin, GFRect end);
    void screenDidChangeMode();
    GFRect onScreen() const;
    GFRect offScreen() const;

    bool _visible = false;
    bool _hardware = false;
    Ref<OBTimer> _didTimer;
    Ref<UXInputSetHostView> _host;
    GFRect _shownFrame = GFRectZero;  // where it stands while visible, as last announced
    Ref<OBObject> _screenObserver;
};
