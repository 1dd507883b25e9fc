/*
 * Keeps the keys that wrap per-file keys, and turns a bag into bytes and back. A secret and a salt
 * derive one key, which wraps the four random class keys; those in turn wrap file keys. A created
 * bag starts with its class keys in memory, while one parsed from data holds just their wrapped
 * form until CFRKeyBagUnlock opens it; an empty _classKeys is what locked means. A mutex in the
 * bag guards its state, and a process-wide record with its own mutex holds the OTA registration
 * and running flag.
 */
#include "platform/frameworks/coffrel/CFRKeyBag.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBSymmetricKey.h"
#include "platform/frameworks/coffrel/CFRStatus.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstring>
#include <string_view>

OB_REGISTERS(CFRKeyBag);

namespace {

// Serialised form: "CFRK", a 4-byte version, then tagged fields (a 4-letter tag,
// a 4-byte length, the value), all integers big-endian.
constexpr std::string_view kMagic = "CFRK";
constexpr uint32_t kVersion = 1;
constexpr std::string_view kTagKind = "KIND", kTagUUID = "UUID", kTagSalt = "SALT", kTagIterations = "ITER",
                           kTagClassKey = "CKEY";
constexpr size_t kSaltLength = 16;
constexpr size_t kWrapLength = OBSymmetricKey::kWrappedLength;
// The classes that have a key of their own; parseBag demands a key for each.
constexpr int kFirstClass = 1, kLastClass = 4;

using Key = CFRKeyBag::Key;

void putU32(OBData& out, uint32_t v) {
    uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.append(b, 4);
}

uint32_t getU32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The tag must have 4 letters, as 4 bytes are copied whatever its size. A 4-byte value makes a
// 12-byte field: the tag, 00 00 00 04, the value.
void putField(OBData& out, std::string_view tag, const OBData& value) {
    out.append(tag.data(), 4);
    putU32(out, uint32_t(value.length()));
    out.append(value);
}

OBData u32Data(uint32_t v) {
    OBData d;
    putU32(d, v);
    return d;
}

bool randomBytes(uint8_t* out, size_t length) { return RAND_bytes(out, int(length)) == 1; }

std::optional<OBData> randomData(size_t length) {
    OBData d{std::vector<uint8_t>(length)};
    if (!randomBytes(d.mutableBytes(), length)) return std::nullopt;
    return d;
}

// A class outside 1 to 4 uses the key of class 4: 2 gives 2, while 0 and 9 give 4.
int classKeyIndex(int protectionClass) {
    return protectionClass >= kFirstClass && protectionClass <= kLastClass ? protectionClass : kLastClass;
}

// The OTA registration of the process.
struct OTAState {
    std::mutex lock;
    bool registered = false;
    // Set by CFROTABackupStart and cleared by CFROTABackupStop, apart from the registration.
    bool running = false;
    OBData keybagData;
};
// Created once and not destroyed, so a call made while the process exits still finds a live mutex.
OTAState& otaState() {
    static OTAState* s = new OTAState;
    return *s;
}

}  // namespace

CFRKeyBag::~CFRKeyBag() {
    for (auto& [cls, key] : _classKeys) OPENSSL_cleanse(key.data(), key.size());
}

bool CFRKeyBag::isUnlocked() const {
    std::lock_guard<std::mutex> guard(_lock);
    return !_classKeys.empty();
}

std::string CFRKeyBag::description() const {
    std::lock_guard<std::mutex> guard(_lock);
    return obStringWithFormat("<CFRKeyBag: %p uuid=%@ kind=%u %@>", this, _uuid.hexadecimalString(),
                              unsigned(_kind), _classKeys.empty() ? "locked" : "unlocked");
}

// The result is the class in 4 bytes, then the wrapped key. The class is stored as asked, not as
// the index: class 0 is wrapped with the key of class 4 but comes back as 0.
int CFRKeyBag::wrapFileKey(int protectionClass, const Key& fileKey, OBData* outWrapped) const {
    std::lock_guard<std::mutex> guard(_lock);
    if (_classKeys.empty()) return kCFRErrorNotUnlocked;
    auto it = _classKeys.find(classKeyIndex(protectionClass));
    if (it == _classKeys.end()) return kCFRErrorNotFound;
    OBData wrap;
    if (!OBSymmetricKey::wrap(it->second, fileKey, &wrap)) return kCFRErrorGeneral;
    OBData out = u32Data(uint32_t(protectionClass));
    out.append(wrap);
    *outWrapped = std::move(out);
    return kCFRSuccess;
}

