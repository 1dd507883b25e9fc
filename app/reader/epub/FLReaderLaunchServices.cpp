/*
 * Starts and stops the book protocol and page script services, with one atomic flag deciding
 * whether a call has work to do.
 */
#include "FLReaderLaunchServices.h"

#include "app/reader/bookmodel/web/FLBookURLProtocol.h"
#include "app/reader/webutil/EpubReadingSystemJS.h"
#include "app/reader/webutil/FoliansJSObject.h"

#include <atomic>

namespace {
std::atomic<bool> running{false};
}  // namespace

void FLReaderLaunchServices::applicationDidFinishLaunching() {
    // The exchange sets the flag and reads its old value in one step, so of two racing launches
    // only one goes on.
    if (running.exchange(true)) return;
    FLBookURLProtocol::registerProtocol();
    FoliansJSObject::getJSObjHandler();
    FoliansJSObject::getJSClassDefinition(true);
}

void FLReaderLaunchServices::applicationWillTerminate() {
    if (!running.exchange(false)) return;
    FLBookURLProtocol::unregisterProtocol();
    FoliansJSObject::FoliansIsQuittingJS();
    EpubReadingSystemJS::FoliansIsQuittingJS();
}

bool FLReaderLaunchServices::isRunning() { return running.load(); }
