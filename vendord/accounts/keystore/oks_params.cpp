#include "vendord/accounts/keystore/oks_params.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kConstructed = uint64_t(1) << 61;
constexpr uint64_t kTagBoolean = 1, kTagInteger = 2, kTagOctetString = 4, kTagNull = 5, kTagUTF8String = 12,
                   kTagGeneralizedTime = 24;
constexpr uint64_t kTagSequence = 16 | kConstructed, kTagSet = 17 | kConstructed;
constexpr size_t kMaximumNesting = 32;
constexpr int kDumpDepth = 9;

// One element's header, checked against the end of what holds it.
struct Element {
    uint64_t tag = 0;
    const uint8_t* start = nullptr;
    const uint8_t* content = nullptr;
    const uint8_t* end = nullptr;
    size_t length() const { return size_t(end - content); }
    bool constructed() const { return tag & kConstructed; }
};

bool readElement(const uint8_t* p, const uint8_t* limit, Element* out) {
    if (!p || !limit || p >= limit) return false;
    Element e;
    e.start = p;
    uint8_t first = *p++;
    uint64_t number = first & 0x1f;
    if (number == 0x1f) {
        // A high tag number: base-128 digits, at most eight of them.
        number = 0;
        for (int i = 0;; ++i) {
            if (p >= limit || i == 8) return false;
            uint8_t b = *p++;
            number = (number << 7) | (b & 0x7f);
            if (!(b & 0x80)) break;
        }
    }
    e.tag = number | (uint64_t((first >> 5) & 1) << 61) | (uint64_t(first >> 6) << 62);
    if (p >= limit) return false;
    uint8_t lengthByte = *p++;
    size_t length = lengthByte;
    if (lengthByte & 0x80) {
        size_t count = lengthByte & 0x7f;
        if (count == 0 || count > 4 || size_t(limit - p) < count) return false;  // indefinite or too long
        length = 0;
        for (size_t i = 0; i < count; ++i) length = (length << 8) | *p++;
    }
    if (size_t(limit - p) < length) return false;
    e.content = p;
    e.end = p + length;
    *out = e;
    return true;
}

void appendLength(std::vector<uint8_t>& out, size_t length) {
    if (length < 0x80) {
        out.push_back(uint8_t(length));
        return;
    }
    uint8_t digits[4];
    size_t n = 0;
    for (size_t l = length; l; l >>= 8) digits[n++] = uint8_t(l);
    out.push_back(uint8_t(0x80 | n));
    while (n) out.push_back(digits[--n]);
}

// Tag, length byte and the long form's length bytes.
size_t headerSize(size_t length) {
    size_t n = 2;
    if (length >= 0x80)
        for (size_t l = length; l; l >>= 8) ++n;
    return n;
}

void wipe(std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) explicit_bzero(bytes.data(), bytes.size());
}

size_t keyLength(const uint8_t* key) { return 2 + size_t(key[1]); }

bool isKey(const uint8_t* key) { return key && key[0] == 0x0C && key[1] < 0x80; }

bool sameKey(const uint8_t* a, size_t aLength, const uint8_t* b, size_t bLength) {
    return aLength == bLength && std::memcmp(a, b, aLength) == 0;
}

// The key element at the front of a pair's content.
bool entryKey(const oks_params_entry* entry, Element* key) {
    Element pair;
    return readElement(entry->bytes, entry->bytes + entry->length, &pair) && readElement(pair.content, pair.end, key);
}

int addPair(oks_params* list, const uint8_t* key, uint8_t valueTag, const void* value, size_t valueLength) {
    if (!list || !isKey(key) || (valueLength && !value) || valueLength > 0xFFFFFFF0u) return -1;
    std::vector<uint8_t> content;
    std::vector<uint8_t> pair;
    try {
        content.assign(key, key + keyLength(key));
        if (valueTag) {
            content.push_back(valueTag);
            appendLength(content, valueLength);
        }
        const uint8_t* v = static_cast<const uint8_t*>(value);
        content.insert(content.end(), v, v + valueLength);
        pair.reserve(headerSize(content.size()) + content.size());
        pair.push_back(0x30);
        appendLength(pair, content.size());
        pair.insert(pair.end(), content.begin(), content.end());
    } catch (const std::bad_alloc&) {
        wipe(content);
        return -1;
    }
    wipe(content);
    auto* entry = static_cast<oks_params_entry*>(std::malloc(sizeof(oks_params_entry)));
    auto* bytes = static_cast<uint8_t*>(std::malloc(pair.size()));
    if (!entry || !bytes) {
        std::free(entry);
        std::free(bytes);
        wipe(pair);
        return -1;
    }
    std::memcpy(bytes, pair.data(), pair.size());
    *entry = {list->head, bytes, pair.size()};
    list->head = entry;
    wipe(pair);
    return 0;
}

