/*
 * Serves a CFXScenario over HTTP as a cloud backup service and lets tests bend its answers. Each
 * request enters Impl::serve, which tries the fixture's control routes, then a waiting fault for
 * the path, then the service's own routes. The control routes and the C++ methods change the same
 * scenario and fault list, kept under one lock. make wires the handler to the Impl, and the server
 * must be stopped before that Impl goes away.
 */
#include "tools/cloud-fixture/CFXServer.h"

#include "arkivo/cloud/RKSBackup.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "tools/cloud-fixture/CFXScenario.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <stdexcept>
#include <vector>

OB_REGISTERS(CFXServer);

namespace {

constexpr std::string_view kFixturePrefix = "/_fixture/";
constexpr std::string_view kBackupsPrefix = "/backups/";
constexpr uint64_t kMaximumPageLength = 10000;
// Long enough to outlast any client's time-out; the server's stop cuts it short.
constexpr double kStallSeconds = 3600;

std::optional<uint64_t> decimal(std::string_view text) {
    uint64_t value = 0;
    // For an unsigned type from_chars takes no sign and no leading blank. Requiring it to stop at
    // the end of the text refuses 12x, and a number past 64 bits comes back as an error in rc.
    auto [end, rc] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || rc != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A parameter of "a=1&b=2": nothing when absent, an empty optional inside when not a number.
std::optional<std::optional<uint64_t>> queryNumber(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        size_t eq = pair.find('=');
        // The first match wins: limit=5&limit=9 gives 5. A bare name without = counts as absent,
        // while limit= reaches decimal with empty text and counts as not a number.
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) return decimal(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

OBTestHTTPResponse json(const OBValue& value, int status = 200) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(value, OBJSONWritingSortedKeys, nullptr);
    return OBTestHTTPResponse::json(data ? data->toString() : "{}", status);
}

Ref<RKSBackup> backupRecord(const CFXScenario::Backup& backup) {
    Ref<RKSBackup> record = RKSBackup::make();
    record->setBackupUDID(backup.udid);
    record->setQuotaUsed(backup.quotaUsed);
    // The map walks in ascending snapshot number. File records stay out of this record:
    // filesAnswer serves them page by page.
    for (const auto& [number, each] : backup.snapshots) {
        Ref<RKSSnapshot> snapshot = RKSSnapshot::make();
        snapshot->setSnapshotID(number);
        snapshot->setLastModified(each.lastModified);
        snapshot->setCommitted(each.committed);
        Ref<RKSSnapshotAttributes> attributes = RKSSnapshotAttributes::make();
        if (!each.deviceName.empty()) attributes->setDeviceName(each.deviceName);
        snapshot->setAttributes(attributes);
        record->addSnapshot(snapshot);
    }
    return record;
}

OBTestHTTPResponse faultAnswer(const CFXFault& fault) {
    OBTestHTTPResponse answer;
    // The first kind that applies wins, so a token challenge answers 401 whatever status the fault
    // carries. Without a status, html answers 503 and the kinds after it 200.
    if (fault.tokenChallenge) {
        answer = OBTestHTTPResponse::text("token required", 401);
        answer.header("WWW-Authenticate", "X-OrbitvaultAuthToken realm=\"cloud\"");
    } else if (fault.html) {
        answer = OBTestHTTPResponse::text("<!DOCTYPE html><html><body><h1>Service Unavailable</h1></body></html>",
                                          fault.status ? fault.status : 503);
        answer.contentType = "text/html";
    } else if (fault.bodyLength >= 0) {
        answer = OBTestHTTPResponse::text(std::string(size_t(fault.bodyLength), 'x'), fault.status ? fault.status : 200);
        answer.contentType = "application/octet-stream";
    } else {
        answer = OBTestHTTPResponse::text(fault.body, fault.status ? fault.status : 200);
        answer.contentType = fault.contentType;
    }
    // Set after the branches, so a stall can go with each of the answers above; a fault with
    // nothing else is a delayed 200.
    if (fault.stall) answer.delay = kStallSeconds;
    return answer;
}

}  // namespace

std::optional<CFXFault> CFXFault::faultWithJSON(const OBValue& json, std::string* why) {
    CFXFault fault;
    fault.path = json["path"].stringValue();
    // The comma operator stores the reason and then returns no fault, so why must not be null.
    // takeFault compares the path whole, without prefixes or patterns.
    if (fault.path.empty() || fault.path.front() != '/') return *why = "a fault needs \"path\" starting with \"/\"", std::nullopt;
    fault.status = json["status"].intValue();
    fault.body = json["body"].stringValue();
    if (json["contentType"].isString()) fault.contentType = json["contentType"].string();
    fault.html = json["html"].boolValue();
    if (json["bodyLength"].isNumber()) fault.bodyLength = json["bodyLength"].longLongValue();
    fault.stall = json["stall"].boolValue();
    fault.tokenChallenge = json["tokenChallenge"].boolValue();
    if (json["times"].isNumber()) fault.times = json["times"].longLongValue();
    fault.overfill = json["overfill"].boolValue();
    if (json["skip"].isNumber()) fault.skip = std::max<int64_t>(0, json["skip"].longLongValue());
    // faultAnswer builds the whole body in memory, hence the cap.
    if (fault.bodyLength > (int64_t(64) << 20)) return *why = "\"bodyLength\" is at most 64 MiB", std::nullopt;
    // At least one field that makes a fault is needed: "body", "times" or "skip" alone is refused,
    // and a negative "bodyLength" counts as not given.
    if (!fault.status && !fault.html && fault.bodyLength < 0 && !fault.stall && !fault.tokenChallenge && !fault.overfill)
        return *why = "a fault needs \"status\", \"html\", \"bodyLength\", \"stall\", \"tokenChallenge\" or \"overfill\"",
               std::nullopt;
    return fault;
}

// State shared by the request handler and CFXServer's own methods. The lock guards scenario and
// faults. It is a plain mutex, so a method holding it must not call another that takes it, and it
// is mutable so that the const state() can lock.
struct CFXServer::Impl {
    OBTestHTTPServer http;
    mutable std::mutex lock;
    Ref<CFXScenario> scenario;
    std::vector<CFXFault> faults;

