/*
 * Keeps the list of faults the store is told to produce and hands them out by request path.
 * faultWithJSON checks a description and turns it into a fault without touching the list; add then
 * queues it, and take uses it up one request at a time. The list is shared between threads, so
 * add, take, descriptions and clear each hold the lock for their whole run.
 */
#include "tools/store-fixture/SFXFaultTable.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(SFXFaultTable);

namespace {

// Bounds on what one fault may ask of the store, so a mistyped one cannot hang it.
constexpr double kMaximumDelay = 300;
constexpr int64_t kMaximumCount = 1000000;

// "vlapStatus" (and its "reconnectInterval"): a purchase-history answer of that status.
bool readPurchaseHistoryStatus(const OBValue& json, SFXFault& f, std::string* why) {
    // Without a "vlapStatus" there is nothing to check, and a "reconnectInterval" on its own is
    // ignored.
    if (json["vlapStatus"].isNull()) return true;
    f.vlapStatus = json["vlapStatus"].longLongValue();
    f.reconnectInterval = json["reconnectInterval"].longLongValue();
    // Zero is refused for the status but allowed for the interval. The upper bound keeps both
    // within 32 bits.
    if (f.vlapStatus <= 0 || f.vlapStatus > 0xFFFFFFFFll || f.reconnectInterval < 0 || f.reconnectInterval > 0xFFFFFFFFll) {
        *why = "\"vlapStatus\" and \"reconnectInterval\" must be unsigned 32-bit numbers";
        return false;
    }
    // Relies on the status and answer already being read into the fault, so faultWithJSON must
    // call this after setting them.
    if (f.status != 0 || f.answer.isDictionary()) {
        *why = "a fault gives one of \"status\", \"answer\" and \"vlapStatus\"";
        return false;
    }
    return true;
}

}  // namespace

// Returns the fault, or nothing with the reason in why. why is written without a null check, so it
// must point to a string.
std::optional<SFXFault> SFXFaultTable::faultWithJSON(const OBValue& json, std::string* why) {
    auto fail = [&](std::string message) {
        *why = std::move(message);
        return std::nullopt;
    };
    if (!json.isDictionary()) return fail("a fault is a JSON object");
    SFXFault f;
    f.path = json["path"].stringValue();
    // Paths under "/_fixture/" are refused as well, so a fault cannot be set on them.
    if (f.path.empty() || f.path[0] != '/' || f.path.rfind("/_fixture/", 0) == 0)
        return fail("\"path\" must be a store path beginning with \"/\"");
    // A count that is missing or not a number keeps the default of SFXFault, which must still pass
    // the range check below.
    if (json["count"].isNumber()) f.count = json["count"].longLongValue();
    if (f.count < 1 || f.count > kMaximumCount) return fail("\"count\" must be from 1 to 1000000");
    if (json["status"].isNumber()) f.status = json["status"].intValue();
    if (f.status != 0 && (f.status < 100 || f.status > 599)) return fail("\"status\" must be an HTTP status");
    for (const auto& [name, value] : json["headers"].dictionary()) {
        // A line break in a name or value, or a colon in a name, would change how the header lines
        // are split when sent.
        if (name.view().find_first_of("\r\n:") != std::string::npos || value.stringValue().find_first_of("\r\n") != std::string::npos)
            return fail("a header field may hold no line break");
        f.headers.emplace_back(name, value.stringValue());
    }
    f.body = json["body"].stringValue();
    if (!json["answer"].isNull() && !json["answer"].isDictionary()) return fail("\"answer\" must be a JSON object");
    if (f.status != 0 && json["answer"].isDictionary()) return fail("a fault gives a \"status\" or an \"answer\", not both");
    f.answer = json["answer"];
    // Clamped before the cast: -1 becomes 0, where a direct conversion to size_t would give a huge
    // length.
    if (json["cutAfter"].isNumber()) f.cutAfter = size_t(std::max<int64_t>(0, json["cutAfter"].longLongValue()));
    f.delay = json["delay"].doubleValue();
    f.bytesPerSecond = json["bytesPerSecond"].doubleValue();
    if (f.delay < 0 || f.delay > kMaximumDelay) return fail("\"delay\" must be from 0 to 300 seconds");
    if (f.bytesPerSecond < 0) return fail("\"bytesPerSecond\" must not be negative");
    if (!readPurchaseHistoryStatus(json, f, why)) return std::nullopt;
    return f;
}

void SFXFaultTable::add(SFXFault fault) {
    std::lock_guard g(_lock);
    _faults.push_back(std::move(fault));
}

// The oldest fault whose path matches exactly is used first; later ones for the same path wait
// until it is spent.
std::optional<SFXFault> SFXFaultTable::take(const std::string& path) {
    std::lock_guard g(_lock);
    auto it = std::find_if(_faults.begin(), _faults.end(), [&](const SFXFault& f) { return f.path == path; });
    if (it == _faults.end()) return std::nullopt;
    // Copied before the count drops, because erasing destroys the entry. With a count of 2, the
    // first call returns a copy saying 2 and leaves 1; the second returns 1 and removes the fault.
    SFXFault taken = *it;
    if (--it->count == 0) _faults.erase(it);
    return taken;
}

OBDictionary SFXFault::description() const {
    OBDictionary d{{"path", OBValue(path)}, {"count", OBValue(count)}, {"status", OBValue(status)},
                   {"delay", OBValue(delay)}, {"bytesPerSecond", OBValue(bytesPerSecond)}};
    // The optional parts appear only when they are set, so a missing key means the fault does not
    // use that feature.
    if (cutAfter) d.set("cutAfter", OBValue(uint64_t(*cutAfter)));
    if (answer.isDictionary()) d.set("answer", answer);
    if (vlapStatus) d.set("vlapStatus", OBValue(vlapStatus));
    OBDictionary fields;
    for (const auto& [name, value] : headers) fields.set(name, OBValue(value));
    d.set("headers", OBValue(std::move(fields)));
    return d;
}

// Lists the faults still waiting, in the order they were added; each count is what remains, not
// what was first asked for.
OBArray SFXFaultTable::descriptions() const {
    std::lock_guard g(_lock);
    OBArray out;
    for (const auto& f : _faults) out.emplace_back(f.description());
    return out;
}

void SFXFaultTable::clear() {
    std::lock_guard g(_lock);
    _faults.clear();
}

void SFXFaultTable::obRegister(OBRegistry& r) { r.def<SFXFaultTable, OBObject>("SFXFaultTable").factory(nullptr); }