void freeEntry(oks_params_entry* entry) {
    explicit_bzero(entry->bytes, entry->length);
    std::free(entry->bytes);
    std::free(entry);
}

int compareKeys(const Element& a, const Element& b) {
    size_t n = std::min(a.length(), b.length());
    if (int c = std::memcmp(a.content, b.content, n)) return c;
    return a.length() < b.length() ? -1 : a.length() > b.length() ? 1 : 0;
}

// Prints one element's line; the frame to walk its content, if it has one to print.
struct DumpFrame {
    const uint8_t* at;
    const uint8_t* end;
    int indent;
    int depth;
    bool dictionary;
};

void printBytes(const Element& e) {
    for (const uint8_t* p = e.content; p < e.end; ++p) std::printf("%02x", *p);
}

bool printElement(const Element& e, int indent, int depth, DumpFrame* inner) {
    if (depth <= 0) return false;
    const char* pad = "";
    switch (e.tag) {
    case kTagBoolean:
        std::printf("%*.*s%d BOOLEAN(%zu) %i\n", indent, indent, pad, depth, e.length(),
                    int(e.length() == 1 && e.content[0] != 0));
        return false;
    case kTagInteger:
        std::printf("%*.*s%d INTEGER(%zu) %lli\n", indent, indent, pad, depth, e.length(),
                    static_cast<long long>(oks_der_decode_integer(e.start, e.end)));
        return false;
    case kTagOctetString:
        std::printf("%*.*s%d DATA(%zu) ", indent, indent, pad, depth, e.length());
        printBytes(e);
        std::printf("\n");
        return false;
    case kTagNull:
        std::printf("%*.*s%d NULL(%zu)\n", indent, indent, pad, depth, e.length());
        return false;
    case kTagUTF8String:
        std::printf("%*.*s%d STRING(%zu) %*.*s\n", indent, indent, pad, depth, e.length(), int(e.length()),
                    int(e.length()), reinterpret_cast<const char*>(e.content));
        return false;
    case kTagGeneralizedTime:
        std::printf("%*.*s%d TIME(%zu)\n", indent, indent, pad, depth, e.length());
        return false;
    case kTagSequence:
        std::printf("%*.*s%d ARRAY(%zu)\n", indent, indent, pad, depth, e.length());
        *inner = {e.content, e.end, indent + 1, depth - 1, false};
        return depth > 1;
    case kTagSet:
        std::printf("%*.*s%d DICTIONARY(%zu)\n", indent, indent, pad, depth, e.length());
        *inner = {e.content, e.end, indent, depth, true};
        return true;
    default:
        std::printf("%*.*s%d UNKNOWN TAG %lx(%zu) ", indent, indent, pad, depth, static_cast<unsigned long>(e.tag),
                    e.length());
        printBytes(e);
        std::printf("\n");
        return false;
    }
}

// One step of a dump frame: the next element (or pair) printed; false when the frame is done.
bool dumpStep(DumpFrame& f, DumpFrame* inner, bool* pushed) {
    *pushed = false;
    Element e;
    if (f.at >= f.end || !readElement(f.at, f.end, &e)) return false;
    f.at = e.end;
    if (!f.dictionary) {
        *pushed = printElement(e, f.indent, f.depth, inner);
        return true;
    }
    Element key, value;
    if (e.tag != kTagSequence || !readElement(e.content, e.end, &key)) return false;
    std::printf("%*.*s%d Key: %*.*s\n", f.indent, f.indent, "", f.depth, int(key.length()), int(key.length()),
                reinterpret_cast<const char*>(key.content));
    if (readElement(key.end, e.end, &value)) *pushed = printElement(value, f.indent + 1, f.depth - 1, inner);
    return true;
}

}  // namespace