    // Faults are tried in the order added. With skip 1 and times 2, request 1 lowers skip to 0 and
    // passes, request 2 lowers times to 1, request 3 lowers it to 0 and removes the fault, and
    // request 4 is served normally. While one fault is skipping, a later one for the same path can
    // still answer.
    std::optional<CFXFault> takeFault(const std::string& path) {
        std::lock_guard g(lock);
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (it->path != path) continue;
            if (it->skip > 0) {
                --it->skip;
                continue;
            }
            // Copied first, since erase destroys the element. A times of 0 or less is not counted
            // down, so such a fault stays until the list is cleared.
            CFXFault fault = *it;
            if (it->times > 0 && --it->times == 0) faults.erase(it);
            return fault;
        }
        return std::nullopt;
    }

    OBTestHTTPResponse serve(const OBTestHTTPRequest& request) {
        // Control routes go first, so a fault neither blocks them nor is used up by them.
        if (request.path.rfind(kFixturePrefix, 0) == 0) return fixtureAnswer(request);
        std::optional<CFXFault> fault = takeFault(request.path);
        // An overfill fault goes on to filesAnswer and its other effects are ignored; on another
        // route it is used up without changing the answer.
        if (fault && !fault->overfill) return faultAnswer(*fault);
        if (request.method != "GET") return OBTestHTTPResponse::text("method not allowed", 405);
        if (request.path == "/configuration") return configurationAnswer();
        if (request.path.rfind(kBackupsPrefix, 0) == 0) {
            std::string rest = request.path.substr(kBackupsPrefix.size());
            size_t slash = rest.find('/');
            if (slash == std::string::npos) return backupAnswer(rest);
            // The slash stays with the second part: abcd/snapshots/1/files splits into abcd and
            // /snapshots/1/files, the form filesAnswer tests for.
            return filesAnswer(rest.substr(0, slash), rest.substr(slash), request.query, fault && fault->overfill);
        }
        return OBTestHTTPResponse::text("not found", 404);
    }

