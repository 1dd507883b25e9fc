#include "vendord/accounts/keystore/oks_client.h"

#include "platform/core/OBLog.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/system/drivers/HWConnection.h"
#include "platform/system/drivers/HWIterator.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/system/drivers/HWNotificationPort.h"
#include "platform/system/drivers/HWService.h"
#include "vendord/accounts/keystore/oks_params.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view kWaitMode = "WaitForKeyStore";
constexpr double kWaitSeconds = 30;
constexpr size_t kArea32K = 32768, kArea4K = 4096, kArea2K = 2048, kArea256 = 256;
// A restore bag is small; a larger file is not one.
constexpr off_t kMaximumFileSize = off_t(64) << 20;

const Ref<OBLog>& keyStoreLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("vendord", "keystore");
    return log;
}

// The library's one connection, by its handle.
std::atomic<uint32_t> gHandle{0};
std::mutex gConnectionsLock;
std::map<uint32_t, Ref<HWConnection>>& connections() {
    static auto* map = new std::map<uint32_t, Ref<HWConnection>>();
    return *map;
}
uint32_t gNextHandle = 0x1103;

uint32_t handleFor(Ref<HWConnection> connection) {
    std::lock_guard guard(gConnectionsLock);
    uint32_t handle = gNextHandle++;
    connections()[handle] = std::move(connection);
    return handle;
}

Ref<HWConnection> connectionFor(uint32_t handle) {
    std::lock_guard guard(gConnectionsLock);
    auto it = connections().find(handle);
    return it == connections().end() ? nullptr : it->second;
}

uint64_t sx(int32_t v) { return uint64_t(int64_t(v)); }
uint64_t zx(uint32_t v) { return uint64_t(v); }

// A scratch buffer wiped when it goes.
struct Wiped {
    std::vector<uint8_t> bytes;
    explicit Wiped(size_t size = 0) : bytes(size) {}
    ~Wiped() {
        if (!bytes.empty()) explicit_bzero(bytes.data(), bytes.size());
    }
};

// An input the library built (packed or encoded), wiped and freed whatever the outcome.
struct Built {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    ~Built() {
        if (bytes) explicit_bzero(bytes, size);
        std::free(bytes);
    }
};

// Packs the items, skipping absent ones unless `emptyForAbsent` sends them as empty strings.
bool pack(std::initializer_list<oks_item> items, bool emptyForAbsent, Built* out) {
    oks_item list[3];
    size_t n = 0;
    for (oks_item item : items) {
        if (!item.bytes && emptyForAbsent) item.bytes = "";
        if (n < 3) list[n++] = item;
    }
    return oks_pack_inputs(list, n, &out->bytes, &out->size);
}

// One method call on the shared connection.
HWReturn invoke(uint32_t selector, std::initializer_list<uint64_t> scalars, const void* in, size_t inSize,
                bool scalarResult, uint64_t* result, void* area, size_t* areaSize) {
    uint32_t handle = oks_client_connection();
    Ref<HWConnection> connection = handle ? connectionFor(handle) : nullptr;
    if (!connection) return kHWReturnError;
    uint64_t words[4] = {};
    uint32_t count = 0;
    for (uint64_t s : scalars) words[count++] = s;
    uint64_t word = 0;
    uint32_t outCount = scalarResult ? 1 : 0;
    HWReturn rc = connection->callMethod(selector, count ? words : nullptr, count, in, in ? inSize : 0,
                                         scalarResult ? &word : nullptr, scalarResult ? &outCount : nullptr, area,
                                         areaSize);
    if (rc == kHWReturnSuccess && result) *result = word;
    return rc;
}

HWReturn simple(uint32_t selector, std::initializer_list<uint64_t> scalars, const void* in = nullptr,
                size_t inSize = 0) {
    return invoke(selector, scalars, in, inSize, false, nullptr, nullptr, nullptr);
}

HWReturn withResult(uint32_t selector, std::initializer_list<uint64_t> scalars, const void* in, size_t inSize,
                    uint32_t* outResult) {
    uint64_t word = 0;
    HWReturn rc = invoke(selector, scalars, in, inSize, true, &word, nullptr, nullptr);
    if (rc == kHWReturnSuccess && outResult) *outResult = uint32_t(word);
    return rc;
}

enum class Copy { Never, Always, IfAsked };