std::string oks_key(std::string_view name) {
    if (name.size() > 127) return {};
    std::string key;
    key.push_back(char(0x0C));
    key.push_back(char(name.size()));
    key.append(name);
    return key;
}

int oks_params_add_integer(oks_params* list, const uint8_t* key, int64_t value) {
    uint8_t bytes[8];
    size_t n = 8;
    for (int i = 7; i >= 0; --i) bytes[i] = uint8_t(uint64_t(value) >> (8 * (7 - i)));
    // Drop leading bytes that only repeat the sign.
    size_t skip = 0;
    while (n - skip > 1 && ((bytes[skip] == 0x00 && !(bytes[skip + 1] & 0x80)) ||
                            (bytes[skip] == 0xFF && (bytes[skip + 1] & 0x80))))
        ++skip;
    return addPair(list, key, 0x02, bytes + skip, n - skip);
}

int oks_params_add_boolean(oks_params* list, const uint8_t* key, bool flag) {
    uint8_t b = flag ? 1 : 0;
    return addPair(list, key, 0x01, &b, 1);
}

int oks_params_add_data(oks_params* list, const uint8_t* key, const void* bytes, size_t length) {
    return addPair(list, key, 0x04, bytes, length);
}

int oks_params_add_string(oks_params* list, const uint8_t* key, const char* string) {
    if (!string) return -1;
    return addPair(list, key, 0x0C, string, std::strlen(string));
}

int oks_params_add_encoded(oks_params* list, const uint8_t* key, const uint8_t* start, const uint8_t* end) {
    if (!start || !end || end <= start) return -1;
    return addPair(list, key, 0, start, size_t(end - start));
}

int oks_params_add_encoded(oks_params* list, const uint8_t* key, const uint8_t* start, size_t limit) {
    Element e;
    if (!start || !readElement(start, start + limit, &e)) return -1;
    return oks_params_add_encoded(list, key, e.start, e.end);
}

int oks_params_add_dictionary(oks_params* list, const uint8_t* key, const oks_params* other) {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (!list || oks_params_encode(other, &bytes, &size) != 0) return -1;
    int rc = addPair(list, key, 0, bytes, size);
    explicit_bzero(bytes, size);
    std::free(bytes);
    return rc;
}

int oks_params_remove(oks_params* list, const uint8_t* key) {
    if (!list || !isKey(key)) return -1;
    for (oks_params_entry** link = &list->head; *link;) {
        Element k;
        if (entryKey(*link, &k) && sameKey(k.start, size_t(k.end - k.start), key, keyLength(key))) {
            oks_params_entry* gone = *link;
            *link = gone->next;
            freeEntry(gone);
        } else {
            link = &(*link)->next;
        }
    }
    return 0;
}

oks_params_entry* oks_params_find(const oks_params* list, const uint8_t* key) {
    if (!list || !isKey(key)) return nullptr;
    for (oks_params_entry* e = list->head; e; e = e->next) {
        Element k;
        if (entryKey(e, &k) && sameKey(k.start, size_t(k.end - k.start), key, keyLength(key))) return e;
    }
    return nullptr;
}

bool oks_params_find(const oks_params* list, const uint8_t* key, const uint8_t** valueStart, const uint8_t** valueEnd) {
    oks_params_entry* e = oks_params_find(list, key);
    Element pair, k;
    if (!e || !readElement(e->bytes, e->bytes + e->length, &pair) || !readElement(pair.content, pair.end, &k))
        return false;
    if (valueStart) *valueStart = k.end;
    if (valueEnd) *valueEnd = pair.end;
    return true;
}

int oks_params_merge(oks_params* list, const uint8_t* start, const uint8_t* end) {
    if (!list || !start || !end || end < start || !oks_der_validate(start, end)) return -1;
    struct Context {
        oks_params* list;
        int rc;
    } context{list, 0};
    oks_der_for_each_pair(
        start, end,
        [](const uint8_t* keyStart, const uint8_t* valueStart, const uint8_t* pairEnd, void* c) {
            auto* ctx = static_cast<Context*>(c);
            if (!isKey(keyStart) || size_t(valueStart - keyStart) != keyLength(keyStart)) return true;
            oks_params_remove(ctx->list, keyStart);
            if (oks_params_add_encoded(ctx->list, keyStart, valueStart, pairEnd) != 0) ctx->rc = -1;
            return ctx->rc == 0;
        },
        &context);
    return context.rc;
}

