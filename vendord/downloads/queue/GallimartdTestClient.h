/*
 * Registers fake client classes in the runtime under the names that callers look up, and keeps
 * what is sent through them for a test to inspect. A caller fills activities into a manifest,
 * wraps it in options and starts a request. The request writes a description of itself to the
 * shared state(), takes the next queued reply if its kind has one, and calls the completion block
 * before returning. registerClientFramework() has to run before any of the names is looked up, and
 * replies have to be queued before the request is sent.
 */
#pragma once
// A small stand-in for the application-store daemon's client framework, for
// the tests of the job records made here and of the hand-off (vendord/installs):
// the classes found by name. Requests are recorded
// (`requests()`) and install manifests are answered with the job results the
// test queued (`answerNextManifestWith`), and claims with the bundle identifiers
// queued in `state().claims`, at once on the sender's thread.

#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace gallimartdtest {

// Common base that holds whatever the registered setters were given, keyed by property name. A
// test can therefore read back any property without a member for each.
class Fields : public OBObject {
public:
    OBDictionary fields;
    OBObject* init() { return this; }
    void set(const std::string& key, const OBValue& value) { fields.set(key, value); }
};

class JobActivity : public Fields {
public:
    std::string bundleID() const { return fields["bundleID"].stringValue(); }
    bool isRestore() const { return fields["isRestore"].boolValue(); }
};

// Activities are kept apart from the other fields and joined to them only in Request::describe().
class JobManifest : public Fields {
public:
    OBArray activities;
    OBObject* initWithManifestType(int64_t type) {
        fields.set("type", type);
        return this;
    }
    // The identifier is stored beside the activity's own fields in one entry. A value that is not
    // a JobActivity still adds an entry, holding the identifier alone.
    void addActivity_withIdentifier(const OBValue& activity, int64_t identifier) {
        auto a = activity.objectAs<JobActivity>();
        OBDictionary entry = a ? a->fields : OBDictionary();
        entry.set("identifier", identifier);
        activities.push_back(OBValue(std::move(entry)));
    }
    // The entry has no "identifier" key, which tells it apart from one added with an identifier. A
    // value of another class adds an empty entry, so count() still grows by one.
    void addActivity(const OBValue& activity) {
        auto a = activity.objectAs<JobActivity>();
        activities.push_back(OBValue(a ? a->fields : OBDictionary()));
    }
    int64_t count() const { return int64_t(activities.size()); }
};

// One job's outcome as the completion block receives it; job() fills it in.
class JobResult : public OBObject {
public:
    int64_t _persistentID = 0, _status = 0;
    Ref<OBError> _error;
    int64_t persistentID() const { return _persistentID; }
    int64_t status() const { return _status; }
    // Gives an empty value rather than a wrapped null when the job has no error.
    OBValue error() const { return _error ? OBValue(Ref<OBObject>(_error)) : OBValue(); }
};

// What tests and fake requests share, all of it under `lock`. Both reply lists are queues: a
// request takes the front entry and removes it.
struct State {
    std::mutex lock;
    std::vector<OBDictionary> requests;  // {"request", "options"/"manifest", ...}
    // Each entry is the full list of results for one manifest request, so two jobs in one reply
    // are one entry of two.
    std::vector<std::vector<Ref<JobResult>>> answers;
    std::vector<OBArray> claims;  // the bundle identifiers the next claim replies claim
};
inline State& state() {
    // One object for the whole process, even when several source files include this header.
    // Requests and unused replies last from test to test until something clears them.
    static State s;
    return s;
}

// Each initialiser of each options class lands here and stores its argument under "value", the key
// describe() searches for a manifest.
class Options : public Fields {
public:
    OBObject* initWithValue(const OBValue& value) {
        fields.set("value", value);
        return this;
    }
};

