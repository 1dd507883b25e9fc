#include "vendord/accounts/keystore/oks_params.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t* K(const std::string& key) { return reinterpret_cast<const uint8_t*>(key.data()); }

// A list's encoding; frees nothing of the list.
Bytes encode(const oks_params& list) {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    if (oks_params_encode(&list, &bytes, &size) != 0) return {};
    Bytes out(bytes, bytes + size);
    std::free(bytes);
    return out;
}

struct Params {
    oks_params list;
    ~Params() { oks_params_free(&list); }
};

Bytes pairOf(std::string_view name, Bytes value) {
    std::string key = oks_key(name);
    Bytes content(key.begin(), key.end());
    content.insert(content.end(), value.begin(), value.end());
    Bytes pair{0x30, uint8_t(content.size())};
    pair.insert(pair.end(), content.begin(), content.end());
    return pair;
}

Bytes setOf(std::initializer_list<Bytes> pairs) {
    Bytes content;
    for (const Bytes& p : pairs) content.insert(content.end(), p.begin(), p.end());
    Bytes set{0x31};
    if (content.size() < 0x80) {
        set.push_back(uint8_t(content.size()));
    } else {
        set.push_back(0x82);
        set.push_back(uint8_t(content.size() >> 8));
        set.push_back(uint8_t(content.size()));
    }
    set.insert(set.end(), content.begin(), content.end());
    return set;
}

