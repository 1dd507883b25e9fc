#pragma once
// The device's carrier-bundle status for a service type, as the daemon's
// subscription poll asks it of `VSDevice` by name: 1 when the cached status
// says this line's plan includes the subscription (service type 0), else 0.

#include <cstdint>

class OBRegistry;

struct VSDeviceCarrierBundle {
    static int64_t carrierBundleStatusForServiceType(int64_t serviceType);
    static void obRegister(OBRegistry&);
};
