#pragma once
// The device's screen: its bounds in the interface orientation, scale and
// traits, from the device model (which tests may switch; the screen follows
// and announces the change).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string_view>
#include <vector>

class OBRegistry;
class UXTraitCollection;

// Posted by the screen (as object) when its bounds or scale change.
inline constexpr std::string_view UXScreenModeDidChangeNotification = "UXScreenModeDidChangeNotification";
inline constexpr std::string_view UXScreenBrightnessDidChangeNotification = "UXScreenBrightnessDidChangeNotification";
// Posted with the second screen as object when it connects and when it goes.
inline constexpr std::string_view UXScreenDidConnectNotification = "UXScreenDidConnectNotification";
inline constexpr std::string_view UXScreenDidDisconnectNotification = "UXScreenDidDisconnectNotification";

// The platform's interface orientations and their masks.
enum UXInterfaceOrientation : int64_t {
    UXInterfaceOrientationUnknown = 0,
    UXInterfaceOrientationPortrait = 1,
    UXInterfaceOrientationPortraitUpsideDown = 2,
    UXInterfaceOrientationLandscapeRight = 3,
    UXInterfaceOrientationLandscapeLeft = 4,
};

enum UXInterfaceOrientationMask : uint64_t {
    UXInterfaceOrientationMaskPortrait = 1 << UXInterfaceOrientationPortrait,
    UXInterfaceOrientationMaskPortraitUpsideDown = 1 << UXInterfaceOrientationPortraitUpsideDown,
    UXInterfaceOrientationMaskLandscapeRight = 1 << UXInterfaceOrientationLandscapeRight,
    UXInterfaceOrientationMaskLandscapeLeft = 1 << UXInterfaceOrientationLandscapeLeft,
    UXInterfaceOrientationMaskLandscape = UXInterfaceOrientationMaskLandscapeLeft | UXInterfaceOrientationMaskLandscapeRight,
    UXInterfaceOrientationMaskAll = UXInterfaceOrientationMaskPortrait | UXInterfaceOrientationMaskPortraitUpsideDown |
                                    UXInterfaceOrientationMaskLandscape,
    UXInterfaceOrientationMaskAllButUpsideDown = UXInterfaceOrientationMaskPortrait | UXInterfaceOrientationMaskLandscape,
};

inline bool UXInterfaceOrientationIsLandscape(UXInterfaceOrientation o) {
    return o == UXInterfaceOrientationLandscapeLeft || o == UXInterfaceOrientationLandscapeRight;
}

class UXScreen : public OBObject {
public:
    static UXScreen* mainScreen();
    // The main screen, then the second screen while one is connected.
    static std::vector<Ref<UXScreen>> screens();
    // A second screen (a cable or a wireless display) of a size in points; replaces one connected before.
    static UXScreen* connectExternalScreen(GFSize size, GFFloat scale);
    static void disconnectExternalScreen();
    bool isExternal() const noexcept { return _external; }

    // In points, for the current interface orientation.
    GFRect bounds() const;
    // In pixels, portrait.
    GFRect nativeBounds() const;
    GFFloat scale() const;
    GFFloat nativeScale() const { return scale(); }
    Ref<UXTraitCollection> traitCollection() const;
    // The traits of a window of this size on this screen.
    Ref<UXTraitCollection> traitCollectionForWindowSize(GFSize size) const;
    UXInterfaceOrientation interfaceOrientation() const noexcept { return _orientation; }
    // Turns the screen's coordinate space; windows that fill the screen follow.
    void setInterfaceOrientation(UXInterfaceOrientation orientation);
    // The insets the hardware keeps clear (rounded corners, sensor housing, home indicator).
    GFEdgeInsets hardwareSafeAreaInsets() const;
    // The status bar's height in this orientation when it shows; 0 where the device hides it.
    GFFloat statusBarHeight() const;

    GFFloat brightness() const noexcept { return _brightness; }
    void setBrightness(GFFloat brightness);
    // The screen dimmed after the idle time ran out; any event lights it again.
    bool isDimmed() const noexcept { return _dimmed; }
    void setDimmed(bool dimmed);

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    UXScreen();
    void deviceModelDidChange();
    static Ref<UXScreen>& externalSlot();

    UXInterfaceOrientation _orientation = UXInterfaceOrientationPortrait;
    GFFloat _brightness = 0.5;
    bool _dimmed = false;
    Ref<OBObject> _modelObserver;
    bool _external = false;
    GFSize _externalSize{0, 0};
    GFFloat _externalScale = 1;
};
