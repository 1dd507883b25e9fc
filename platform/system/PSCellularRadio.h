#pragma once
// The cellular radio of the device: whether cellular data is on, the carrier
// and its identity (mobile country and network codes), the line's phone
// number and the network interface (and address) cellular traffic leaves by. Kept beside the
// device conditions in the run folder (the same file, the same change
// notification), so every program sees what vyn-devicectl or a test set.

#include "platform/core/OBObject.h"
#include "platform/net/OBURLRequest.h"

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class PSCellularRadio : public OBObject {
public:
    static PSCellularRadio* sharedRadio();

    bool isCellularDataEnabled() const;
    // A carrier is registered: texts can be sent.
    bool hasCellularService() const;
    std::string carrierName() const;
    std::string mobileCountryCode() const;
    std::string mobileNetworkCode() const;
    std::string phoneNumber() const;
    // The interface that carries cellular data ("" none).
    std::string cellularInterfaceName() const;
    // The address the line's traffic leaves from on that interface ("" the interface's own): a
    // stand-in radio on the loopback interface has one of its own so servers can tell its requests.
    std::string cellularSourceAddress() const;
    // The way out while cellular data is on and an interface is set: what a cellular-only request is bound to.
    std::optional<OBURLCellularRoute> cellularDataRoute() const;

    bool setCellularDataEnabled(bool on);
    // An empty carrier name ends the service.
    bool setCarrier(std::string_view name, std::string_view mcc, std::string_view mnc);
    bool setPhoneNumber(std::string_view number);
    // Only a plain interface name (as the kernel allows: at most 15 bytes, no "/" or spaces).
    bool setCellularInterfaceName(std::string_view name);

    // A numeric IPv4 or IPv6 address, or "" for the interface's own.
    bool setCellularSourceAddress(std::string_view address);

    static bool isValidInterfaceName(std::string_view name);

    static void obRegister(OBRegistry&);

private:
    PSCellularRadio() = default;
    std::string text(std::string_view key) const;
    bool set(const OBDictionary& values) const;
};