int oks_params_copy(oks_params* destination, const oks_params* source) {
    if (!destination || !source) return -1;
    for (const oks_params_entry* e = source->head; e; e = e->next) {
        Element pair, k;
        if (!readElement(e->bytes, e->bytes + e->length, &pair) || !readElement(pair.content, pair.end, &k)) continue;
        oks_params_remove(destination, k.start);
        if (oks_params_add_encoded(destination, k.start, k.end, pair.end) != 0) return -1;
    }
    return 0;
}

size_t oks_params_encoded_size(const oks_params* list) {
    if (!list || !list->head) return 0;
    size_t content = 0;
    for (const oks_params_entry* e = list->head; e; e = e->next) content += e->length;
    return headerSize(content) + content;
}

int oks_params_encode(const oks_params* list, uint8_t** outBytes, size_t* outSize) {
    if (!list || !outBytes || !outSize || !list->head) return -1;
    struct Sorted {
        const oks_params_entry* entry;
        Element key;
    };
    std::vector<Sorted> sorted;
    size_t content = 0;
    try {
        for (const oks_params_entry* e = list->head; e; e = e->next) {
            Sorted s{e, {}};
            if (!entryKey(e, &s.key)) return -1;
            sorted.push_back(s);
            content += e->length;
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Sorted& a, const Sorted& b) { return compareKeys(a.key, b.key) < 0; });
    size_t total = headerSize(content) + content;
    auto* bytes = static_cast<uint8_t*>(std::malloc(total));
    if (!bytes) return -1;
    std::vector<uint8_t> header;
    header.push_back(0x31);
    appendLength(header, content);
    uint8_t* p = bytes;
    std::memcpy(p, header.data(), header.size());
    p += header.size();
    for (const Sorted& s : sorted) {
        std::memcpy(p, s.entry->bytes, s.entry->length);
        p += s.entry->length;
    }
    *outBytes = bytes;
    *outSize = total;
    return 0;
}

bool oks_params_is_empty(const oks_params* list) { return !list || !list->head; }

int oks_params_free(oks_params* list) {
    if (!list) return -1;
    while (oks_params_entry* e = list->head) {
        list->head = e->next;
        freeEntry(e);
    }
    return 0;
}

void oks_params_dump(const oks_params* list) {
    if (!list) return;
    for (const oks_params_entry* e = list->head; e; e = e->next) oks_der_dump(e->bytes, e->bytes + e->length);
}

void oks_der_for_each_pair(const uint8_t* start, const uint8_t* end, oks_der_visitor visitor, void* context) {
    Element set;
    if (!visitor || !readElement(start, end, &set) || set.tag != kTagSet) return;
    for (const uint8_t* p = set.content; p < set.end;) {
        Element pair, key;
        if (!readElement(p, set.end, &pair) || pair.tag != kTagSequence || !readElement(pair.content, pair.end, &key))
            return;
        p = pair.end;
        if (!visitor(key.start, key.end, pair.end, context)) return;
    }
}

bool oks_der_lookup(const uint8_t* keyStart, const uint8_t* valueStart, const uint8_t* pairEnd, void* context) {
    auto* table = static_cast<oks_der_lookup_table*>(context);
    size_t length = size_t(valueStart - keyStart);
    size_t filled = 0;
    for (size_t i = 0; i < table->count; ++i) {
        oks_der_wanted& slot = table->slots[i];
        if (isKey(slot.key) && sameKey(keyStart, length, slot.key, keyLength(slot.key))) {
            if (slot.valueStart) {
                table->duplicate = true;
                return false;
            }
            slot.valueStart = valueStart;
            slot.valueEnd = pairEnd;
        }
        if (slot.valueStart) ++filled;
    }
    return filled < table->count;
}

const uint8_t* oks_der_find(const uint8_t* key, const uint8_t* start, const uint8_t* end) {
    if (!isKey(key)) return nullptr;
    oks_der_wanted slot{key};
    oks_der_lookup_table table{&slot, 1};
    oks_der_for_each_pair(start, end, oks_der_lookup, &table);
    return slot.valueStart;
}

