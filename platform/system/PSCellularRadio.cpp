/*
 * Keeps the cellular settings as keys in the device conditions state and reads them afresh on each
 * call, so nothing is cached in the object. Getters go through text or read the state directly;
 * setters check their input and then pass through set, which writes only real differences.
 * cellularDataRoute combines the switch, interface and address into the route that the URL layer
 * asks for.
 */
#include "platform/system/PSCellularRadio.h"

#include "platform/core/OBRuntime.h"
#include "platform/net/OBURLRequest.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSDeviceServiceState.h"

#include <arpa/inet.h>
#include <cctype>

namespace {
const PSDeviceServiceState& state() {
    static const PSDeviceServiceState s =
        PSDeviceServiceState::inRunFolder("deviceconditions", PSDeviceConditionsDidChangeNotification);
    return s;
}

// Both bounds are inclusive. The characters are taken as unsigned because std::isdigit is
// undefined for negative values.
bool isDigits(std::string_view s, size_t min, size_t max) {
    if (s.size() < min || s.size() > max) return false;
    for (unsigned char c : s)
        if (!std::isdigit(c)) return false;
    return true;
}
}  // namespace

PSCellularRadio* PSCellularRadio::sharedRadio() {
    static PSCellularRadio* const shared = new PSCellularRadio();  // its first reference is never let go
    return shared;
}

std::string PSCellularRadio::text(std::string_view key) const {
    // The dictionary is held in a local because find answers a pointer into it.
    OBDictionary all = state().read();
    const OBValue* v = all.find(key);
    // A missing key and a value that is not a string both read as "", which callers take to mean
    // not set.
    return v && v->isString() ? v->string() : std::string();
}

bool PSCellularRadio::set(const OBDictionary& values) const {
    return state().update([&](OBDictionary& all) {
        bool changed = false;
        for (const auto& [key, value] : values) {
            const OBValue* old = all.find(key);
            // Equal values are skipped, and if no key differs the edit answers false, so setting
            // the same state again is not treated as a change.
            if (old && *old == value) continue;
            all.set(key, value);
            changed = true;
        }
        return changed;
    });
}

bool PSCellularRadio::isCellularDataEnabled() const {
    OBDictionary all = state().read();
    const OBValue* v = all.find("CellularData");
    return v && v->boolValue();
}

// Service is not stored by itself: it follows from the carrier name, so clearing the name ends it.
bool PSCellularRadio::hasCellularService() const { return !carrierName().empty(); }
std::string PSCellularRadio::carrierName() const { return text("Carrier"); }
std::string PSCellularRadio::mobileCountryCode() const { return text("MCC"); }
std::string PSCellularRadio::mobileNetworkCode() const { return text("MNC"); }
std::string PSCellularRadio::phoneNumber() const { return text("PhoneNumber"); }
std::string PSCellularRadio::cellularInterfaceName() const { return text("CellularInterface"); }

bool PSCellularRadio::setCellularDataEnabled(bool on) { return set({{"CellularData", on}}); }

bool PSCellularRadio::setCarrier(std::string_view name, std::string_view mcc, std::string_view mnc) {
    // The country code has exactly three digits and the network code two or three: "310" with "26"
    // passes, "31" with "26" does not. Without a name the codes are not checked, because they are
    // dropped below.
    if (!name.empty() && (!isDigits(mcc, 3, 3) || !isDigits(mnc, 2, 3))) return false;
    if (name.size() > 256) return false;
    // All three keys change in one update, so a reader does not find a new carrier with old codes.
    // An empty name blanks both codes too.
    return set({{"Carrier", name}, {"MCC", name.empty() ? "" : mcc}, {"MNC", name.empty() ? "" : mnc}});
}

bool PSCellularRadio::setPhoneNumber(std::string_view number) {
    if (number.size() > 32) return false;
    return set({{"PhoneNumber", number}});
}

bool PSCellularRadio::isValidInterfaceName(std::string_view name) {
    // An empty name passes the whole check, which is how the setter removes the interface.
    if (name.size() > 15) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != ':') return false;
    // Both names consist of allowed characters, so the loop lets them through and they are refused
    // here.
    return name != "." && name != "..";
}

bool PSCellularRadio::setCellularInterfaceName(std::string_view name) {
    return isValidInterfaceName(name) && set({{"CellularInterface", name}});
}

std::string PSCellularRadio::cellularSourceAddress() const { return text("CellularAddress"); }

bool PSCellularRadio::setCellularSourceAddress(std::string_view address) {
    if (!address.empty()) {
        // inet_pton needs a terminated string, which a string_view does not promise. The buffer
        // has the size of an IPv6 address, so the shorter IPv4 form fits as well; a host name
        // fails both parses.
        std::string text(address);
        unsigned char bytes[sizeof(in6_addr)];
        if (address.size() > INET6_ADDRSTRLEN || (inet_pton(AF_INET, text.c_str(), bytes) != 1 && inet_pton(AF_INET6, text.c_str(), bytes) != 1))
            return false;
    }
    return set({{"CellularAddress", address}});
}

// No route is answered when data is off or no interface is set. An empty address does not prevent
// a route; it is passed on as it is.
std::optional<OBURLCellularRoute> PSCellularRadio::cellularDataRoute() const {
    if (!isCellularDataEnabled()) return std::nullopt;
    std::string name = cellularInterfaceName();
    if (name.empty()) return std::nullopt;
    return OBURLCellularRoute{name, cellularSourceAddress()};
}

OB_REGISTERS(PSCellularRadio);

// Registering has an effect beyond the class itself: it installs the route provider, so this must
// have run before the URL layer can get a route from the radio.
void PSCellularRadio::obRegister(OBRegistry& r) {
    // The URL layer binds a cellular-only request to the radio's interface, read at each request.
    OBURLRequest::setCellularRouteProvider([] { return sharedRadio()->cellularDataRoute(); });
    r.def<PSCellularRadio, OBObject>("PSCellularRadio")
        .classMethod("sharedRadio", &PSCellularRadio::sharedRadio)
        .exposed("isCellularDataEnabled", &PSCellularRadio::isCellularDataEnabled)
        .exposed("carrierName", &PSCellularRadio::carrierName)
        .exposed("mobileCountryCode", &PSCellularRadio::mobileCountryCode)
        .exposed("mobileNetworkCode", &PSCellularRadio::mobileNetworkCode)
        .exposed("phoneNumber", &PSCellularRadio::phoneNumber)
        .factory(nullptr);
}
