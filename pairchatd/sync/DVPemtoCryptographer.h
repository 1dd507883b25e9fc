#pragma once
// The one place in pairchatd that touches the device salt: read from the
// keychain (a key item of the text-input group, readable only while the device
// is unlocked), kept in memory once found, and used to digest a recipient's
// name. All of its state lives on its serial queue.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view DVPemtoCryptographerQueueLabel = "com.orivane.TextInput.crypto";
inline constexpr std::string_view DVPemtoDeviceSaltAccessGroup = "com.orivane.TextInput";
inline constexpr std::string_view DVPemtoDeviceSaltApplicationLabel = "deviceSalt";

class DVPemtoCryptographer : public OBObject {
public:
    static DVPemtoCryptographer* sharedCryptographer();
    static Ref<DVPemtoCryptographer> make();

    OBDispatchQueue* dispatchQueue() const { return _dispatchQueue.get(); }
    // Only on `dispatchQueue`: anywhere else it is reported and answers nothing.
    std::optional<OBData> deviceSalt();
    // From any queue but `dispatchQueue`; nothing for an empty name or without a salt.
    std::optional<std::string> stringDigestForName(std::string_view name);

    const std::optional<std::string>& cachedRecipientName() const { return _cachedRecipientName; }
    void setCachedRecipientName(std::optional<std::string> name) { _cachedRecipientName = std::move(name); }
    const std::optional<std::string>& cachedRecipientDigest() const { return _cachedRecipientDigest; }
    void setCachedRecipientDigest(std::optional<std::string> digest) { _cachedRecipientDigest = std::move(digest); }

    // The digest text: each byte of SHA-1(name, salt) as "%x", unpadded, as the wrist device writes it.
    static std::string digestText(const OBData& digest);

    static void obRegister(OBRegistry&);

private:
    DVPemtoCryptographer();

    std::optional<OBData> _deviceSalt;
    Ref<OBDispatchQueue> _dispatchQueue;
    std::optional<std::string> _cachedRecipientName;
    std::optional<std::string> _cachedRecipientDigest;
};
