#pragma once
// Key bags: one random 256-bit key per data-protection class, kept wrapped
// (AES key wrap) under a key derived from the bag's secret with
// PBKDF2-HMAC-SHA256. A bag made from its serialised bytes is locked until
// unlocked with the secret; a bag just created is unlocked for its creator.
// Per-file keys are wrapped by the key of the file's class.
//
// Every call answers a CFRStatus code (CFRStatus.h).

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

class OBRegistry;

inline constexpr size_t kCFRClassKeyLength = 32;
inline constexpr size_t kCFRKeyBagUUIDLength = 16;

class CFRKeyBag : public OBObject {
public:
    enum class Kind : uint32_t { Backup = 1, OTABackup = 2 };
    using Key = std::array<uint8_t, kCFRClassKeyLength>;

    ~CFRKeyBag() override;

    Kind kind() const noexcept { return _kind; }
    bool isUnlocked() const;
    std::string description() const override;

    // Wraps a per-file key under the key of the class (classes outside 1–4 use class 4's):
    // the class as 4 big-endian bytes, then the 40-byte wrap.
    int wrapFileKey(int protectionClass, const Key& fileKey, OBData* outWrapped) const;
    // The class and the key back from a wrapped key.
    int unwrapFileKey(const OBData& wrapped, int* outClass, Key* outKey) const;

    static void obRegister(OBRegistry&);

private:
    friend int CFRKeyBagCreateWithData(const OBData&, Ref<CFRKeyBag>*);
    friend int CFRKeyBagCreateBackup(const OBData*, Ref<CFRKeyBag>*);
    friend int CFRKeyBagCreateOTABackup(const OBData*, Ref<CFRKeyBag>*);
    friend int CFRKeyBagUnlock(CFRKeyBag*, const OBData&);
    friend int CFRKeyBagChangeSecret(CFRKeyBag*, const OBData&, const OBData&);
    friend int CFRKeyBagCopyData(CFRKeyBag*, OBData*);
    friend int CFRKeyBagCopyUUID(CFRKeyBag*, OBData*);

    CFRKeyBag() = default;
    static int create(Kind kind, const OBData& secret, Ref<CFRKeyBag>* outBag);
    // Fresh salt and rounds; wraps the class keys held under the secret.
    int protectWithSecret(const OBData& secret);
    // Unwraps the stored class keys with the secret.
    int openWithSecret(const OBData& secret, std::map<int, Key>* outKeys) const;
    void forgetKeys();

    mutable std::mutex _lock;
    Kind _kind = Kind::Backup;
    OBData _uuid;
    OBData _salt;
    uint32_t _iterations = 0;
    std::map<int, OBData> _wrappedClassKeys;   // as stored
    std::map<int, Key> _classKeys;             // only while unlocked; wiped on release
};

// Opens a key bag from its serialised bytes; it is locked.
int CFRKeyBagCreateWithData(const OBData& data, Ref<CFRKeyBag>* outBag);
// A new backup key bag protected by the secret (none counts as empty), unlocked.
int CFRKeyBagCreateBackup(const OBData* secret, Ref<CFRKeyBag>* outBag);
// A new OTA key bag protected by the secret, unlocked.
int CFRKeyBagCreateOTABackup(const OBData* secret, Ref<CFRKeyBag>* outBag);
// kCFRErrorBadSecret when the secret does not open the keys.
int CFRKeyBagUnlock(CFRKeyBag* bag, const OBData& secret);
// Protects the same class keys with the new secret; the old one must open them.
int CFRKeyBagChangeSecret(CFRKeyBag* bag, const OBData& oldSecret, const OBData& newSecret);
// Bytes that CFRKeyBagCreateWithData accepts again; they hold no key in the clear.
int CFRKeyBagCopyData(CFRKeyBag* bag, OBData* outData);
int CFRKeyBagCopyUUID(CFRKeyBag* bag, OBData* outUUID);

// The process's OTA backup key bag, made on first use with a random secret; not owned by the caller.
CFRKeyBag* CFROTABackupKeyBag();
// Registers the serialised OTA key bag with the passcode; both absent removes the registration.
int CFRKeyBagRegisterOTABackup(const OBData* keybagData, const OBData* passcode);
// Whether an OTA key bag is registered, and whether an OTA backup is under way.
bool CFROTABackupIsRegistered();
bool CFROTABackupIsRunning();
int CFROTABackupStart();
int CFROTABackupStop();

// PBKDF2 rounds given to new secrets; bags keep their own count.
inline constexpr uint32_t kCFRDefaultIterations = 100000;
// The most rounds a serialised bag may ask for: stored bytes cannot make an unlock run for hours.
inline constexpr uint32_t kCFRMaximumIterations = 10000000;
