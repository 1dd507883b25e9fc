#pragma once
// What kind of device the programs run on: chosen at start ($VYN_DEVICE,
// "phone" or "tablet") and switchable in tests.

#include "platform/core/OBValue.h"

#include <string>

// The toolkit's idiom numbers.
enum PSDeviceIdiom : int {
    PSDeviceIdiomPhone = 0,
    PSDeviceIdiomPad = 1,
};

struct PSDeviceModel {
    PSDeviceIdiom idiom = PSDeviceIdiomPhone;
    double screenWidth = 375;   // points, portrait
    double screenHeight = 812;
    double scale = 3;
    std::string modelName;      // "Vyn Phone"
    std::string productType;    // "VynPhone1,1"
    // The older product type whose store variants this device also runs ("" for none).
    std::string compatibleProductType;
    int64_t deviceClassNumber = 1;
    // The variant of the store's thinned applications that fits this device ("" for none).
    std::string thinningVariantIdentifier;
    std::string systemName = "Vyn";
    std::string systemVersion;  // the release version, "15.2"
    std::string buildVersion;   // "19C56"
    std::string hostUUID;       // the device's unique identifier
    bool internalBuild = false;
    bool multiUser = false;
    bool storeDemo = false;

    static PSDeviceModel phone();
    static PSDeviceModel tablet();
    // The large phone: a phone with the widest phone screen.
    static PSDeviceModel largePhone();
    bool isPad() const noexcept { return idiom == PSDeviceIdiomPad; }
};
