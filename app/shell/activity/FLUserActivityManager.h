#pragma once
// Publishes the book being read as the app's current user activity, so the system can index it and
// offer it again, and opens the book of an activity the system hands back (the app's own reading
// activity, or a search-index item of a book). The open-book container says when a book starts and
// stops being read; the activity is built in the background from the library and the indexer's
// attribute set, and only the newest request's activity ever becomes current. The application delegate
// (found by name: it builds after this folder) hands continued activities over and gives the launch
// coordinator, the show-asset transaction and the book presenter. Everything but the build and the
// hold's time-out runs on the main thread.

#include "app/shell/activity/FLApplicationShortcutController.h"
#include "app/shell/launch/FLAppLaunchAssertion.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class FLLibraryAsset;
class OBRegistry;
class UXUserActivity;

// The book presenter's open options of a continued book.
inline constexpr std::string_view FLUserActivityUseLargeCoverIfNeededKey = "FLBookPresentingUseLargeCoverIfNeeded";
inline constexpr std::string_view FLUserActivityShouldNotAutoplayKey = "DXAudiobookOptionsShouldNotAutoplayKey";

class FLUserActivityManager : public OBObject {
public:
    // A continuation that never comes holds the launch screen no longer than this.
    static constexpr double kLaunchHoldLimit = 2;
    // Opened while the app still launches, the book's hold goes a second after the presenter answered.
    static constexpr double kLaunchingReleaseDelay = 1;
    // An asset identifier handed back from outside is a library key: anything longer is none.
    static constexpr size_t kMaximumAssetIDLength = 1024;

    static FLUserActivityManager* sharedInstance();

    // The book's reading activity becomes current once built; an invalid asset or one without an
    // identifier clears the current activity instead.
    void startReadingAsset(FLLibraryAsset* asset);
    // Clears the current activity; an activity still being built is dropped.
    void stopReadingCurrentAsset();
    // Resigns the activity before, keeps this one (or none) and makes it current.
    void setCurrentActivity(UXUserActivity* activity);
    UXUserActivity* currentActivity() const noexcept { return _currentActivity.get(); }
    // The app going to the background resigns the kept activity; coming back makes it current again.
    void didEnterBackground();
    void willEnterForeground();
    uint64_t generation() const noexcept { return _generation; }
    void setGeneration(uint64_t generation) { _generation = generation; }

    // The system will hand back an activity of this type: YES for the reading type and the search-index
    // item type, after taking the launch's hold (released 2 s on at the latest); NO for any other or none.
    bool willContinueActivityWithType(const std::optional<std::string>& type);
    // Opens the activity's book; YES when the book was found and its opening started.
    bool continueActivity(UXUserActivity* activity);
    // The book an activity names: its asset identifier when the type is ours and the value a usable key.
    static std::optional<std::string> assetIDOfActivity(const UXUserActivity* activity);
    // The value of user info handed back from outside (an activity's, a shortcut's) under the key, when it
    // can be a library key: a string, not empty, of at most kMaximumAssetIDLength bytes, without NUL.
    static std::optional<std::string> libraryKeyInUserInfo(const OBDictionary& userInfo, std::string_view key);
    Ref<FLAppLaunchAssertion> holdAtLaunchScreenAssertion() const;
    void setHoldAtLaunchScreenAssertion(Ref<FLAppLaunchAssertion> hold);

    static void obRegister(OBRegistry&);

private:
    FLUserActivityManager() = default;
    void makeCurrentIfStill(uint64_t generation, Ref<UXUserActivity> activity);
    // Ends the kept hold (when `only` is given, only if it is still that one).
    void releaseHold(const FLAppLaunchAssertion* only = nullptr);

    Ref<UXUserActivity> _currentActivity;
    uint64_t _generation = 0;  // written on the main thread only
    mutable std::mutex _holdLock;  // the hold's time-out runs on a global queue
    Ref<FLAppLaunchAssertion> _holdAtLaunchScreenAssertion;
};
