/*
 * Gives every message to the application's delegate a default body, so that an implementer
 * overrides the ones it handles and inherits an answer for the rest. The defaults stand for a
 * delegate that does nothing: both launch messages answer true, opening a URL or continuing an
 * activity answers false, the orientation mask has every bit set and the window is null.
 * Overriding is one half of the work; the quoted name above a method is the message it has to be
 * registered under.
 */
#pragma once
// What the application tells and asks its delegate. Every message is
// optional: a delegate registers those it implements, and the application
// sends only those.

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

// The signatures below use these types through pointers alone, so declaring them is enough; code
// that looks inside one has to include its header.
class OBError;
class OBURL;
class UXApplication;
class UXApplicationShortcutItem;
class UXUserActivity;
class UXWindow;

// Not an OBObject itself, so an implementing class derives from both OBObject and this interface.
class UXApplicationDelegate {
public:
    // Virtual, so deleting through a pointer to this interface also runs the implementer's
    // destructor.
    virtual ~UXApplicationDelegate() = default;
    // "application:willFinishLaunchingWithOptions:"
    virtual bool application_willFinishLaunchingWithOptions(UXApplication*, const OBDictionary&) { return true; }
    // "application:didFinishLaunchingWithOptions:"
    virtual bool application_didFinishLaunchingWithOptions(UXApplication*, const OBDictionary&) { return true; }
    // "applicationDidBecomeActive:", "applicationWillResignActive:", "applicationDidEnterBackground:",
    // "applicationWillEnterForeground:", "applicationWillTerminate:", "applicationDidReceiveMemoryWarning:"
    virtual void applicationDidBecomeActive(UXApplication*) {}
    virtual void applicationWillResignActive(UXApplication*) {}
    virtual void applicationDidEnterBackground(UXApplication*) {}
    virtual void applicationWillEnterForeground(UXApplication*) {}
    virtual void applicationWillTerminate(UXApplication*) {}
    virtual void applicationDidReceiveMemoryWarning(UXApplication*) {}
    // "application:openURL:options:"
    virtual bool application_openURL_options(UXApplication*, OBURL*, const OBDictionary&) { return false; }
    // "application:supportedInterfaceOrientationsForWindow:"
    virtual uint64_t application_supportedInterfaceOrientationsForWindow(UXApplication*, UXWindow*) { return ~uint64_t(0); }
    // "application:willContinueUserActivityWithType:"
    virtual bool application_willContinueUserActivityWithType(UXApplication*, const std::string&) { return false; }
    // "application:continueUserActivity:restorationHandler:"
    virtual bool application_continueUserActivity_restorationHandler(UXApplication*, UXUserActivity*,
                                                                     std::function<void(const OBArray&)>) {
        // False says the activity was not taken. The restoration handler is dropped here without
        // being called.
        return false;
    }
    // "application:performActionForShortcutItem:completionHandler:"
    virtual void application_performActionForShortcutItem_completionHandler(UXApplication*, UXApplicationShortcutItem*,
                                                                           std::function<void(bool)>) {}
    // "application:didReceiveRemoteNotification:"
    virtual void application_didReceiveRemoteNotification(UXApplication*, const OBDictionary&) {}
    // "application:didRegisterForRemoteNotificationsWithDeviceToken:"
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(UXApplication*, const OBData&) {}
    // "application:didFailToRegisterForRemoteNotificationsWithError:"
    virtual void application_didFailToRegisterForRemoteNotificationsWithError(UXApplication*, OBError*) {}
    // "window": the delegate's window, which the application shows when the launch did not.
    virtual UXWindow* window() { return nullptr; }
};