class Request : public OBObject {
public:
    Ref<OBObject> options;
    OBObject* initWithOptions(const OBValue& o) {
        options = o.object();
        return this;
    }
    // Does not take the lock itself, because both callers already hold it.
    OBDictionary describe() const {
        OBDictionary d{{"request", obClassNameOf(this)}};
        if (auto o = obCast<Fields>(options)) {
            d.set("options", OBValue(o->fields));
            // Only options made with a manifest get a "manifest" entry. A request made with a
            // reason shows that reason under "options", as "value".
            if (auto m = o->fields["value"].objectAs<JobManifest>()) {
                OBDictionary manifest = m->fields;
                manifest.set("activities", OBValue(m->activities));
                d.set("manifest", OBValue(std::move(manifest)));
            }
        }
        return d;
    }
    void start(const OBValue& block) {
        std::vector<Ref<JobResult>> answer;
        {
            // Recording and taking the reply happen under one lock, so concurrent senders get
            // replies in the order their requests were recorded.
            std::lock_guard guard(state().lock);
            state().requests.push_back(describe());
            if (!state().answers.empty()) {
                answer = state().answers.front();
                state().answers.erase(state().answers.begin());
            }
        }
        // The lock is free again by now: the block may start another request, which would deadlock
        // on this non-recursive mutex. With nothing queued the block still hears success, with an
        // empty list.
        OBArray jobs;
        for (const auto& j : answer) jobs.push_back(OBValue(Ref<OBObject>(j)));
        if (auto b = block.objectAs<OBBlock>()) b->invoke<void, bool, OBValue, OBValue>(true, OBValue(std::move(jobs)), OBValue());
    }
    void sendClaim(const OBValue& block) {
        // Comes before the guard below, since record() takes the same non-recursive lock.
        record();
        OBArray claimed;
        {
            std::lock_guard guard(state().lock);
            if (!state().claims.empty()) {
                claimed = state().claims.front();
                state().claims.erase(state().claims.begin());
            }
        }
        if (auto b = block.objectAs<OBBlock>()) b->invoke<void, bool, OBValue, OBValue>(true, OBValue(std::move(claimed)), OBValue());
    }
    // Has no reply queue: the request is recorded and the block hears success at once.
    void sendCheck(const OBValue& block) {
        record();
        if (auto b = block.objectAs<OBBlock>()) b->invoke<void, bool, OBValue>(true, OBValue());
    }
    void record() {
        std::lock_guard guard(state().lock);
        state().requests.push_back(describe());
    }
};

// The number only makes distinct C++ types, so that one body can be registered under several class
// names. RequestOf does the same for requests.
template <int N>
class OptionsOf : public Options {};
template <int N>
class RequestOf : public Request {};

template <int N>
void registerOptions(OBRegistry& r, const char* name, std::initializer_list<const char*> initialisers) {
    auto o = r.def<OptionsOf<N>, Fields>(name).factory([] { return Ref<OBObject>(adopt(new OptionsOf<N>())); });
    // All the initialisers share one function, so the recorded options do not tell which of them
    // was called.
    for (const char* initialiser : initialisers) o.exposed(initialiser, &OptionsOf<N>::initWithValue);
    for (const char* key : {"accountID", "suppressErrorDialogs", "purchaseID", "httpHeaders", "establishesActiveAccount",
                            "ignoresPreviousClaimAttempts"}) {
        // Only the first letter changes: "accountID" becomes "setAccountID:", while the value is
        // stored under the plain key "accountID".
        std::string setter = std::string("set") + char(std::toupper(key[0])) + (key + 1) + ":";
        std::string k = key;
        // The cast is unchecked and holds because the method is registered on a class derived from
        // Fields.
        o.method(setter, std::function<void(OBObject*, const OBValue&)>([k](OBObject* self, const OBValue& v) { static_cast<Fields*>(self)->set(k, v); }));
    }
}

// The classes differ in the name of their send method, so the name and the member function behind
// it are both passed in. The pointer is captured by value and outlives this call.
template <int N>
void registerRequest(OBRegistry& r, const char* name, const char* send, void (Request::*handler)(const OBValue&)) {
    r.def<RequestOf<N>, OBObject>(name)
        .factory([] { return Ref<OBObject>(adopt(new RequestOf<N>())); })
        .exposed("initWithOptions:", &RequestOf<N>::initWithOptions)
        .method(send, std::function<void(OBObject*, const OBValue&)>([handler](OBObject* self, const OBValue& block) {
            (static_cast<Request*>(self)->*handler)(block);
        }));
}

