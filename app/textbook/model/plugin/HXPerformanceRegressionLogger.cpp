/*
 * Writes one log line per performance event, each a fixed prefix followed by a JSON object that a
 * script can parse. Whether anything is logged is read from the user defaults once, when the
 * shared instance is made, and the event methods return early when it is off. They differ in what
 * they are given (a name, a path, a description, a context or a node); each reduces it to an asset
 * name, with a title and node path where it has them, and ends in the same line builder. Missing
 * values are written as text, so an event is still logged.
 */
#include "HXPerformanceRegressionLogger.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"

#include <sys/utsname.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

OB_REGISTERS(HXPerformanceRegressionLogger);

namespace {

// The formatter's text for a missing value.
const std::string kMissing = "(null)";

// A JSON string: quotes, backslashes and control characters escaped, so any title still gives one
// parseable line. Bytes that are not UTF-8 are written as the Latin-1 characters they would be.
void appendJSONString(std::string& out, std::string_view text) {
    const bool utf8 = obIsValidUTF8(text);
    out += '"';
    // Unsigned, so that bytes from 0x80 up do not turn negative and fall under the control
    // character test.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F || (!utf8 && c >= 0x80)) {
            // An escape is six characters and a terminator, which fits in eight.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

void appendMember(std::string& out, const char* key, std::string_view value) {
    // The prefix is 11 characters long, so only the first member goes without a comma. A change to
    // the prefix in logLine needs this number changed with it.
    out += out.size() == 11 ? "\"" : ",\"";  // right after `perfEvent={`
    out += key;
    out += "\":";
    appendJSONString(out, value);
}

// Trailing slashes are dropped first, so "/b/Bio.folians/" gives "Bio.folians". A lone "/" stays
// as it is, and text without a slash is returned whole.
std::string lastPathComponent(const std::string& path) {
    std::string_view view = path;
    while (view.size() > 1 && view.back() == '/') view.remove_suffix(1);
    const size_t slash = view.find_last_of('/');
    return std::string(slash == std::string_view::npos || view.size() == 1 ? view : view.substr(slash + 1));
}

std::string assetNameOf(const HXBookDescription* description) {
    if (!description) return kMissing;
    Ref<OBURL> url = description->bookBundleUrl();
    return url ? lastPathComponent(url->path()) : kMissing;
}

// A null context, a root of another class or a missing description all give null, which callers
// pass on and which ends up as the missing text.
Ref<HXBookDescription> descriptionOfContext(RVPObjectContext* context) {
    Ref<HXDocumentRoot> root = context ? obCast<HXDocumentRoot>(context->documentRoot()) : nullptr;
    return root ? obCast<HXBookDescription>(root->bookDescription()) : nullptr;
}

std::string machineName() {
    struct utsname name {};
    return ::uname(&name) == 0 ? std::string(name.machine) : std::string();
}

}  // namespace

HXPerformanceRegressionLogger::HXPerformanceRegressionLogger()
    : mShouldLog(OBUserDefaults::standardUserDefaults()->boolForKey(HXPerformanceRegressionLoggingKey)) {
    // The machine name is looked up only when logging is on, as no line is built otherwise.
    if (mShouldLog) mMachine = machineName();
}

Ref<HXPerformanceRegressionLogger> HXPerformanceRegressionLogger::makeReadingDefaults() {
    return adopt(new HXPerformanceRegressionLogger());
}

HXPerformanceRegressionLogger* HXPerformanceRegressionLogger::sharedLogger() {
    static std::atomic<HXPerformanceRegressionLogger*> instance{nullptr};
    static std::mutex classLock;
    // The usual path takes no lock. The acquire pairs with the release store below, so a thread
    // that sees the pointer also sees the finished object.
    if (HXPerformanceRegressionLogger* made = instance.load(std::memory_order_acquire)) return made;
    std::lock_guard hold(classLock);
    // Looked at again under the lock, since another thread may have made the instance while this
    // one waited; the lock gives the ordering, so a relaxed load is enough.
    if (!instance.load(std::memory_order_relaxed)) {
        HXPerformanceRegressionLogger* made = makeReadingDefaults().leak();  // lives for the process
        if (!made)
            RVU_ASSERT_FAILURE("+[HXPerformanceRegressionLogger sharedLogger]", "Couldn't create singleton instance of %@",
                               std::string("HXPerformanceRegressionLogger"));
        instance.store(made, std::memory_order_release);
    }
    return instance.load(std::memory_order_acquire);
}

void HXPerformanceRegressionLogger::logEventWithBlock(const std::function<void(OBObject*)>& block) {
    HXPerformanceRegressionLogger* logger = sharedLogger();
    // The block runs only when logging is on, so callers can put costly preparation inside it.
    if (logger && logger->mShouldLog && block) block(logger);
}

// Builds the line in a fixed member order. A null node or title leaves that member out altogether,
// while an unknown one comes as "(null)" and is written.
void HXPerformanceRegressionLogger::logLine(const std::string& event, const std::string* node, const std::string& asset,
                                            const std::string* title) const {
    std::string line = "perfEvent={";
    appendMember(line, "test", testName());
    appendMember(line, "event", event);
    // The time is a bare number, so it is added by hand with its own comma instead of going
    // through appendMember, which quotes values.
    line += ",\"time\":" + std::to_string(microseconds());
    if (node) appendMember(line, "node", *node);
    appendMember(line, "asset", asset);
    appendMember(line, "orientation", orientation());
    appendMember(line, "machine", mMachine);
    if (title) appendMember(line, "title", *title);
    line += '}';
    log(line);
}

void HXPerformanceRegressionLogger::logEvent_forAssetName(const std::string& event, const std::string& assetName) const {
    if (mShouldLog) logLine(event, nullptr, assetName, nullptr);
}

void HXPerformanceRegressionLogger::logEvent_forAsset(const std::string& event, const std::string& asset) const {
    if (!mShouldLog) return;
    Ref<OBURL> url = asset.find("://") != std::string::npos ? OBURL::URLWithString(asset) : nullptr;
    logEvent_forAssetName(event, lastPathComponent(url ? url->path() : asset));
}

void HXPerformanceRegressionLogger::logEvent_forBookDescription(const std::string& event,
                                                               const Ref<HXBookDescription>& description) const {
    if (!mShouldLog) return;
    const std::string title = description ? description->bookTitle() : kMissing;
    logLine(event, nullptr, assetNameOf(description.get()), &title);
}

void HXPerformanceRegressionLogger::logEvent_forObjectContext(const std::string& event, RVPObjectContext* context) const {
    if (mShouldLog) logEvent_forBookDescription(event, descriptionOfContext(context));
}

void HXPerformanceRegressionLogger::logEvent_forContentNode(const std::string& event, OBObject* object) const {
    if (!mShouldLog) return;
    // An object of another class, or null, is still logged, with the missing text for node, asset
    // and title.
    auto* node = dynamic_cast<HXModelContentNode*>(object);
    Ref<HXBookDescription> description = node ? descriptionOfContext(node->context()) : nullptr;
    const std::string path = node ? node->orivanePubRelativePath() : kMissing;
    const std::string title = description ? description->bookTitle() : kMissing;
    logLine(event, &path, assetNameOf(description.get()), &title);
}

// Reads a monotonic clock, so values are good for differences between events and not as a time of
// day. The nanosecond count is divided by mDivisor and rounded to the nearest whole number.
uint64_t HXPerformanceRegressionLogger::microseconds() const {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const double ticks = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    return uint64_t(std::floor(ticks / mDivisor + 0.5));
}

std::string HXPerformanceRegressionLogger::orientation() const {
    UXApplication* application = UXApplication::sharedApplication();
    // Without an application object the screen's orientation is used. Whatever is not one of the
    // two portrait values counts as landscape.
    const UXInterfaceOrientation current = application ? application->statusBarOrientation()
                                                       : UXScreen::mainScreen()->interfaceOrientation();
    return current == UXInterfaceOrientationPortrait || current == UXInterfaceOrientationPortraitUpsideDown ? "portrait"
                                                                                                            : "landscape";
}

std::string HXPerformanceRegressionLogger::testName() const {
    // Read for every line, unlike the logging flag, so the name can change between events. A value
    // that is absent or not a string gives "setup".
    OBValue name = OBUserDefaults::standardUserDefaults()->objectForKey(HXPerformanceRegressionTestNameKey);
    return name.isString() ? name.stringValue() : std::string("setup");
}

// The line goes in as an argument and not as the format, so a percent sign in a title is printed
// as it stands.
void HXPerformanceRegressionLogger::log(const std::string& line) const { OBLog::defaultLog()->notice("%@", line); }

void HXPerformanceRegressionLogger::obRegister(OBRegistry& r) {
    using C = HXPerformanceRegressionLogger;
    // Creating an instance by name asserts and returns null; the shared instance does not pass
    // through this factory.
    r.def<C, OBObject>("HXPerformanceRegressionLogger")
        // The one instance is the shared one.
        .factory([]() -> Ref<OBObject> {
            RVU_ASSERT_FAILURE("+[HXPerformanceRegressionLogger allocWithZone:]", "Don't alloc a singleton");
            return nullptr;
        })
        .classMethod("sharedLogger", &C::sharedLogger)
        .classMethod("logEventWithBlock:", &C::logEventWithBlock)
        .exposed("logEvent:forAssetName:", &C::logEvent_forAssetName)
        .exposed("logEvent:forAsset:", &C::logEvent_forAsset)
        .exposed("logEvent:forBookDescription:", &C::logEvent_forBookDescription)
        .exposed("logEvent:forObjectContext:", &C::logEvent_forObjectContext)
        .exposed("logEvent:forContentNode:", &C::logEvent_forContentNode)
        .exposed("microseconds", &C::microseconds)
        .exposed("orientation", &C::orientation)
        .exposed("testName", &C::testName)
        .exposed("log:", &C::log);
}
