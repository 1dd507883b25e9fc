#pragma once
// What the root tab controller asks of the store tab bar that prepared it: to build the tabs again (at load
// and after every size-class change). In the runtime the protocol is "FLMainViewControllerDelegate".

#include <string_view>

class UXNavigationController;

inline constexpr std::string_view FLMainViewControllerDelegateProtocolName = "FLMainViewControllerDelegate";

class FLMainViewControllerDelegate {
public:
    virtual ~FLMainViewControllerDelegate() = default;
    virtual void updateTabBarAnimated(bool animated) = 0;
    // The library tab's navigation controller, once a population made it.
    virtual UXNavigationController* libraryTabRootViewController() const = 0;
};