    OBTestHTTPResponse configurationAnswer() {
        OBDictionary configuration;
        {
            std::lock_guard g(lock);
            configuration = scenario->configuration;
        }
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(std::move(configuration)), OBPropertyListXMLFormat_v1_0, 0, nullptr);
        OBTestHTTPResponse answer = OBTestHTTPResponse::text(data ? data->toString() : "", data ? 200 : 500);
        answer.contentType = "application/x-plist";
        return answer;
    }

    OBTestHTTPResponse backupAnswer(const std::string& udid) {
        // Held to the end, because found points into the map. The UDID is looked up as exact text,
        // so upper-case digits get 404.
        std::lock_guard g(lock);
        auto found = scenario->backups.find(udid);
        if (found == scenario->backups.end()) return OBTestHTTPResponse::text("no such backup", 404);
        OBData body = backupRecord(found->second)->data();
        OBTestHTTPResponse answer = OBTestHTTPResponse::text(std::string(body.view()), 200);
        answer.contentType = "application/x-protobuf";
        answer.header("X-Last-Modified", std::to_string(found->second.lastModified));
        return answer;
    }

    // "/snapshots/<n>/files" of a backup: the records after "offset", at most "limit" (one more when overfilling).
    OBTestHTTPResponse filesAnswer(const std::string& udid, const std::string& rest, const std::string& query, bool overfill) {
        constexpr std::string_view kSnapshots = "/snapshots/", kFiles = "/files";
        // The length test matters for /snapshots/files, where prefix and suffix share a slash: 16
        // characters less 11 and 6 would wrap below zero in the subtraction that follows.
        if (rest.rfind(kSnapshots, 0) != 0 || rest.size() <= kSnapshots.size() + kFiles.size() ||
            rest.compare(rest.size() - kFiles.size(), kFiles.size(), kFiles) != 0)
            return OBTestHTTPResponse::text("not found", 404);
        std::optional<uint64_t> number = decimal(rest.substr(kSnapshots.size(), rest.size() - kSnapshots.size() - kFiles.size()));
        // value_or fills in an absent parameter only. offset=abc gives an optional that is empty
        // inside, which the test below turns into 400.
        std::optional<uint64_t> offset = queryNumber(query, "offset").value_or(0);
        std::optional<uint64_t> limit = queryNumber(query, "limit").value_or(1000);
        if (!number || !offset || !limit || *limit == 0 || *limit > kMaximumPageLength)
            return OBTestHTTPResponse::text("bad snapshot, offset or limit", 400);
        std::vector<Ref<RKSServiceFile>> page;
        {
            std::lock_guard g(lock);
            auto backup = scenario->backups.find(udid);
            if (backup == scenario->backups.end()) return OBTestHTTPResponse::text("no such backup", 404);
            auto snapshot = backup->second.snapshots.find(uint32_t(*number));
            // The lookup above used the narrowed number; this test keeps 4294967297 from being
            // served as snapshot 1.
            if (*number > UINT32_MAX || snapshot == backup->second.snapshots.end())
                return OBTestHTTPResponse::text("no such snapshot", 404);
            const std::vector<Ref<RKSServiceFile>>& files = snapshot->second.files;
            // With 2500 files, offset 2000 and limit 1000, end is 2500 and the page has 500
            // records. Without overfill, an offset past the last file gives an empty page, not an
            // error.
            uint64_t end = std::min<uint64_t>(files.size(), *offset + *limit + (overfill ? 1 : 0));
            for (uint64_t i = *offset; i < end; ++i) page.push_back(files[size_t(i)]);
            // Near the end of the list the extra record is not there, so the last file is repeated
            // until the page is one over: 2 files with limit 2 give 3 records. A snapshot without
            // files has nothing to repeat and stays empty.
            if (overfill && page.size() <= *limit && !files.empty())
                while (page.size() <= *limit) page.push_back(files.back());
        }
        // Encoded outside the lock; page holds its own references, so a snapshot dropped meanwhile
        // does not take the records away.
        OBData body = RKSServiceFile::pageDataWithFiles(page);
        OBTestHTTPResponse answer = OBTestHTTPResponse::text(std::string(body.view()), 200);
        answer.contentType = "application/x-protobuf";
        return answer;
    }

    OBTestHTTPResponse fixtureAnswer(const OBTestHTTPRequest& request) {
        const std::string name = request.path.substr(kFixturePrefix.size());
        if (name == "requests" && request.method == "GET") return json(OBValue(requestsOfService()));
        if (name == "state" && request.method == "GET") return json(OBValue(state()));
        if (name == "faults" && request.method == "DELETE") {
            std::lock_guard g(lock);
            faults.clear();
            return json(OBValue(OBDictionary{{"faults", OBValue(0)}}));
        }
        OBValue document = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(request.body), 0, nullptr);
        if (name == "faults" && request.method == "POST") {
            std::string why;
            // Checked before the list is touched, so a refused fault leaves the waiting ones as
            // they were.
            std::optional<CFXFault> fault = CFXFault::faultWithJSON(document, &why);
            if (!fault) return json(OBValue(OBDictionary{{"error", OBValue(why)}}), 400);
            std::lock_guard g(lock);
            faults.push_back(std::move(*fault));
            return json(OBValue(OBDictionary{{"faults", OBValue(uint64_t(faults.size()))}}));
        }
        if (name == "scenario" && request.method == "POST") return changeScenario(document);
        return OBTestHTTPResponse::text("not found", 404);
    }

    // {"backup": udid, "drop": true} drops a backup; {"backup": udid, "lastModified": N} sets its time;
    // {"backup": udid, "snapshot": {...}} adds or replaces a snapshot; {"backup": udid, "dropSnapshot": N} drops one.
    OBTestHTTPResponse changeScenario(const OBValue& change) {
        std::lock_guard g(lock);
        auto found = scenario->backups.find(change["backup"].stringValue());
        if (found == scenario->backups.end()) return json(OBValue(OBDictionary{{"error", OBValue("no such backup")}}), 404);
        CFXScenario::Backup& backup = found->second;
        // The steps run in a fixed order, so dropSnapshot 1 together with a snapshot numbered 2
        // swaps them in one request. Dropping a number that is not there changes nothing and is
        // still answered as changed.
        if (change["lastModified"].isNumber()) backup.lastModified = change["lastModified"].unsignedLongLongValue();
        if (change["dropSnapshot"].isNumber()) backup.snapshots.erase(uint32_t(change["dropSnapshot"].unsignedLongLongValue()));
        if (change["snapshot"].isDictionary()) {
            try {
                CFXScenario::Snapshot snapshot = CFXScenario::snapshotWithJSON(change["snapshot"]);
                backup.snapshots[snapshot.snapshotID] = std::move(snapshot);
            } catch (const std::invalid_argument& e) {
                return json(OBValue(OBDictionary{{"error", OBValue(e.what())}}), 400);
            }
        }
        // Comes last, because backup refers into the entry that found names and would dangle after
        // the erase.
        if (change["drop"].boolValue()) scenario->backups.erase(found);
        return json(OBValue(OBDictionary{{"changed", OBValue(true)}}));
    }

    OBArray requestsOfService() const {
        OBArray all;
        for (const OBTestHTTPRequest& r : http.requests()) {
            // Leaves out the control calls, so the list shows just what was asked of the service.
            // No lock is taken, as neither scenario nor faults is read here.
            if (r.path.rfind(kFixturePrefix, 0) == 0) continue;
            OBDictionary headers;
            for (const auto& [name, value] : r.headers) headers.set(name, OBValue(value));
            all.push_back(OBValue(OBDictionary{{"method", OBValue(r.method)},
                                               {"path", OBValue(r.path)},
                                               {"query", OBValue(r.query)},
                                               {"headers", OBValue(std::move(headers))}}));
        }
        return all;
    }

    OBDictionary state() const {
        std::lock_guard g(lock);
        OBArray backups;
        for (const auto& [udid, backup] : scenario->backups) {
            OBArray snapshots;
            for (const auto& [number, snapshot] : backup.snapshots) snapshots.push_back(OBValue(uint64_t(number)));
            uint64_t files = 0;
            // Adds up over the snapshots, so a file listed in two of them counts twice.
            for (const auto& [number, snapshot] : backup.snapshots) files += snapshot.files.size();
            backups.push_back(OBValue(OBDictionary{{"udid", OBValue(udid)},
                                                   {"lastModified", OBValue(backup.lastModified)},
                                                   {"snapshots", OBValue(std::move(snapshots))},
                                                   {"files", OBValue(files)}}));
        }
        return OBDictionary{{"backups", OBValue(std::move(backups))}, {"faults", OBValue(uint64_t(faults.size()))}};
    }
};