// A call offering a fixed output area; what the service wrote is copied into a new buffer for the caller.
HWReturn withArea(uint32_t selector, std::initializer_list<uint64_t> scalars, const void* in, size_t inSize,
                  size_t areaSize, Copy copy, void** out, size_t* outSize) {
    Wiped area(areaSize);
    size_t written = areaSize;
    HWReturn rc = invoke(selector, scalars, in, inSize, false, nullptr, area.bytes.data(), &written);
    if (rc != kHWReturnSuccess || copy == Copy::Never) return rc;
    if (copy == Copy::IfAsked && (!out || !outSize)) return rc;
    written = std::min(written, areaSize);
    if (written == 0) {
        *outSize = 0;
        if (copy == Copy::IfAsked) return rc;
        *out = nullptr;
        return rc;
    }
    void* copyBuffer = std::calloc(1, written);
    if (!copyBuffer) return kHWReturnNoMemory;
    std::memcpy(copyBuffer, area.bytes.data(), written);
    *out = copyBuffer;
    *outSize = written;
    return rc;
}

// A call into the caller's own output buffer with an in/out size.
template <class Size>
HWReturn intoBuffer(uint32_t selector, std::initializer_list<uint64_t> scalars, const void* in, size_t inSize,
                    uint32_t* outResult, void* out, Size* outSize) {
    size_t size = size_t(*outSize);
    uint64_t word = 0;
    HWReturn rc = invoke(selector, scalars, in, inSize, outResult != nullptr, &word, out, &size);
    if (rc != kHWReturnSuccess) return rc;
    *outSize = Size(size);
    if (outResult) *outResult = uint32_t(word);
    return rc;
}

// Reads the wanted INTEGER values out of a service's answer; false when the answer is malformed.
bool readIntegers(const Wiped& area, size_t written, const std::string* keys, size_t count, int64_t* values,
                  bool* found) {
    const uint8_t* start = area.bytes.data();
    const uint8_t* end = start + std::min(written, area.bytes.size());
    if (!oks_der_validate(start, end)) return false;
    oks_der_wanted slots[9];
    for (size_t i = 0; i < count; ++i) slots[i] = {reinterpret_cast<const uint8_t*>(keys[i].data())};
    oks_der_lookup_table table{slots, count};
    oks_der_for_each_pair(start, end, oks_der_lookup, &table);
    for (size_t i = 0; i < count; ++i) {
        found[i] = slots[i].valueStart != nullptr;
        values[i] = found[i] ? oks_der_decode_integer(slots[i].valueStart, slots[i].valueEnd) : 0;
    }
    return true;
}

HWReturn readRecord(uint32_t selector, int32_t handle, const void* in, size_t inSize,
                    std::initializer_list<std::string_view> names, int64_t* values) {
    std::string keys[9];
    size_t count = 0;
    for (std::string_view name : names) keys[count++] = oks_key(name);
    Wiped area(kArea4K);
    size_t written = kArea4K;
    HWReturn rc = invoke(selector, {sx(handle)}, in, inSize, false, nullptr, area.bytes.data(), &written);
    if (rc != kHWReturnSuccess) return rc;
    bool found[9];
    return readIntegers(area, written, keys, count, values, found) ? kHWReturnSuccess : kHWReturnBadArgument;
}

HWReturn stateRecord(uint32_t selector, int32_t handle, oks_state_record* out) {
    if (!out) return kHWReturnBadArgument;
    std::memset(out, 0, sizeof *out);
    int64_t v[9] = {};
    HWReturn rc = readRecord(selector, handle, nullptr, 0, {"ss", "sls", "sb", "sfa", "sgs", "sas", "sgpe", "srcd", "sr"}, v);
    if (rc != kHWReturnSuccess) return rc;
    *out = {uint32_t(v[0]), uint32_t(v[1]), uint64_t(v[2]), uint32_t(v[3]), uint32_t(v[4]),
            uint8_t(v[5]),  uint8_t(v[6]),  uint64_t(v[7]), uint64_t(v[8])};
    return rc;
}

struct ConfigurationKey {
    std::string_view dictionaryKey, wireKey;
};
constexpr ConfigurationKey kConfigurationKeys[] = {
    {"GracePeriod", "gp"}, {"BackOffDelay", "bd"}, {"MaxUnlockAttempts", "mua"},
    {"EscrowPasscodePeriod", "epp"}, {"EscrowTokenPeriod", "etp"},
};