TEST(OksParams, IntegersTakeTheFewestBytesThatKeepTheirSign) {
    struct Case {
        int64_t value;
        Bytes content;
    } cases[] = {
        {0, {0x00}},
        {-1, {0xFF}},
        {127, {0x7F}},
        {128, {0x00, 0x80}},
        {-128, {0x80}},
        {-129, {0xFF, 0x7F}},
        {INT64_MIN, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {INT64_MAX, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    std::string key = oks_key("v");
    for (const Case& c : cases) {
        Params p;
        ASSERT_EQ(oks_params_add_integer(&p.list, K(key), c.value), 0);
        Bytes value{0x02, uint8_t(c.content.size())};
        value.insert(value.end(), c.content.begin(), c.content.end());
        Bytes expected = setOf({pairOf("v", value)});
        Bytes got = encode(p.list);
        EXPECT_EQ(got, expected) << c.value;
        int64_t back = 0;
        ASSERT_TRUE(oks_der_get_integer(K(key), got.data(), got.data() + got.size(), &back));
        EXPECT_EQ(back, c.value);
    }
}

TEST(OksParams, PairsAreSortedByKeyBytesShorterFirst) {
    Params p;
    const char* names[] = {"gp", "bdx", "epp", "bd", "mua", "etp"};
    for (const char* n : names) ASSERT_EQ(oks_params_add_boolean(&p.list, K(oks_key(n)), true), 0);
    Bytes got = encode(p.list);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(oks_params_encoded_size(&p.list), got.size());
    std::vector<std::string> order;
    oks_der_for_each_pair(
        got.data(), got.data() + got.size(),
        [](const uint8_t* key, const uint8_t*, const uint8_t*, void* c) {
            static_cast<std::vector<std::string>*>(c)->emplace_back(reinterpret_cast<const char*>(key + 2), key[1]);
            return true;
        },
        &order);
    EXPECT_EQ(order, (std::vector<std::string>{"bd", "bdx", "epp", "etp", "gp", "mua"}));
}

// Lengths of one, two and three bytes after the long-form marker.
TEST(OksParams, LongValuesGetMinimalLongFormLengths) {
    std::string key = oks_key("d");
    for (size_t length : {size_t(127), size_t(128), size_t(255), size_t(256), size_t(70000)}) {
        Params p;
        std::vector<uint8_t> value(length, 0x5A);
        ASSERT_EQ(oks_params_add_data(&p.list, K(key), value.data(), value.size()), 0);
        Bytes got = encode(p.list);
        ASSERT_EQ(got.size(), oks_params_encoded_size(&p.list));
        size_t content = got.size() - 2 - (got[1] & 0x80 ? got[1] & 0x7F : 0);
        EXPECT_EQ(got[1] >= 0x80 ? size_t(got[1] & 0x7F) : 0, content < 0x80 ? 0 : content < 0x100 ? 1 : content < 0x10000 ? 2 : 3);
        const uint8_t* data = nullptr;
        size_t size = 0;
        ASSERT_TRUE(oks_der_get_data(K(key), got.data(), got.data() + got.size(), &data, &size));
        EXPECT_EQ(size, length);
    }
}

TEST(OksParams, EveryValueKindReadsBack) {
    Params p, inner;
    std::string b = oks_key("b"), d = oks_key("d"), s = oks_key("s"), n = oks_key("n"), i = oks_key("i");
    const uint8_t raw[] = {0x00, 0xFF, 0x10};
    ASSERT_EQ(oks_params_add_integer(&inner.list, K(i), 7), 0);
    ASSERT_EQ(oks_params_add_boolean(&p.list, K(b), true), 0);
    ASSERT_EQ(oks_params_add_data(&p.list, K(d), raw, sizeof raw), 0);
    ASSERT_EQ(oks_params_add_string(&p.list, K(s), "text"), 0);
    ASSERT_EQ(oks_params_add_dictionary(&p.list, K(n), &inner.list), 0);
    Bytes got = encode(p.list);
    const uint8_t* start = got.data();
    const uint8_t* end = start + got.size();
    EXPECT_TRUE(oks_der_get_boolean(K(b), start, end));
    EXPECT_FALSE(oks_der_get_boolean(K(d), start, end));
    const uint8_t* data = nullptr;
    size_t length = 0;
    ASSERT_TRUE(oks_der_get_data(K(d), start, end, &data, &length));
    EXPECT_EQ(Bytes(data, data + length), Bytes(raw, raw + sizeof raw));
    EXPECT_FALSE(oks_der_get_data(K(s), start, end, &data, &length));
    int64_t v = 0;
    EXPECT_FALSE(oks_der_get_integer(K(s), start, end, &v));
    const uint8_t* nested = oks_der_find(K(n), start, end);
    ASSERT_TRUE(nested);
    ASSERT_TRUE(oks_der_get_integer(K(i), nested, end, &v));
    EXPECT_EQ(v, 7);
    // The key readers the client uses: data points into the bytes, an integer needs 8 bytes of room.
    const uint8_t* found = nullptr;
    size_t size = 1;
    ASSERT_EQ(oks_der_key_data(K(d), false, start, got.size(), &found, &size), 0);
    EXPECT_EQ(size, sizeof raw);
    int64_t integer = 99;
    size = 4;
    EXPECT_EQ(oks_der_key_data(K(i), true, nested, size_t(end - nested), &integer, &size), -1);
    size = 8;
    ASSERT_EQ(oks_der_key_data(K(i), true, nested, size_t(end - nested), &integer, &size), 0);
    EXPECT_EQ(integer, 7);
    ASSERT_EQ(oks_der_key_data(K(b), true, nested, size_t(end - nested), &integer, &size), 0);
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(oks_der_key_data(K(d), false, start, 0, &found, &size), -1);
    EXPECT_EQ(oks_der_key_data(K(d), false, nullptr, 4, &found, &size), -1);
}

TEST(OksParams, AddingKeepsDuplicatesWhileMergeAndCopyReplace) {
    Params p, other, copy;
    std::string gp = oks_key("gp"), bd = oks_key("bd");
    ASSERT_EQ(oks_params_add_integer(&p.list, K(gp), 1), 0);
    ASSERT_EQ(oks_params_add_integer(&p.list, K(gp), 2), 0);
    Bytes twice = encode(p.list);
    size_t pairs = 0;
    oks_der_for_each_pair(twice.data(), twice.data() + twice.size(),
                          [](const uint8_t*, const uint8_t*, const uint8_t*, void* c) {
                              ++*static_cast<size_t*>(c);
                              return true;
                          },
                          &pairs);
    EXPECT_EQ(pairs, 2u);

    ASSERT_EQ(oks_params_add_integer(&other.list, K(gp), 3), 0);
    ASSERT_EQ(oks_params_add_integer(&other.list, K(bd), 4), 0);
    Bytes merged = encode(other.list);
    ASSERT_EQ(oks_params_merge(&p.list, merged.data(), merged.data() + merged.size()), 0);
    const uint8_t *start = nullptr, *end = nullptr;
    ASSERT_TRUE(oks_params_find(&p.list, K(gp), &start, &end));
    EXPECT_EQ(oks_der_decode_integer(start, end), 3);
    Bytes after = encode(p.list);
    EXPECT_EQ(after, merged);

    ASSERT_EQ(oks_params_add_integer(&copy.list, K(bd), 9), 0);
    ASSERT_EQ(oks_params_copy(&copy.list, &other.list), 0);
    EXPECT_EQ(encode(copy.list), merged);
    ASSERT_EQ(oks_params_remove(&copy.list, K(bd)), 0);
    EXPECT_FALSE(oks_params_find(&copy.list, K(bd)));
    EXPECT_TRUE(oks_params_find(&copy.list, K(gp)));
}

TEST(OksParams, ALookupStopsAtADuplicateKey) {
    // "gp" twice, then "mua": the walk stops at the second "gp".
    Bytes answer = setOf({pairOf("gp", {0x02, 0x01, 0x05}), pairOf("gp", {0x02, 0x01, 0x06}),
                          pairOf("mua", {0x02, 0x01, 0x0A})});
    std::string gp = oks_key("gp"), mua = oks_key("mua");
    oks_der_wanted slots[] = {{K(gp)}, {K(mua)}};
    oks_der_lookup_table table{slots, 2};
    oks_der_for_each_pair(answer.data(), answer.data() + answer.size(), oks_der_lookup, &table);
    EXPECT_TRUE(table.duplicate);
    ASSERT_TRUE(slots[0].valueStart);
    EXPECT_EQ(oks_der_decode_integer(slots[0].valueStart, slots[0].valueEnd), 5);
    EXPECT_FALSE(slots[1].valueStart);
}

TEST(OksParams, NullArgumentsAndEmptyListsFail) {
    Params p;
    std::string key = oks_key("k");
    uint8_t* bytes = nullptr;
    size_t size = 0;
    EXPECT_EQ(oks_params_encode(&p.list, &bytes, &size), -1);
    EXPECT_TRUE(oks_params_is_empty(&p.list));
    EXPECT_EQ(oks_params_encoded_size(&p.list), 0u);
    EXPECT_EQ(oks_params_add_integer(nullptr, K(key), 1), -1);
    EXPECT_EQ(oks_params_add_integer(&p.list, nullptr, 1), -1);
    EXPECT_EQ(oks_params_add_string(&p.list, K(key), nullptr), -1);
    EXPECT_EQ(oks_params_add_dictionary(&p.list, K(key), &p.list), -1);
    EXPECT_TRUE(oks_params_is_empty(&p.list));
    EXPECT_TRUE(oks_key(std::string(128, 'x')).empty());
}

// Outside bytes: what the service answers must never be read past its end or nest without bound.
TEST(OksParams, MalformedDerEndsTheReadWithoutReadingPastTheEnd) {
    auto nested = [](size_t levels) {
        Bytes b{0x02, 0x01, 0x01};
        for (size_t i = 0; i < levels; ++i) {
            Bytes outer{0x30};
            if (b.size() < 0x80) {
                outer.push_back(uint8_t(b.size()));
            } else {
                outer.push_back(0x81);
                outer.push_back(uint8_t(b.size()));
            }
            outer.insert(outer.end(), b.begin(), b.end());
            b = outer;
        }
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool valid;
    } cases[] = {
        {"a real dictionary", setOf({pairOf("gp", {0x02, 0x01, 0x05})}), true},
        {"32 levels", nested(32), true},
        {"33 levels", nested(33), false},
        {"a length past the buffer", {0x31, 0x07, 0x30, 0x03, 0x0C, 0x01, 'a'}, false},
        {"a five-byte length", {0x31, 0x85, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}, false},
        {"a four-byte length", {0x31, 0x84, 0x00, 0x00, 0x00, 0x00}, true},
        {"an indefinite length", {0x31, 0x80, 0x00, 0x00}, false},
        {"a length past the end of its container", {0x31, 0x03, 0x30, 0x05, 0x0C, 0x01, 'a', 0x01, 0x01}, false},
        {"a header cut off", {0x31}, false},
        {"a long-form length cut off", {0x31, 0x82, 0x01}, false},
        {"a high tag number that never ends", {0x1F, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81}, false},
        {"a huge length", {0x31, 0x84, 0xFF, 0xFF, 0xFF, 0xFF}, false},
    };
    std::string gp = oks_key("gp");
    for (const Case& c : cases) {
        // A copy of exactly the case's size, so a read past it shows under the sanitizer.
        auto* heap = static_cast<uint8_t*>(std::malloc(c.bytes.size()));
        std::memcpy(heap, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(oks_der_validate(heap, heap + c.bytes.size()), c.valid) << c.what;
        Params p;
        EXPECT_EQ(oks_params_merge(&p.list, heap, heap + c.bytes.size()) == 0, c.valid) << c.what;
        int64_t v = 0;
        size_t size = 8;
        oks_der_key_data(K(gp), true, heap, c.bytes.size(), &v, &size);
        oks_der_get_integer(K(gp), heap, heap + c.bytes.size(), &v);
        testing::internal::CaptureStdout();
        oks_der_dump(heap, heap + c.bytes.size());
        testing::internal::GetCapturedStdout();
        std::free(heap);
    }
}

// A dictionary another DER writer made reads as ours does.
TEST(OksParams, ReadsADictionaryTheOpensslToolWrote) {
    OBTemporaryDeviceRoot root;
    std::string conf = root.path() + "/dict.conf", der = root.path() + "/dict.der";
    std::ofstream(conf) << "asn1=SET:dict\n[dict]\np1=SEQUENCE:a\np2=SEQUENCE:b\n"
                           "[a]\nk=UTF8:mua\nv=INTEGER:-129\n[b]\nk=UTF8:sesu\nv=FORMAT:HEX,OCTETSTRING:00ff10\n";
    OBTestProcess::Result r =
        OBTestProcess::run({"/usr/bin/openssl", "asn1parse", "-genconf", conf, "-out", der, "-noout"});
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(der, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    std::string mua = oks_key("mua"), sesu = oks_key("sesu");
    int64_t v = 0;
    ASSERT_TRUE(oks_der_get_integer(K(mua), bytes.data(), bytes.data() + bytes.size(), &v));
    EXPECT_EQ(v, -129);
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(oks_der_key_data(K(sesu), false, bytes.data(), bytes.size(), &data, &size), 0);
    EXPECT_EQ(Bytes(data, data + size), (Bytes{0x00, 0xFF, 0x10}));
    // Our own encoding of the same pairs is byte for byte what the tool wrote.
    Params p;
    const uint8_t raw[] = {0x00, 0xFF, 0x10};
    ASSERT_EQ(oks_params_add_integer(&p.list, K(mua), -129), 0);
    ASSERT_EQ(oks_params_add_data(&p.list, K(sesu), raw, sizeof raw), 0);
    EXPECT_EQ(encode(p.list), bytes);
}

TEST(OksParams, DumpPrintsATreeNineLevelsDeep) {
    Params p;
    std::string b = oks_key("b"), d = oks_key("d"), s = oks_key("s");
    const uint8_t raw[] = {0xAB, 0x01};
    ASSERT_EQ(oks_params_add_boolean(&p.list, K(b), true), 0);
    ASSERT_EQ(oks_params_add_data(&p.list, K(d), raw, 2), 0);
    ASSERT_EQ(oks_params_add_string(&p.list, K(s), "hi"), 0);
    Bytes flat = encode(p.list);
    testing::internal::CaptureStdout();
    oks_der_dump(flat.data(), flat.data() + flat.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "9 DICTIONARY(26)\n9 Key: b\n 8 BOOLEAN(1) 1\n9 Key: d\n 8 DATA(2) ab01\n9 Key: s\n 8 STRING(2) hi\n");

    // Ten dictionaries, each inside the last under "n": nothing prints below the ninth level.
    std::string n = oks_key("n"), leaf = oks_key("leaf");
    Params levels[10];
    ASSERT_EQ(oks_params_add_integer(&levels[0].list, K(leaf), 42), 0);
    for (int i = 1; i < 10; ++i) ASSERT_EQ(oks_params_add_dictionary(&levels[i].list, K(n), &levels[i - 1].list), 0);
    Bytes deep = encode(levels[9].list);
    testing::internal::CaptureStdout();
    oks_der_dump(deep.data(), deep.data() + deep.size());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("leaf"), std::string::npos);
    EXPECT_NE(out.find("        1 DICTIONARY("), std::string::npos);
    EXPECT_NE(out.find("        1 Key: n\n"), std::string::npos);
    EXPECT_EQ(out.find(" 0 "), std::string::npos);

    // Arrays, nulls, times and other tags.
    const Bytes other{0x30, 0x0C, 0x05, 0x00, 0x18, 0x02, '2', '0', 0x02, 0x01, 0xFF, 0x80, 0x01, 0x07};
    testing::internal::CaptureStdout();
    oks_der_dump(other.data(), other.data() + other.size());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "9 ARRAY(12)\n 8 NULL(0)\n 8 TIME(2)\n 8 INTEGER(1) -1\n 8 UNKNOWN TAG 8000000000000000(1) 07\n");
}

}  // namespace