CFXServer::CFXServer() : _impl(std::make_unique<Impl>()) {}

Ref<CFXServer> CFXServer::make(Ref<CFXScenario> scenario) {
    Ref<CFXServer> server = adopt(new CFXServer());
    Impl* impl = server->_impl.get();
    impl->scenario = std::move(scenario);
    // The scenario is set first because serve dereferences it. The handler captures the bare Impl
    // pointer rather than a Ref to the server, so it does not keep the server alive.
    impl->http.handleOtherPaths([impl](const OBTestHTTPRequest& request) { return impl->serve(request); });
    return server;
}

// Stopping must come before the members go: http is Impl's first member and so is destroyed last,
// after the scenario, faults and lock that its handler uses.
CFXServer::~CFXServer() { stop(); }

int CFXServer::port() const noexcept { return _impl->http.port(); }

std::string CFXServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port()); }

void CFXServer::addFault(CFXFault fault) {
    std::lock_guard g(_impl->lock);
    // Added as given, without the checks that faultWithJSON makes.
    _impl->faults.push_back(std::move(fault));
}

OBArray CFXServer::requests() const { return _impl->requestsOfService(); }

void CFXServer::stop() { _impl->http.stop(); }

void CFXServer::obRegister(OBRegistry& r) { r.def<CFXServer, OBObject>("CFXServer"); }