// Operations 45 to 48, 52, 56 and 64: the 256-byte area is always offered.
HWReturn small(uint32_t selector, std::initializer_list<uint64_t> scalars, const void* in, size_t inSize, void** out,
               size_t* outSize) {
    return withArea(selector, scalars, in, inSize, kArea256, Copy::IfAsked, out, outSize);
}

}  // namespace

// --- The connection ----------------------------------------------------------

uint32_t oks_open_service() {
    auto connection = std::make_shared<Ref<HWConnection>>();
    if (Ref<HWService> service = HWService::serviceForPath(kHWKeyStorePath)) service->open(0, connection.get());
    if (!*connection)
        if (Ref<HWService> service = HWService::firstServiceMatching(kHWKeyStoreClassName))
            service->open(0, connection.get());
    Ref<HWNotificationPort> port;
    Ref<HWIterator> iterator;
    if (!*connection) {
        // Wait for the service to start: every service the notification yields is opened, the last one kept.
        auto handler = [connection](HWIterator* it) {
            while (Ref<HWService> service = it->next()) {
                Ref<HWConnection> opened;
                if (service->open(0, &opened) == kHWReturnSuccess) *connection = opened;
            }
        };
        port = HWNotificationPort::make();
        if (port && port->addMatchingNotification(kHWServiceFirstMatchNotification, kHWKeyStoreClassName, handler,
                                                  &iterator) == kHWReturnSuccess) {
            if (iterator) handler(iterator.get());
            if (!*connection) {
                OBRunLoop* runLoop = OBRunLoop::currentRunLoop();
                runLoop->addSource_forMode(port->runLoopSource(), kWaitMode);
                runLoop->runInMode(kWaitMode, kWaitSeconds, true);
                runLoop->removeSource_forMode(port->runLoopSource(), kWaitMode);
            }
        }
    }
    Ref<HWConnection> opened = *connection;
    if (opened && opened->callMethod(0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr) != kHWReturnSuccess) {
        opened->close();
        opened = nullptr;
    }
    if (port) port->destroy();
    return opened ? handleFor(opened) : 0;
}

uint32_t oks_client_connection() {
    if (uint32_t handle = gHandle.load(std::memory_order_acquire)) return handle;
    static OBDispatchQueue* queue = obDispatchQueueCreate("oks-client-queue").leak();
    obDispatchSync(queue, [] {
        if (!gHandle.load(std::memory_order_acquire)) gHandle.store(oks_open_service(), std::memory_order_release);
    });
    uint32_t handle = gHandle.load(std::memory_order_acquire);
    if (!handle) keyStoreLog()->error("failed to open connection to %s", kHWKeyStoreClassName);
    return handle;
}

HWReturn oks_set_notification_port(HWNotificationPort* port, uint32_t reference) {
    uint32_t handle = oks_client_connection();
    Ref<HWConnection> connection = handle ? connectionFor(handle) : nullptr;
    if (!connection) return kHWReturnError;
    return connection->setNotificationPort(0, port, reference);
}

bool oks_pack_inputs(const oks_item* items, size_t count, uint8_t** outBytes, size_t* outSize) {
    if (!outBytes || !outSize || count > 3 || (count && !items)) return false;
    size_t total = 4;
    uint32_t present = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!items[i].bytes) continue;
        if (items[i].length > 0x7FFFFFF0u) return false;
        total += 4 + ((items[i].length + 3) & ~size_t(3));
        ++present;
    }
    auto* bytes = static_cast<uint8_t*>(std::calloc(1, total));
    if (!bytes) return false;
    std::memcpy(bytes, &present, 4);
    uint8_t* p = bytes + 4;
    for (size_t i = 0; i < count; ++i) {
        if (!items[i].bytes) continue;
        uint32_t length = uint32_t(items[i].length);
        std::memcpy(p, &length, 4);
        if (length) std::memcpy(p + 4, items[i].bytes, length);
        p += 4 + ((length + 3) & ~size_t(3));
    }
    *outBytes = bytes;
    *outSize = total;
    return true;
}

// --- The passcode token --------------------------------------------------------

HWReturn oks_passcode_token(int32_t handle, const void* input, int32_t inputLength, uint32_t value, void* out,
                            uint64_t* size) {
    if (!out || !size || inputLength < 0) return kHWReturnBadArgument;
    return intoBuffer(38, {sx(handle), zx(value)}, input, input ? size_t(inputLength) : 0, nullptr, out, size);
}

