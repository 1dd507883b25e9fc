#include "platform/frameworks/tradewell/VSWyreCoding.h"

#include "platform/core/OBDictionaryShape.h"
#include "platform/core/OBSameBytes.h"
#include "platform/core/OBSharedStrings.h"
#include "platform/core/OBValueArena.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreValueWriter.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>
#include <unistd.h>

namespace {

// After the length prefix: serial, reply serial, flags, then the descriptor count.
constexpr size_t HeaderLength = 19;
constexpr size_t DescriptorCountAt = 17;

enum Tag : uint8_t { Null, False, True, Integer, Real, String, Data, Array, Dictionary, Endpoint };

struct Reader {
    const char* p;
    const char* end;
    std::vector<int>& fds;      // this frame's descriptors; taken ones become -1
    OBValueArena arena{size_t(end - p)};  // where the frame's dictionaries and strings are made
    OBSharedStrings strings{&arena};  // the strings the frame repeats, made once
    // The last dictionary read at each depth; a deque, so a deeper one added keeps their places.
    std::deque<OBDictionaryShape> shapes{};
    template <class T>
    bool get(T& value) {
        if (size_t(end - p) < sizeof(T)) return false;
        std::memcpy(&value, p, sizeof(T));
        p += sizeof(T);
        return true;
    }
    // A length-prefixed run of bytes, read in place.
    bool bytes(std::string_view& out) {
        uint32_t length = 0;
        if (!get(length) || size_t(end - p) < length) return false;
        out = std::string_view(p, length);
        p += length;
        return true;
    }
    bool string(OBValue& out, OBDictionaryShape* entryOf) {
        std::string_view text;
        if (!bytes(text)) return false;
        if (entryOf) entryOf->assignString(out, text, strings);
        else strings.assignValue(out, text);
        return true;
    }
    bool integer(OBValue& out) {
        int64_t v = 0;
        if (!get(v)) return false;
        out = v;
        return true;
    }
    bool real(OBValue& out) {
        double v = 0;
        if (!get(v)) return false;
        out = v;
        return true;
    }
    // `entryOf`: the shape of the dictionary whose entry `out` is, if it is one.
    bool value(OBValue& out, int depth, OBDictionaryShape* entryOf = nullptr) {
        uint8_t tag = 0;
        if (depth > VSWyreMaximumDepth || !get(tag)) return false;
        switch (tag) {
        case Null: out = OBValue(); return true;
        case False: out = false; return true;
        case True: out = true; return true;
        case Integer: return integer(out);
        case Real: return real(out);
        case String: return string(out, entryOf);
        case Data: {
            std::string_view bytes;
            if (!this->bytes(bytes)) return false;
            out = OBData(bytes.data(), bytes.size());
            return true;
        }
        case Array: return array(out, depth);
        case Dictionary: return dictionary(out, depth, entryOf);
        case Endpoint: {
            uint32_t index = 0;
            if (!get(index) || index >= fds.size() || fds[index] < 0) return false;
            out = VSWyreEndpoint::makeWithDescriptor(std::exchange(fds[index], -1));
            return true;
        }
        default: return false;
        }
    }
    // An entry's value at `depth`: the scalars records are made of are read here without a call of their own.
    [[gnu::always_inline]] bool entry(OBValue& out, int depth, OBDictionaryShape& shape) {
        if (depth > VSWyreMaximumDepth || p == end) return false;
        switch (uint8_t(*p)) {
        case False: ++p; out = false; return true;
        case True: ++p; out = true; return true;
        case Integer: ++p; return integer(out);
        case Real: ++p; return real(out);
        case String: ++p; return string(out, &shape);
        default: return value(out, depth, &shape);
        }
    }
    bool array(OBValue& out, int depth) {
        uint32_t count = 0;
        // Every element takes at least a byte: a count beyond the bytes left is a lie.
        if (!get(count) || count > size_t(end - p)) return false;
        OBArray items;
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            OBValue element;
            if (!value(element, depth + 1)) return false;
            items.push_back(std::move(element));
        }
        out = std::move(items);
        return true;
    }
    bool dictionary(OBValue& out, int depth, OBDictionaryShape* entryOf) {
        uint32_t count = 0;
        if (!get(count) || count > size_t(end - p)) return false;
        // The entries go straight into the value's own allocation. A key's length and a value's tag take
        // five bytes at the least.
        OBValue made = OBValue::dictionaryWithCapacity(std::min<size_t>(count, size_t(end - p) / 5), &arena);
        OBDictionary& entries = made.mutableDictionary();
        // The shape of the entry holding it, else the last dictionary's at this depth (in a list).
        OBDictionaryShape* held = entryOf ? entryOf->entryShape() : nullptr;
        if (!held && shapes.size() <= size_t(depth)) shapes.resize(size_t(depth) + 1);
        OBDictionaryShape& shape = held ? *held : shapes[size_t(depth)];
        shape.begin();
        for (uint32_t i = 0; i < count; ++i) {
            // Read straight into the entry; a repeated key's later value replaces the earlier in place. The key
            // the dictionary before had here, with its length, is taken in one comparison.
            OBValue* slot;
            const std::string* expected = shape.nextCountedKey();
            if (expected && expected->size() <= size_t(end - p) && obSameBytes(p, expected->data(), expected->size())) {
                p += expected->size();
                slot = &shape.slotForNextKey(entries);
            } else {
                std::string_view text;
                if (!bytes(text)) return false;
                slot = &shape.slot(entries, text, strings);
            }
            if (!entry(*slot, depth + 1, shape)) return false;
        }
        shape.end(entries);
        out = std::move(made);
        return true;
    }
};

}  // namespace

