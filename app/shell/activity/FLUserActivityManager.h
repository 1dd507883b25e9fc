#pragma once
// Publishes the book being read as the app's current user activity, so the system can index it and
// offer it again. The open-book container says when a book starts and stops being read; the activity
// is built in the background from the library and the indexer's attribute set, and only the newest
// request's activity ever becomes current. Everything but the build runs on the main thread.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string_view>

class FLLibraryAsset;
class OBRegistry;
class UXUserActivity;

inline constexpr std::string_view kContinuationActivityReadBookType = "com.orivane.Folians.assetReading";
inline constexpr std::string_view kContinuationActivityAssetIDKey = "assetID";

class FLUserActivityManager : public OBObject {
public:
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

    static void obRegister(OBRegistry&);

private:
    FLUserActivityManager() = default;
    void makeCurrentIfStill(uint64_t generation, Ref<UXUserActivity> activity);

    Ref<UXUserActivity> _currentActivity;
    uint64_t _generation = 0;  // written on the main thread only
};
