#pragma once
// The handles through which the device tools take an encrypted file from the
// drive: each decrypts with the key bag and the file's wrapped key, and takes no
// more bytes than the limit (the record's size with its IV and padding), so a
// hostile drive cannot fill the device. Without a key bag the handles are plain.

#include "arkivo/files/RKFileHandle.h"
#include "platform/core/OBData.h"

#include <optional>

class RKKeyBag;

class RKToolsFileHandleFactory : public OBObject, public RKFileHandleFactory {
public:
    static Ref<RKToolsFileHandleFactory> factoryWithKeybag_key_limit(RKKeyBag* keybag, std::optional<OBData> key,
                                                                     int64_t limit);

    Ref<RKFileHandle> fileHandleWithPath_flags_mode_error(const std::string& path, int flags, uint16_t mode,
                                                          Ref<OBError>* outError) override;

    RKKeyBag* keybag() const noexcept { return _keybag.get(); }
    const std::optional<OBData>& key() const noexcept { return _key; }

    static void obRegister(OBRegistry&);

private:
    RKToolsFileHandleFactory(RKKeyBag* keybag, std::optional<OBData> key, int64_t limit);
    Ref<RKKeyBag> _keybag;
    std::optional<OBData> _key;
    int64_t _limit;
};
