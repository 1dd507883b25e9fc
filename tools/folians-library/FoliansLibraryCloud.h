#pragma once
// folians-library's "cloud" command: the user's Skyvault agreement on the device root, and the
// library's two cloud sources (the books container's and the course container's books).
//
//   cloud status      one line {"optedIn", "identityToken" (whether there is one; never the token),
//                     "eligibility" (1 eligible, 2 not, 3 unavailable), "bytesShort"}, then one line per
//                     book of the books container with the metadata its file carries ("name", "assetID",
//                     "title", "genre", "author", "explicit", "thumbnail" as its pixel size or null)
//   cloud opt-in      records the agreement, moves the eligible local books into the container through the
//                     cloud books source (their plist entries go), lets the engine upload them, and prints
//                     {"optedIn", "moved"}
//   cloud opt-out     asks the opt-out service and prints {"optedIn"}
//   cloud open ID     opens the book through the library (a cloud-only one downloaded first, a zipped one
//                     unpacked) and prints {"assetID", "state", "url"}; an unknown ID is one line, status 1
//   --cloud list      the library with the cloud sources too (folians-library.cpp)
//
// The tool speaks for the app ("com.orivane.folians"). A failure is one line on standard error and
// status 1; a usage error status 2.

#include "platform/core/OBObject.h"

#include <memory>
#include <string>
#include <vector>

class FLLibrary;
class FLLibraryCloudSources;
class FLUbiquityOptInController;

// The agreement and the cloud sources for one run, made before the library.
class FoliansLibraryCloud {
public:
    FoliansLibraryCloud();
    ~FoliansLibraryCloud();
    FLUbiquityOptInController* optInController() const noexcept { return _optIn.get(); }
    // The two sources over the agreement's monitors, made (and the course one pre-warmed) on first ask.
    FLLibraryCloudSources* sources();
    std::vector<Ref<OBObject>> librarySources();
    // Waits for the usable sources' first results and for what they caused in the library.
    bool settle(FLLibrary* library);

private:
    Ref<FLUbiquityOptInController> _optIn;
    std::unique_ptr<FLLibraryCloudSources> _sources;
};

int runCloud(const std::vector<std::string>& arguments, FLLibrary* library, FoliansLibraryCloud& cloud);