namespace {

bool findValue(const uint8_t* key, const uint8_t* start, const uint8_t* end, Element* value) {
    if (!isKey(key)) return false;
    oks_der_wanted slot{key};
    oks_der_lookup_table table{&slot, 1};
    oks_der_for_each_pair(start, end, oks_der_lookup, &table);
    return slot.valueStart && readElement(slot.valueStart, slot.valueEnd, value);
}

}  // namespace

int64_t oks_der_decode_integer(const uint8_t* start, const uint8_t* end) {
    Element e;
    if (!readElement(start, end, &e) || e.tag != kTagInteger || e.length() < 1 || e.length() > 8) return 0;
    int64_t value = int8_t(e.content[0]);
    for (const uint8_t* p = e.content + 1; p < e.end; ++p) value = int64_t(uint64_t(value) << 8 | *p);
    return value;
}

bool oks_der_get_integer(const uint8_t* key, const uint8_t* start, const uint8_t* end, int64_t* outValue) {
    Element v;
    if (!findValue(key, start, end, &v) || v.tag != kTagInteger || v.length() < 1 || v.length() > 8) return false;
    if (outValue) *outValue = oks_der_decode_integer(v.start, v.end);
    return true;
}

bool oks_der_get_boolean(const uint8_t* key, const uint8_t* start, const uint8_t* end) {
    Element v;
    return findValue(key, start, end, &v) && v.tag == kTagBoolean && v.length() == 1 && v.content[0] != 0;
}

bool oks_der_get_data(const uint8_t* key, const uint8_t* start, const uint8_t* end, const uint8_t** outStart,
                      size_t* outLength) {
    Element v;
    if (!findValue(key, start, end, &v) || v.tag != kTagOctetString) return false;
    if (outStart) *outStart = v.content;
    if (outLength) *outLength = v.length();
    return true;
}

int oks_der_key_data(const uint8_t* key, bool integerWanted, const uint8_t* bytes, size_t size, void* out,
                     size_t* inOutSize) {
    if (!key || !bytes || !out || !inOutSize || size == 0) return -1;
    if (uintptr_t(bytes) + size < uintptr_t(bytes)) return -1;
    const uint8_t* end = bytes + size;
    if (!oks_der_validate(bytes, end)) return -1;
    if (integerWanted) {
        if (*inOutSize != sizeof(int64_t)) return -1;
        int64_t value = 0;
        oks_der_get_integer(key, bytes, end, &value);
        std::memcpy(out, &value, sizeof value);
        return 0;
    }
    const uint8_t* data = nullptr;
    size_t length = 0;
    if (!oks_der_get_data(key, bytes, end, &data, &length)) return -1;
    *static_cast<const uint8_t**>(out) = data;
    *inOutSize = length;
    return 0;
}

bool oks_der_validate(const uint8_t* start, const uint8_t* end) {
    Element top;
    if (!readElement(start, end, &top)) return false;
    if (!top.constructed()) return true;
    // The open constructed elements' ends; the data never drives a recursion.
    const uint8_t* ends[kMaximumNesting];
    size_t depth = 0;
    ends[depth++] = top.end;
    const uint8_t* p = top.content;
    while (depth) {
        if (p == ends[depth - 1]) {
            --depth;
            continue;
        }
        Element e;
        if (!readElement(p, ends[depth - 1], &e)) return false;
        if (e.constructed()) {
            if (depth == kMaximumNesting) return false;
            ends[depth++] = e.end;
            p = e.content;
        } else {
            p = e.end;
        }
    }
    return true;
}

void oks_der_dump(const uint8_t* start, const uint8_t* end) {
    Element e;
    DumpFrame frames[kDumpDepth + 2];
    size_t count = 0;
    if (!readElement(start, end, &e) || !printElement(e, 0, kDumpDepth, &frames[0])) return;
    count = 1;
    while (count) {
        DumpFrame inner;
        bool pushed = false;
        if (!dumpStep(frames[count - 1], &inner, &pushed)) {
            --count;
            continue;
        }
        if (pushed && count < sizeof frames / sizeof frames[0]) frames[count++] = inner;
    }
}
