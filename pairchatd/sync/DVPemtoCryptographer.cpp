#include "DVPemtoCryptographer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/system/keychain/VaultryConstants.h"

#include <cstdio>

OB_REGISTERS(DVPemtoCryptographer);

namespace {

std::string key(std::string_view name) { return std::string(name); }

// The salt's item: the text-input group alone, readable only while unlocked.
OBDictionary saltQuery() {
    return OBDictionary{{key(kVaultryClass), OBValue(kVaultryClassKey)},
                        {key(kVaultryReturnData), OBValue(true)},
                        {key(kVaultryAttrAccessible), OBValue(kVaultryAttrAccessibleWhenUnlocked)},
                        {key(kVaultryAttrApplicationLabel), OBValue(DVPemtoDeviceSaltApplicationLabel)},
                        {key(kVaultryAttrAccessGroup), OBValue(DVPemtoDeviceSaltAccessGroup)}};
}

}  // namespace

DVPemtoCryptographer::DVPemtoCryptographer()
    : _dispatchQueue(obDispatchQueueCreate(DVPemtoCryptographerQueueLabel, OBDispatchQueueSerial)) {}

DVPemtoCryptographer* DVPemtoCryptographer::sharedCryptographer() {
    static DVPemtoCryptographer* shared = make().leak();
    return shared;
}

Ref<DVPemtoCryptographer> DVPemtoCryptographer::make() { return adopt(new DVPemtoCryptographer()); }

std::optional<OBData> DVPemtoCryptographer::deviceSalt() {
    if (OBDispatchQueue::current() != _dispatchQueue.get()) {
        OB_REPORT("-[DVPemtoCryptographer deviceSalt]", "called off the cryptographer's queue");
        return std::nullopt;
    }
    if (_deviceSalt) return _deviceSalt;
    // No item, a locked device or a failed query alike: nothing, and nothing kept, so the next call asks again.
    OBValue result;
    if (VaultryCopyMatching(saltQuery(), &result) == kVaultryStatusSuccess && result.isData()) _deviceSalt = result.data();
    return _deviceSalt;
}

std::string DVPemtoCryptographer::digestText(const OBData& digest) {
    std::string text;
    for (size_t i = 0; i < digest.length(); ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%x", digest.bytes()[i]);
        text += hex;
    }
    return text;
}

std::optional<std::string> DVPemtoCryptographer::stringDigestForName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // A synchronous call onto the queue it runs on would never return.
    if (OBDispatchQueue::current() == _dispatchQueue.get()) {
        OB_REPORT("-[DVPemtoCryptographer stringDigestForName:]", "called on the cryptographer's own queue");
        return std::nullopt;
    }
    std::optional<std::string> result;
    obDispatchSync(_dispatchQueue.get(), [&] {
        if (_cachedRecipientName == name) {
            result = _cachedRecipientDigest;
            return;
        }
        std::optional<OBData> salt = deviceSalt();
        if (!salt) return;
        OBDigest sha1(OBDigest::Algorithm::SHA1);
        sha1.update(name);
        sha1.update(*salt);
        result = digestText(sha1.finish());
        setCachedRecipientName(std::string(name));
        setCachedRecipientDigest(result);
    });
    return result;
}

void DVPemtoCryptographer::obRegister(OBRegistry& r) {
    r.def<DVPemtoCryptographer, OBObject>("DVPemtoCryptographer");
}