int CFRKeyBag::unwrapFileKey(const OBData& wrapped, int* outClass, Key* outKey) const {
    if (wrapped.length() != 4 + kWrapLength) return kCFRErrorMalformed;
    int protectionClass = int(getU32(wrapped.bytes()));
    // A stored class of 0x80000000 or more turns negative in the cast and is refused.
    if (protectionClass < 0) return kCFRErrorMalformed;
    std::lock_guard<std::mutex> guard(_lock);
    if (_classKeys.empty()) return kCFRErrorNotUnlocked;
    auto it = _classKeys.find(classKeyIndex(protectionClass));
    if (it == _classKeys.end()) return kCFRErrorNotFound;
    // The class is handed out after the unwrap succeeds, so a failure leaves *outClass as it was.
    if (!OBSymmetricKey::unwrap(it->second, wrapped.subdata(4, kWrapLength), outKey)) return kCFRErrorBadSecret;
    *outClass = protectionClass;
    return kCFRSuccess;
}

// Overwrites the keys before the map frees them, since freeing alone can leave the bytes in
// memory. The caller holds _lock.
void CFRKeyBag::forgetKeys() {
    for (auto& [cls, key] : _classKeys) OPENSSL_cleanse(key.data(), key.size());
    _classKeys.clear();
}

// Wraps the class keys now in memory under a key derived from the secret and a new salt. The
// caller holds _lock, and the bag must be open: with no keys in memory an empty set would be
// stored.
int CFRKeyBag::protectWithSecret(const OBData& secret) {
    auto salt = randomData(kSaltLength);
    if (!salt) return kCFRErrorGeneral;
    OBSymmetricKey kek;
    if (!OBSymmetricKey::derive(secret, *salt, kCFRDefaultIterations, &kek.bytes())) return kCFRErrorGeneral;
    std::map<int, OBData> wrapped;
    for (const auto& [cls, key] : _classKeys)
        if (!kek.wrap(key, &wrapped[cls])) return kCFRErrorGeneral;
    // The salt, the iteration count and the wrapped keys belong together, so they are replaced
    // here, after the last step that can report a failure.
    _salt = std::move(*salt);
    _iterations = kCFRDefaultIterations;
    _wrappedClassKeys = std::move(wrapped);
    return kCFRSuccess;
}

// Opens the class keys with the secret, all or none: *outKeys is set once the last one has
// unwrapped. The caller holds _lock, which is not recursive, so taking it here would deadlock.
int CFRKeyBag::openWithSecret(const OBData& secret, std::map<int, Key>* outKeys) const {
    OBSymmetricKey kek;
    if (!OBSymmetricKey::derive(secret, _salt, _iterations, &kek.bytes())) return kCFRErrorGeneral;
    std::map<int, Key> keys;
    int rc = kCFRSuccess;
    for (const auto& [cls, wrapped] : _wrappedClassKeys) {
        // keys[cls] exists before the unwrap is tried, so the failing entry is wiped below as
        // well.
        if (!kek.unwrap(wrapped, &keys[cls])) {
            rc = kCFRErrorBadSecret;
            break;
        }
    }
    if (rc == kCFRSuccess) *outKeys = std::move(keys);
    // On failure this wipes the keys opened before the bad one; on success they have moved to the
    // caller.
    for (auto& [cls, key] : keys) OPENSSL_cleanse(key.data(), key.size());
    return rc;
}

void CFRKeyBag::obRegister(OBRegistry& r) { r.def<CFRKeyBag, OBObject>("CFRKeyBag"); }

