/*
 * Records opened addresses in a text file and reads them back. Each record is one line with the
 * time, a tab and the address, and openedURLs depends on that form. The file lies under the device
 * root and is appended to, so the list outlives the process.
 */
#include "PSApplicationWorkspace.h"

#include "PSSkyvaultFiles.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"

#include <fstream>
#include <mutex>

OB_REGISTERS(PSApplicationWorkspace);

namespace {

std::string logPath() { return OBDeviceRoot::hostPath("/var/mobile/Library/Logs/OpenedURLs.log"); }

}  // namespace

PSApplicationWorkspace* PSApplicationWorkspace::defaultWorkspace() {
    // Created on first use and never deleted, so the pointer stays valid until the process ends.
    static PSApplicationWorkspace* shared = new PSApplicationWorkspace;
    return shared;
}

bool PSApplicationWorkspace::openSensitiveURL_withOptions_error(const OBURL* url, const OBDictionary&, Ref<OBError>* error) {
    // A line break in an address would split its record in two, so such an address is refused
    // before anything is written.
    if (!url || url->absoluteString().find('\n') != std::string::npos) {
        if (error) *error = OBError::make(std::string(OBCocoaErrorDomain), OBFileReadUnknownError, "not an address");
        return false;
    }
    static std::mutex guard;
    // One lock for the whole process keeps the records of concurrent calls from mixing.
    std::lock_guard lock(guard);
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.workspace", "open");
    log->info("Opening %@", url->absoluteString());
    PSSkyvaultFiles::makeFolders(OBDeviceRoot::hostPath("/var/mobile/Library/Logs"));
    std::ofstream out(logPath(), std::ios::app);
    out << OBClock::shared().now() << '\t' << url->absoluteString() << '\n';
    return bool(out);
}

std::vector<std::string> PSApplicationWorkspace::openedURLs() {
    std::vector<std::string> urls;
    std::ifstream in(logPath());
    // Cuts at the first tab, so an address containing tabs comes back whole; a line without a tab
    // is skipped.
    for (std::string line; std::getline(in, line);)
        if (auto tab = line.find('\t'); tab != std::string::npos) urls.push_back(line.substr(tab + 1));
    return urls;
}

void PSApplicationWorkspace::obRegister(OBRegistry& r) {
    r.def<PSApplicationWorkspace, OBObject>("PSApplicationWorkspace")
        .exposed("openSensitiveURL:withOptions:error:", &PSApplicationWorkspace::openSensitiveURL_withOptions_error);
}