// --- Configuration -------------------------------------------------------------

HWReturn oks_set_configuration(int32_t handle, const void* passcode, size_t passcodeLength,
                               const OBValue& configuration) {
    oks_params list;
    HWReturn rc = kHWReturnSuccess;
    for (const ConfigurationKey& k : kConfigurationKeys) {
        const OBValue& value = configuration[k.dictionaryKey];
        if (value.isNull()) continue;
        if (!value.isNumber()) {
            rc = kHWReturnBadArgument;
            break;
        }
        std::string key = oks_key(k.wireKey);
        if (oks_params_add_integer(&list, reinterpret_cast<const uint8_t*>(key.data()), value.longLongValue()) != 0)
            rc = kHWReturnNoMemory;
    }
    if (rc == kHWReturnSuccess && oks_params_is_empty(&list)) rc = kHWReturnBadArgument;
    std::string passcodeKey = oks_key("p");
    if (rc == kHWReturnSuccess && passcode &&
        oks_params_add_data(&list, reinterpret_cast<const uint8_t*>(passcodeKey.data()), passcode, passcodeLength) != 0)
        rc = kHWReturnNoMemory;
    Built encoding;
    if (rc == kHWReturnSuccess && oks_params_encode(&list, &encoding.bytes, &encoding.size) != 0)
        rc = kHWReturnBadArgument;
    oks_params_free(&list);
    if (rc != kHWReturnSuccess) return rc;
    return simple(30, {sx(handle)}, encoding.bytes, encoding.size);
}

HWReturn oks_copy_configuration(int32_t handle, OBValue* outConfiguration) {
    if (!outConfiguration) return kHWReturnBadArgument;
    Wiped area(kArea32K);
    size_t written = kArea32K;
    HWReturn rc = invoke(31, {sx(handle)}, nullptr, 0, false, nullptr, area.bytes.data(), &written);
    if (rc != kHWReturnSuccess) return rc;
    std::string keys[5];
    for (size_t i = 0; i < 5; ++i) keys[i] = oks_key(kConfigurationKeys[i].wireKey);
    int64_t values[5];
    bool found[5];
    if (!readIntegers(area, written, keys, 5, values, found)) return kHWReturnBadArgument;
    OBValue configuration = OBValue::dictionary({});
    for (size_t i = 0; i < 5; ++i)
        if (found[i]) configuration.set(std::string(kConfigurationKeys[i].dictionaryKey), OBValue(int64_t(values[i])));
    *outConfiguration = configuration;
    return rc;
}

// --- The other methods -----------------------------------------------------------

