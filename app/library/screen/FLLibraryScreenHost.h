#pragma once
// What the library screen asks of the app around it when the user taps a book: to open it, to present a
// series (and to leave it), to show a store page, to pause or resume a download, and to show the two error alerts. The
// book-presenting flow and the shell adopt it; the screen finds the nearest controller above it that does
// (or the host it was given), and without one a tap opens nothing.

#include <functional>
#include <string>
#include <string_view>

class FLLibraryAsset;
class FLLibraryViewController;

inline constexpr std::string_view FLLibraryScreenHostProtocolName = "FLLibraryScreenHost";

class FLLibraryScreenHost {
public:
    virtual ~FLLibraryScreenHost() = default;
    // Opens the local book; the completion hears whether it opened.
    virtual void libraryScreen_showAssetWithID_completion(FLLibraryViewController* screen, const std::string& assetID,
                                                          std::function<void(bool)> completion) = 0;
    // Answers the series screen it shows (null when it shows none).
    virtual FLLibraryViewController* libraryScreen_presentSeriesWithBook_viewType(FLLibraryViewController* screen,
                                                                              FLLibraryAsset* container, int64_t viewType) = 0;
    // The series screen goes back to the regular library; all its books count when the user chose all.
    // Answers the library screen that shows now (null when none).
    virtual FLLibraryViewController* libraryScreen_dismissSeriesIncludingAllBooks(FLLibraryViewController* screen,
                                                                              bool includeAll) = 0;
    // The store page of a book (a series item or a preorder); NO when the store cannot show it now.
    virtual bool libraryScreen_showStorePageForStoreID(FLLibraryViewController* screen, const std::string& storeID) = 0;
    virtual void libraryScreen_toggleDownloadPausedForBook(FLLibraryViewController* screen, FLLibraryAsset* book) = 0;
    virtual void libraryScreen_displayInternetReachabilityErrorAlert(FLLibraryViewController* screen, bool isStore) = 0;
    virtual void libraryScreen_displayStoreConnectionErrorAlert(FLLibraryViewController* screen, FLLibraryAsset* book) = 0;
};