namespace {

struct BagFields {
    CFRKeyBag::Kind kind = CFRKeyBag::Kind::Backup;
    OBData uuid, salt;
    uint32_t iterations = 0;
    std::map<int, OBData> wrapped;
};

// Every field is checked against the bytes: a damaged or hostile bag is refused, never half read.
int parseBag(const OBData& data, BagFields* out) {
    const uint8_t* p = data.bytes();
    size_t n = data.length();
    if (n < 8 || std::memcmp(p, kMagic.data(), 4) != 0 || getU32(p + 4) != kVersion) return kCFRErrorMalformed;
    bool haveKind = false, haveIterations = false;
    // Each turn takes one field of 8 + length bytes. at does not pass n, so n - at cannot wrap
    // round, and a length of 0xFFFFFFFF is simply too long for a short bag.
    for (size_t at = 8; at < n;) {
        if (n - at < 8) return kCFRErrorMalformed;
        std::string_view tag(reinterpret_cast<const char*>(p + at), 4);
        uint32_t length = getU32(p + at + 4);
        at += 8;
        if (length > n - at) return kCFRErrorMalformed;
        OBData value(p + at, length);
        at += length;
        // Fields may come in any order. A repeated one fails its condition and drops to the
        // refusal at the end, as do an unknown tag and a wrong length.
        if (tag == kTagKind && length == 4 && !haveKind) {
            uint32_t k = getU32(value.bytes());
            if (k != uint32_t(CFRKeyBag::Kind::Backup) && k != uint32_t(CFRKeyBag::Kind::OTABackup))
                return kCFRErrorMalformed;
            out->kind = CFRKeyBag::Kind(k);
            haveKind = true;
        } else if (tag == kTagUUID && length == kCFRKeyBagUUIDLength && out->uuid.empty()) {
            out->uuid = value;
        } else if (tag == kTagSalt && length == kSaltLength && out->salt.empty()) {
            out->salt = value;
        } else if (tag == kTagIterations && length == 4 && !haveIterations) {
            out->iterations = getU32(value.bytes());
            haveIterations = true;
        } else if (tag == kTagClassKey && length == 4 + kWrapLength) {
            int cls = int(getU32(value.bytes()));
            // Classes are unique and within 1 to 4, so the count of 4 checked after the loop
            // proves that none is missing.
            if (cls < kFirstClass || cls > kLastClass || out->wrapped.count(cls)) return kCFRErrorMalformed;
            out->wrapped[cls] = value.subdata(4, kWrapLength);
        } else {
            return kCFRErrorMalformed;
        }
    }
    // The iteration count comes from the data and sets how much work a derivation does, hence its
    // upper limit.
    if (!haveKind || out->uuid.empty() || out->salt.empty() || out->wrapped.size() != size_t(kLastClass) ||
        out->iterations == 0 || out->iterations > kCFRMaximumIterations)
        return kCFRErrorMalformed;
    return kCFRSuccess;
}

// A null secret counts as an empty one; the static object keeps the returned reference valid.
const OBData& orEmpty(const OBData* secret) {
    static const OBData empty;
    return secret ? *secret : empty;
}

}  // namespace

// The bag starts locked, with no class key in memory until CFRKeyBagUnlock. On failure *outBag
// stays as it was.
int CFRKeyBagCreateWithData(const OBData& data, Ref<CFRKeyBag>* outBag) {
    if (!outBag) return kCFRErrorGeneral;
    BagFields fields;
    if (int rc = parseBag(data, &fields); rc != kCFRSuccess) return rc;
    Ref<CFRKeyBag> bag = adopt(new CFRKeyBag());
    bag->_kind = fields.kind;
    bag->_uuid = std::move(fields.uuid);
    bag->_salt = std::move(fields.salt);
    bag->_iterations = fields.iterations;
    bag->_wrappedClassKeys = std::move(fields.wrapped);
    *outBag = std::move(bag);
    return kCFRSuccess;
}

int CFRKeyBagCreateBackup(const OBData* secret, Ref<CFRKeyBag>* outBag) {
    return CFRKeyBag::create(CFRKeyBag::Kind::Backup, orEmpty(secret), outBag);
}

int CFRKeyBagCreateOTABackup(const OBData* secret, Ref<CFRKeyBag>* outBag) {
    return CFRKeyBag::create(CFRKeyBag::Kind::OTABackup, orEmpty(secret), outBag);
}

int CFRKeyBagUnlock(CFRKeyBag* bag, const OBData& secret) {
    if (!bag) return kCFRErrorGeneral;
    std::lock_guard<std::mutex> guard(bag->_lock);
    std::map<int, Key> keys;
    // A wrong secret returns before forgetKeys, so a bag that was open stays open.
    if (int rc = bag->openWithSecret(secret, &keys); rc != kCFRSuccess) return rc;
    bag->forgetKeys();
    bag->_classKeys = std::move(keys);
    return kCFRSuccess;
}

// Changes the secret but not the class keys, so file keys wrapped earlier still open. The old
// secret is needed even when the bag is open already, and the bag is left unlocked.
int CFRKeyBagChangeSecret(CFRKeyBag* bag, const OBData& oldSecret, const OBData& newSecret) {
    if (!bag) return kCFRErrorGeneral;
    std::lock_guard<std::mutex> guard(bag->_lock);
    std::map<int, Key> keys;
    if (int rc = bag->openWithSecret(oldSecret, &keys); rc != kCFRSuccess) return rc;
    bag->forgetKeys();
    bag->_classKeys = std::move(keys);
    return bag->protectWithSecret(newSecret);
}