HWReturn oks_op_2(uint32_t u, int32_t i, const void* input, size_t inputLength, uint32_t* outResult) {
    if (!outResult) return kHWReturnBadArgument;
    return withResult(2, {zx(u), sx(i)}, input, inputLength, outResult);
}
HWReturn oks_op_2_with_first(uint32_t x, const void* input, size_t inputLength, uint32_t* outResult) {
    return oks_op_2(x, -1, input, inputLength, outResult);
}
HWReturn oks_op_2_with_second(int32_t x, const void* input, size_t inputLength, uint32_t* outResult) {
    return oks_op_2(2, x, input, inputLength, outResult);
}
HWReturn oks_op_3(int32_t handle, void** out, size_t* outSize) {
    if (!out || !outSize) return kHWReturnBadArgument;
    return withArea(3, {sx(handle)}, nullptr, 0, kArea32K, Copy::Always, out, outSize);
}
HWReturn oks_op_4(int32_t handle) { return simple(4, {sx(handle)}); }
HWReturn oks_op_5(int32_t handle, int32_t i, const void* input, size_t inputLength) {
    Built packed;
    if (input && !pack({{input, inputLength}}, false, &packed)) return kHWReturnNoMemory;
    if (i != 0) return simple(5, {sx(handle), sx(i)}, packed.bytes, packed.size);
    return simple(5, {sx(handle)}, packed.bytes, packed.size);
}
HWReturn oks_op_5_without_input(int32_t handle) { return oks_op_5(handle, 0, nullptr, 0); }
HWReturn oks_op_6(const void* input, size_t inputLength, uint32_t* outResult) {
    if (!input || !outResult) return kHWReturnBadArgument;
    return withResult(6, {}, input, inputLength, outResult);
}
HWReturn oks_op_7(int32_t handle, uint32_t* outResult) {
    if (!outResult) return kHWReturnBadArgument;
    return withResult(7, {sx(handle)}, nullptr, 0, outResult);
}
HWReturn oks_op_8(int32_t handle) { return simple(8, {sx(handle)}); }
HWReturn oks_op_8_or_32(int32_t handle, bool use32) { return simple(use32 ? 32 : 8, {sx(handle)}); }
HWReturn oks_op_9(int32_t handle, const void* input, size_t inputLength) {
    return simple(9, {sx(handle)}, input, inputLength);
}
HWReturn oks_op_10(int32_t first, int32_t second, const void* input, size_t inputLength, uint32_t* outResult,
                   void* out, uint32_t* outSize) {
    if (!input || !out || !outSize) return kHWReturnBadArgument;
    uint32_t ignored = 0;
    return intoBuffer(10, {sx(second), sx(first)}, input, inputLength, outResult ? outResult : &ignored, out, outSize);
}
HWReturn oks_op_11(int32_t first, int32_t second, const void* input, size_t inputLength, void* out,
                   uint32_t* outSize) {
    if (!input || !out || !outSize) return kHWReturnBadArgument;
    return intoBuffer(11, {sx(second), sx(first)}, input, inputLength, nullptr, out, outSize);
}
HWReturn oks_op_12(int32_t handle, const void* input, size_t inputLength) {
    return simple(12, {sx(handle)}, input, inputLength);
}
HWReturn oks_op_13(int32_t handle) { return simple(13, {sx(handle)}); }
HWReturn oks_op_14(int32_t handle, uint32_t* outResult) {
    if (!outResult) return kHWReturnBadArgument;
    if (handle == 0) return withResult(14, {}, nullptr, 0, outResult);
    return withResult(14, {sx(handle)}, nullptr, 0, outResult);
}
HWReturn oks_op_15(int32_t handle, uint32_t u, oks_item a, oks_item b, uint32_t* outResult) {
    Built packed;
    if (!pack({a, b}, true, &packed)) return kHWReturnNoMemory;
    return withResult(15, {sx(handle), zx(u)}, packed.bytes, packed.size, outResult);
}
HWReturn oks_op_16() { return simple(16, {}); }
HWReturn oks_op_17(int32_t handle, oks_state_record* outRecord) { return stateRecord(17, handle, outRecord); }
HWReturn oks_op_18(int32_t handle, oks_item a, oks_item b, oks_item c) {
    Built packed;
    if (!pack({a, b, c}, false, &packed)) return kHWReturnNoMemory;
    return simple(18, {sx(handle)}, packed.bytes, packed.size);
}
HWReturn oks_op_19() { return simple(19, {}); }
HWReturn oks_op_20(int32_t handle, void** out, size_t* outSize) {
    if (!out || !outSize) return kHWReturnBadArgument;
    return withArea(20, {sx(handle)}, nullptr, 0, kArea32K, Copy::Always, out, outSize);
}
HWReturn oks_op_21(int32_t handle, int32_t i, const void* input, size_t inputLength, void** out, size_t* outSize) {
    if (out && !outSize) return kHWReturnBadArgument;
    if (!out) return simple(21, {sx(handle), sx(i), 0}, input, inputLength);
    return withArea(21, {sx(handle), sx(i), 1}, input, inputLength, kArea32K, Copy::Always, out, outSize);
}
HWReturn oks_op_22(int32_t handle) { return simple(22, {sx(handle)}); }
HWReturn oks_op_23(int32_t handle, uint8_t out[16]) {
    if (!out) return kHWReturnBadArgument;
    Wiped area(16);
    size_t written = 16;
    HWReturn rc = invoke(23, {sx(handle)}, nullptr, 0, false, nullptr, area.bytes.data(), &written);
    if (rc == kHWReturnSuccess) std::memcpy(out, area.bytes.data(), std::min<size_t>(written, 16));
    return rc;
}
HWReturn oks_op_24(const void* input, size_t inputLength, int32_t a, int32_t b, uint64_t c, uint64_t d,
                   uint8_t out[108]) {
    if (!input || !out) return kHWReturnBadArgument;
    size_t size = 108;
    return invoke(24, {sx(a), sx(b), c, d}, input, inputLength, false, nullptr, out, &size);
}
HWReturn oks_op_26(int32_t handle, uint32_t u, uint64_t w) { return simple(26, {zx(u), w, sx(handle)}); }
HWReturn oks_op_27(int32_t handle, uint32_t u) { return simple(27, {zx(u), sx(handle)}); }
HWReturn oks_op_32(int32_t handle) { return simple(32, {sx(handle)}); }
HWReturn oks_op_33(int32_t handle, uint32_t u, const void* input, size_t inputLength) {
    return simple(33, {sx(handle), zx(u)}, input, inputLength);
}
HWReturn oks_op_34(int32_t handle, uint64_t w, bool* outResult) {
    uint64_t word = 0;
    HWReturn rc = invoke(34, {sx(handle), w}, nullptr, 0, true, &word, nullptr, nullptr);
    if (rc == kHWReturnSuccess && outResult) *outResult = uint8_t(word) != 0;
    return rc;
}
HWReturn oks_op_34_clear(int32_t handle) { return oks_op_34(handle, 0, nullptr); }
HWReturn oks_op_34_query(int32_t handle, bool* out) { return oks_op_34(handle, 1, out); }
HWReturn oks_op_35(int32_t handle, oks_state_record* outRecord) { return stateRecord(35, handle, outRecord); }
HWReturn oks_op_36(int32_t handle) { return simple(36, {sx(handle)}); }
HWReturn oks_op_37() { return simple(37, {}); }
HWReturn oks_op_40(int32_t handle, uint32_t u, uint32_t* outResult) {
    return withResult(40, {sx(handle), zx(u)}, nullptr, 0, outResult);
}
HWReturn oks_op_41(const void* input, size_t inputLength, void** out, size_t* outSize) {
    if (!input || !out || !outSize) return kHWReturnBadArgument;
    return withArea(41, {}, input, inputLength, kArea32K, Copy::Always, out, outSize);
}
HWReturn oks_op_42(int32_t handle, oks_item a, oks_item b) {
    if (!a.bytes) a.bytes = "";
    Built packed;
    if (!pack({a, b}, false, &packed)) return kHWReturnNoMemory;
    return simple(42, {sx(handle)}, packed.bytes, packed.size);
}
HWReturn oks_op_44(int32_t handle, uint32_t u, oks_item a, oks_item b, oks_item c, uint32_t* outResult) {
    Built packed;
    if (!pack({a, b, c}, false, &packed)) return kHWReturnNoMemory;
    return withResult(44, {zx(u), sx(handle)}, packed.bytes, packed.size, outResult);
}
HWReturn oks_op_45(int32_t handle, const void* input, size_t inputLength, void** out, size_t* outSize) {
    return small(45, {sx(handle)}, input, inputLength, out, outSize);
}
HWReturn oks_op_46(int32_t handle, const void* input, size_t inputLength, void** out, size_t* outSize) {
    return small(46, {sx(handle)}, input, inputLength, out, outSize);
}
HWReturn oks_op_47(int32_t handle, const void* input, size_t inputLength) {
    return small(47, {sx(handle)}, input, inputLength, nullptr, nullptr);
}
HWReturn oks_op_48(int32_t handle, void** out, size_t* outSize) {
    return small(48, {sx(handle)}, nullptr, 0, out, outSize);
}
HWReturn oks_op_49(int32_t handle, int32_t i, void** out, size_t* outSize) {
    if (!out || !outSize) return kHWReturnBadArgument;
    return withArea(49, {sx(handle), sx(i)}, nullptr, 0, kArea256, Copy::Always, out, outSize);
}
HWReturn oks_op_50(int32_t handle, int32_t i, oks_item a, oks_item b, int32_t j, void** out, size_t* outSize) {
    if (!out || !outSize) return kHWReturnBadArgument;
    Built packed;
    if (!pack({a, b}, false, &packed)) return kHWReturnNoMemory;
    return withArea(50, {sx(handle), sx(i), sx(j)}, packed.bytes, packed.size, kArea256, Copy::Always, out, outSize);
}
HWReturn oks_op_51(int32_t handle) { return simple(51, {sx(handle)}); }
HWReturn oks_op_52(int32_t handle) { return small(52, {sx(handle)}, nullptr, 0, nullptr, nullptr); }
HWReturn oks_op_52_again(int32_t handle) { return oks_op_52(handle); }
HWReturn oks_op_53(int32_t handle) { return simple(53, {sx(handle)}); }
HWReturn oks_op_54(int32_t handle, uint64_t flags, oks_item a, oks_item b, void** out, size_t* outSize) {
    if (flags && (!out || !outSize)) return kHWReturnBadArgument;
    Built packed;
    if (!pack({a, b}, false, &packed)) return kHWReturnNoMemory;
    return withArea(54, {sx(handle), flags}, packed.bytes, packed.size, kArea32K, (flags & 1) ? Copy::Always : Copy::Never,
                    out, outSize);
}
HWReturn oks_op_55(int32_t handle) { return simple(55, {sx(handle)}); }
HWReturn oks_op_56(int32_t handle, void** out, size_t* outSize) {
    return small(56, {sx(handle)}, nullptr, 0, out, outSize);
}
HWReturn oks_op_57(int32_t handle, const void* input, size_t inputLength, oks_passcode_record* outRecord) {
    if (!outRecord) return kHWReturnBadArgument;
    std::memset(outRecord, 0, sizeof *outRecord);
    int64_t v[4] = {};
    HWReturn rc = readRecord(57, handle, input, inputLength, {"puts", "puers", "pwers", "ps"}, v);
    if (rc == kHWReturnSuccess) *outRecord = {uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]), uint32_t(v[3])};
    return rc;
}
HWReturn oks_op_58(int32_t handle, const void* input, size_t inputLength) {
    return simple(58, {sx(handle)}, input, inputLength);
}
HWReturn oks_op_59(int32_t handle, uint32_t u, oks_item a, oks_item b, void** out, size_t* outSize) {
    Built packed;
    if (!pack({a, b}, false, &packed)) return kHWReturnNoMemory;
    return withArea(59, {sx(handle), zx(u)}, packed.bytes, packed.size, kArea2K, Copy::IfAsked, out, outSize);
}
HWReturn oks_op_60(int32_t handle) { return simple(60, {sx(handle)}); }
HWReturn oks_op_61(int32_t handle, const void* input, size_t inputLength, void** out, size_t* outSize) {
    return withArea(61, {sx(handle)}, input, inputLength, kArea2K, Copy::IfAsked, out, outSize);
}
HWReturn oks_op_62(int32_t handle, oks_item a, oks_item b, void** out, size_t* outSize) {
    Built packed;
    if (!pack({a, b}, false, &packed)) return kHWReturnNoMemory;
    return withArea(62, {sx(handle)}, packed.bytes, packed.size, kArea2K, Copy::IfAsked, out, outSize);
}
HWReturn oks_op_63(int32_t handle, uint32_t u, oks_item a, oks_item b) {
    Built packed;
    if (!pack({a, b}, true, &packed)) return kHWReturnNoMemory;
    return simple(63, {sx(handle), zx(u)}, packed.bytes, packed.size);
}
HWReturn oks_op_64() { return small(64, {0}, nullptr, 0, nullptr, nullptr); }