std::optional<std::string> VSWyreCoding::encode(const VSWyreFrame& frame, std::vector<int>& descriptors) {
    VSWyreValueWriter writer(header(0, frame.serial, frame.replyTo, frame.wantsReply, 0));
    descriptors.clear();
    if (!frame.dictionary.isDictionary() || !writer.writeValue(frame.dictionary)) return std::nullopt;
    std::string out = writer.takeBytes();
    descriptors = writer.descriptors();
    if (out.size() - 4 > VSWyreMaximumFrameLength || descriptors.size() > VSWyreMaximumFrameDescriptors) return std::nullopt;
    uint32_t length = uint32_t(out.size() - 4);
    std::memcpy(out.data(), &length, 4);
    uint16_t count = uint16_t(descriptors.size());
    std::memcpy(out.data() + 4 + DescriptorCountAt, &count, 2);
    return out;
}

std::optional<OBValue> VSWyreCoding::decodeValue(std::string_view bytes) {
    std::vector<int> none;
    Reader reader{bytes.data(), bytes.data() + bytes.size(), none};
    OBValue value;
    if (!reader.value(value, 0) || reader.p != reader.end) return std::nullopt;
    return value;
}

std::string VSWyreCoding::header(uint32_t length, uint64_t serial, uint64_t replyTo, bool wantsReply, uint16_t descriptors) {
    char bytes[4 + HeaderLength];
    std::memcpy(bytes, &length, 4);  // the machines are little-endian
    std::memcpy(bytes + 4, &serial, 8);
    std::memcpy(bytes + 12, &replyTo, 8);
    bytes[20] = char(wantsReply ? 1 : 0);
    std::memcpy(bytes + 4 + DescriptorCountAt, &descriptors, 2);
    return std::string(bytes, sizeof bytes);
}

uint32_t VSWyreCoding::announcedLength(std::string_view bytes) {
    uint32_t length = 0;
    if (bytes.size() >= 4) std::memcpy(&length, bytes.data(), 4);
    return length;
}

std::optional<uint16_t> VSWyreCoding::announcedDescriptors(std::string_view bytes) {
    if (bytes.size() < 4 + HeaderLength) return std::nullopt;
    uint16_t count = 0;
    std::memcpy(&count, bytes.data() + 4 + DescriptorCountAt, 2);
    return count;
}

VSWyreCoding::Result VSWyreCoding::decode(std::string_view bytes, size_t* used, std::deque<int>& descriptors,
                                          VSWyreFrame& frame) {
    if (bytes.size() < 4) return Result::NeedMore;
    uint32_t length = 0;
    std::memcpy(&length, bytes.data(), 4);
    if (length > VSWyreMaximumFrameLength || length < HeaderLength) return Result::Malformed;
    if (bytes.size() - 4 < length) return Result::NeedMore;
    const char* p = bytes.data() + 4;
    uint16_t count = 0;
    std::memcpy(&frame.serial, p, 8);
    std::memcpy(&frame.replyTo, p + 8, 8);
    frame.wantsReply = (p[16] & 1) != 0;
    std::memcpy(&count, p + DescriptorCountAt, 2);
    if (count > VSWyreMaximumFrameDescriptors || count > descriptors.size()) return Result::Malformed;
    std::vector<int> fds(descriptors.begin(), descriptors.begin() + count);
    descriptors.erase(descriptors.begin(), descriptors.begin() + count);
    Reader reader{p + HeaderLength, p + length, fds};
    bool ok = reader.value(frame.dictionary, 0) && reader.p == reader.end && frame.dictionary.isDictionary();
    for (int fd : fds)
        if (fd >= 0) ::close(fd);  // sent but not named by the value
    if (!ok) return Result::Malformed;
    *used = 4 + size_t(length);
    return Result::Complete;
}