// Works on a locked bag too, as it writes the keys in their wrapped form. CFRKeyBagCreateWithData
// reads the result back.
int CFRKeyBagCopyData(CFRKeyBag* bag, OBData* outData) {
    if (!bag || !outData) return kCFRErrorGeneral;
    std::lock_guard<std::mutex> guard(bag->_lock);
    OBData out;
    out.append(kMagic.data(), 4);
    putU32(out, kVersion);
    putField(out, kTagKind, u32Data(uint32_t(bag->_kind)));
    putField(out, kTagUUID, bag->_uuid);
    putField(out, kTagSalt, bag->_salt);
    putField(out, kTagIterations, u32Data(bag->_iterations));
    for (const auto& [cls, wrapped] : bag->_wrappedClassKeys) {
        OBData value = u32Data(uint32_t(cls));
        value.append(wrapped);
        putField(out, kTagClassKey, value);
    }
    *outData = std::move(out);
    return kCFRSuccess;
}

int CFRKeyBagCopyUUID(CFRKeyBag* bag, OBData* outUUID) {
    if (!bag || !outUUID) return kCFRErrorGeneral;
    std::lock_guard<std::mutex> guard(bag->_lock);
    *outUUID = bag->_uuid;
    return kCFRSuccess;
}

int CFRKeyBag::create(Kind kind, const OBData& secret, Ref<CFRKeyBag>* outBag) {
    if (!outBag) return kCFRErrorGeneral;
    auto uuid = randomData(kCFRKeyBagUUIDLength);
    if (!uuid) return kCFRErrorGeneral;
    Ref<CFRKeyBag> bag = adopt(new CFRKeyBag());
    bag->_kind = kind;
    bag->_uuid = std::move(*uuid);
    // Declared after bag, so on a failure return the mutex is released before the bag is
    // destroyed.
    std::lock_guard<std::mutex> guard(bag->_lock);
    for (int cls = kFirstClass; cls <= kLastClass; ++cls)
        if (!randomBytes(bag->_classKeys[cls].data(), kCFRClassKeyLength)) return kCFRErrorGeneral;
    // The plain class keys stay in memory after this, so a new bag can wrap file keys without
    // CFRKeyBagUnlock.
    if (int rc = bag->protectWithSecret(secret); rc != kCFRSuccess) return rc;
    *outBag = std::move(bag);
    return kCFRSuccess;
}

CFRKeyBag* CFROTABackupKeyBag() {
    // Built on the first call; other threads calling meanwhile wait for it. leak() gives up the
    // reference, so the bag lives as long as the process.
    static CFRKeyBag* shared = [] {
        OBData secret{std::vector<uint8_t>(32)};
        randomBytes(secret.mutableBytes(), secret.length());
        Ref<CFRKeyBag> bag;
        CFRKeyBagCreateOTABackup(&secret, &bag);
        // The class keys are in memory by now, so the secret is not needed again and is wiped.
        OPENSSL_cleanse(secret.mutableBytes(), secret.length());
        return bag.leak();
    }();
    return shared;
}

int CFRKeyBagRegisterOTABackup(const OBData* keybagData, const OBData* passcode) {
    OTAState& s = otaState();
    std::lock_guard<std::mutex> guard(s.lock);
    // Both null clears the registration; one without the other is an error.
    if (!keybagData && !passcode) {
        s.registered = false;
        s.keybagData = OBData();
        return kCFRSuccess;
    }
    if (!keybagData || !passcode) return kCFRErrorGeneral;
    BagFields fields;
    if (int rc = parseBag(*keybagData, &fields); rc != kCFRSuccess) return rc;
    if (fields.kind != CFRKeyBag::Kind::OTABackup) return kCFRErrorGeneral;
    // Reached once the bag has parsed and is of the OTA kind, so a refused one leaves an earlier
    // registration in place.
    s.registered = true;
    s.keybagData = *keybagData;
    return kCFRSuccess;
}

bool CFROTABackupIsRegistered() {
    OTAState& s = otaState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.registered;
}

bool CFROTABackupIsRunning() {
    OTAState& s = otaState();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.running;
}

// The flag is tested and set under one lock, so of two callers starting together one gets
// kCFRErrorExists.
int CFROTABackupStart() {
    OTAState& s = otaState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.running) return kCFRErrorExists;
    s.running = true;
    return kCFRSuccess;
}

// Stopping when nothing runs answers kCFRErrorNotFound, so a second stop after one start is
// reported.
int CFROTABackupStop() {
    OTAState& s = otaState();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.running) return kCFRErrorNotFound;
    s.running = false;
    return kCFRSuccess;
}