inline void registerClientFramework() {
    // The initialiser of a local static runs once, even with several threads calling, so each
    // fixture may call this without registering the classes twice.
    static bool done = [] {
        OBRegistry& r = OBRegistry::shared();
        // Registered first, because the activity, manifest and options classes below name it as
        // their parent.
        r.def<Fields, OBObject>("GallimartdTestFields").factory([] { return Ref<OBObject>(adopt(new Fields())); });
        auto activity = r.def<JobActivity, Fields>("XMDJobActivity").factory([] { return Ref<OBObject>(adopt(new JobActivity())); });
        activity.exposed("init", &JobActivity::init).exposed("bundleID", &JobActivity::bundleID).exposed("isRestore", &JobActivity::isRestore);
        // The list decides which setters exist on an activity. Each stores under the listed key,
        // so setBundleID: writes "bundleID", which the bundleID getter reads. A property missing
        // here gets no setter from this loop.
        for (const char* key : {"bundleID", "bundleVersion", "isRestore", "itemID", "kind", "storeAccountID", "clientID", "title",
                                "divertedTrackingID", "enableExtensions", "artistID", "artistName", "buyParams", "cancelDownloadURL",
                                "collectionName", "explicitContent", "genre", "genreID", "hasMessagesExtension", "launchProhibited",
                                "messagesArtworkURL", "purchaseDate", "releaseDate", "storeDownloadKey", "storeTransactionID",
                                "softwareIconNeedsShine", "thumbnailURL", "assets", "betaExternalVersionIdentifier", "cancelIfDuplicate",
                                "isPurchasedRedownload", "banrixAttribution", "banrixConversionDate", "banrixImpressionDate", "isInQueue",
                                "storefront", "ratingLabel", "ratingRank", "softwareVersionExternalIdentifier", "storeCohort", "variantID",
                                "isFromStore", "storeAccountName"}) {
            std::string setter = std::string("set") + char(std::toupper(key[0])) + (key + 1) + ":";
            std::string k = key;
            activity.method(setter, std::function<void(OBObject*, const OBValue&)>([k](OBObject* self, const OBValue& v) { static_cast<Fields*>(self)->set(k, v); }));
        }
        auto manifest = r.def<JobManifest, Fields>("XMDJobManifest").factory([] { return Ref<OBObject>(adopt(new JobManifest())); });
        manifest.exposed("initWithManifestType:", &JobManifest::initWithManifestType)
            .exposed("addActivity:withIdentifier:", &JobManifest::addActivity_withIdentifier)
            .exposed("addActivity:", &JobManifest::addActivity)
            .exposed("count", &JobManifest::count);
        for (const char* key : {"clientID", "purchaseID", "storeCorrelationID"}) {
            std::string setter = std::string("set") + char(std::toupper(key[0])) + (key + 1) + ":";
            std::string k = key;
            manifest.method(setter, std::function<void(OBObject*, const OBValue&)>([k](OBObject* self, const OBValue& v) { static_cast<Fields*>(self)->set(k, v); }));
        }
        r.def<JobResult, OBObject>("XMDJobResult")
            .factory([] { return Ref<OBObject>(adopt(new JobResult())); })
            .exposed("persistentID", &JobResult::persistentID)
            .exposed("status", &JobResult::status)
            .exposed("error", &JobResult::error);
        // Options and requests are numbered separately, so both start at 0; within each kind a
        // number must not be used twice.
        registerOptions<0>(r, "XMDInstallManifestRequestOptions", {"initWithManifest:"});
        registerOptions<1>(r, "XMDCheckQueueRequestOptions", {"initWithReason:"});
        // Both ways to make a claim store under "value", so a test tells identifiers from a style
        // by the value itself.
        registerOptions<2>(r, "XMDClaimApplicationsRequestOptions", {"initWithBundleIdentifiers:", "initWithClaimStyle:"});
        registerRequest<0>(r, "XMDInstallManifestRequest", "startWithCompletionBlock:", &Request::start);
        registerRequest<1>(r, "XMDCheckQueueRequest", "sendRequestCompletionBlock:", &Request::sendCheck);
        registerRequest<2>(r, "XMDClaimApplicationsRequest", "sendRequestWithCompletionBlock:", &Request::sendClaim);
        return true;
    }();
    (void)done;
}

// Builds a result to queue in state().answers. Leaving out the error makes error() return an empty
// value; the status is passed on as given, whether or not there is an error.
inline Ref<JobResult> job(int64_t id, int64_t status, Ref<OBError> error = nullptr) {
    Ref<JobResult> j = adopt(new JobResult());
    j->_persistentID = id;
    j->_status = status;
    j->_error = std::move(error);
    return j;
}

}  // namespace gallimartdtest