// --- Files -----------------------------------------------------------------------

int oks_write_restore_bag(const char* path, const void* bytes, size_t length) {
    if (!path || (length && !bytes)) return 0;
    // Files here have no protection classes: the mode alone keeps the bag to its owner.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        keyStoreLog()->error("could not create file: %s (%s)", path, std::strerror(errno));
        return 0;
    }
    ssize_t written = ::write(fd, bytes, length);
    if (written < 0 || size_t(written) != length) {
        keyStoreLog()->error("failed to write restore bag to disk %s", std::strerror(written < 0 ? errno : EIO));
        ::close(fd);
        return 0;
    }
    ::close(fd);
    return 1;
}

int oks_read_file(const char* path, void** outBuffer, size_t* outSize) {
    if (!path || !outBuffer || !outSize) return 0;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        keyStoreLog()->error("could not open file: %s (%s)", path, std::strerror(errno));
        return 0;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaximumFileSize) {
        ::close(fd);
        return 0;
    }
    size_t size = size_t(st.st_size);
    auto* buffer = static_cast<uint8_t*>(std::calloc(1, size ? size : 1));
    size_t got = 0;
    while (buffer && got < size) {
        ssize_t n = ::read(fd, buffer + got, size - got);
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (!buffer || got != size) {
        if (buffer) explicit_bzero(buffer, size);
        std::free(buffer);
        return 0;
    }
    *outBuffer = buffer;
    *outSize = size;
    return 1;
}
