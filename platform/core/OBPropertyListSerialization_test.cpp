/*
 * Tests property-list reading and writing in both forms: round trips, exact bytes, damaged input,
 * values a form refuses, text encodings, files and exchange with Python's plistlib. Small helpers
 * assemble binary documents byte by byte, so the reader is checked against input the writer did
 * not produce. Tables of cases carry a label that is printed on failure. Equality of values is
 * paired with a check of their kinds where the difference between, say, 1 and true matters.
 */
#include "platform/core/OBPropertyListSerialization.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBTestValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

// Failures show the bytes.
void PrintTo(const OBData& data, std::ostream* os) {
    // GoogleTest finds this function by argument-dependent lookup, so it has to stay in OBData's
    // own namespace and not move into the unnamed one below. The high four bits of a byte are
    // printed first, then the low four.
    static const char* digits = "0123456789ABCDEF";
    for (size_t i = 0; i < data.length(); ++i)
        *os << (i ? " " : "") << digits[data.bytes()[i] >> 4] << digits[data.bytes()[i] & 15];
}

namespace {

using Format = OBPropertyListFormat;
constexpr Format kXML = OBPropertyListXMLFormat_v1_0;
constexpr Format kBinary = OBPropertyListBinaryFormat_v1_0;

// Both out-pointers default to null, so tests that ignore the error or the detected form also
// exercise the reader without them.
OBValue readPlist(const OBData& data, Ref<OBError>* error = nullptr, Format* format = nullptr) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(data, OBPropertyListImmutable,
                                                                                  format, error);
}

std::optional<OBData> writePlist(const OBValue& v, Format format, Ref<OBError>* error = nullptr) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(v, format, 0, error);
}

OBData fromHex(std::string_view hex) {
    std::vector<uint8_t> out;
    // Blanks are skipped one at a time and everything else is taken in pairs, so a byte needs both
    // digits: "01 2C" gives 0x01 and 0x2C, while 1 must be written as "01".
    for (size_t i = 0; i < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(uint8_t(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return OBData(std::move(out));
}

// A whole binary property list from its objects (raw bytes), references of refSize bytes.
OBData binaryPlist(const std::vector<OBData>& objects, unsigned refSize = 1, uint64_t top = 0) {
    // The layout is an 8-byte header, the objects, a table of their offsets and a 32-byte trailer.
    // References inside the objects are indexes into the list given here, and top is the index of
    // the root.
    OBData out = OBData::fromString("bplist00");
    std::vector<uint64_t> offsets;
    for (const OBData& o : objects) {
        // Recorded before the append, so it is where the object starts; the first one lies at 8,
        // right behind the header.
        offsets.push_back(out.length());
        out.append(o);
    }
    uint64_t table = out.length();
    // The table starts after the last object, so a width that holds its own position holds every
    // object offset too.
    unsigned offsetSize = table <= 0xFF ? 1 : table <= 0xFFFF ? 2 : 4;
    auto be = [&](uint64_t v, unsigned n) {
        // Writes the highest byte first: 300 in two bytes is shifted by 8 and then by 0, giving 01
        // 2C.
        for (unsigned i = n; i-- > 0;) {
            uint8_t b = uint8_t(v >> (8 * i));
            out.append(&b, 1);
        }
    };
    for (uint64_t o : offsets) be(o, offsetSize);
    // The trailer begins here: 6 zero bytes, two single-byte widths and three 8-byte numbers, 32
    // bytes in all. The damage tests below patch these fields by position, so their order and
    // sizes must not change.
    be(0, 6);
    be(offsetSize, 1);
    be(refSize, 1);
    be(objects.size(), 8);
    be(top, 8);
    be(table, 8);
    return out;
}

// A shorthand for small documents: references are one byte wide and object 0 is the root, so "A1
// 01" is an array holding the second string in the list.
OBData binaryPlist(std::initializer_list<std::string_view> hexObjects) {
    std::vector<OBData> objects;
    for (std::string_view h : hexObjects) objects.push_back(fromHex(h));
    return binaryPlist(objects);
}

// Same kinds all the way down (equality alone takes 1, 1.0 and true as equal).
void expectSameKinds(const OBValue& a, const OBValue& b, const std::string& where) {
    // A failed ASSERT returns from this call alone, which stops the descent into values of
    // different kinds but lets the siblings be compared.
    ASSERT_EQ(a.kind(), b.kind()) << where;
    // The kind does not tell a signed integer from an unsigned one, so that is compared
    // separately.
    EXPECT_EQ(a.isUnsigned(), b.isUnsigned()) << where;
    if (a.isArray())
        for (size_t i = 0; i < a.count() && i < b.count(); ++i) expectSameKinds(a[i], b[i], where + "/" + std::to_string(i));
    if (a.isDictionary())
        for (const auto& [k, v] : a.dictionary()) expectSameKinds(v, b[k], where + "/" + k);
}

OBData allBytes() {
    std::vector<uint8_t> bytes(256);
    // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
    for (int i = 0; i < 256; ++i) bytes[size_t(i)] = uint8_t(i);
    return OBData(std::move(bytes));
}

// Every kind a property list holds; dates in whole seconds, as the XML form keeps them.
OBValue everyKind() {
    OBArray many;
    // 300 distinct strings push both the array's count and the number of objects past 255, so
    // neither counts nor references fit in one byte in the binary form.
    for (int i = 0; i < 300; ++i) many.push_back(OBValue("item " + std::to_string(i)));
    // The date at -315619200 seconds is 3653 days before 1970, the first day of 1960, so it is
    // negative from either epoch. 1e-300 has no exact binary value and survives the XML form only
    // if enough digits are written.
    return OBValue::dictionary({
        {"true", true},
        {"false", false},
        {"zero", 0},
        {"negative", -42},
        {"int64 max", std::numeric_limits<int64_t>::max()},
        {"int64 min", std::numeric_limits<int64_t>::min()},
        {"uint64 max", std::numeric_limits<uint64_t>::max()},
        {"real", 2.5},
        {"tiny real", 1e-300},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"float", 1.5f},
        {"ascii", "plain text"},
        {"empty string", ""},
        {"non-ascii", "Grüße, 日本語 🎉"},
        {"markup", "<a href=\"x\">&amp;</a> ]]>"},
        {"data", allBytes()},
        {"empty data", OBData()},
        {"date", OBDate::withTimeIntervalSinceReferenceDate(123456789)},
        {"date before 2001", OBDate::withTimeIntervalSince1970(-315619200)},
        {"array", OBValue::array({1, "two", OBValue::array({3.25})})},
        {"empty array", OBValue(OBArray())},
        {"empty dictionary", OBValue(OBDictionary())},
        {"nested", OBValue::dictionary({{"a", OBValue::dictionary({{"b", OBValue::array({OBValue::dictionary({{"c", true}})})}})}})},
        {"many", OBValue(std::move(many))},
    });
}

TEST(OBPropertyListSerialization, EveryKindRoundTripsInBothForms) {
    OBValue value = everyKind();
    for (Format format : {kXML, kBinary}) {
        Ref<OBError> error;
        std::optional<OBData> data = writePlist(value, format, &error);
        ASSERT_TRUE(data) << format << ": " << (error ? error->description() : "");
        // Starts as 0, which is none of the formats, so the check below passes only if the reader
        // really set it.
        Format detected{};
        OBValue back = readPlist(*data, &error, &detected);
        ASSERT_FALSE(error) << format << ": " << error->description();
        EXPECT_EQ(detected, format);
        EXPECT_EQ(back, value) << format;
        // Needed besides the equality above, which would accept an integer that came back as a
        // real or a boolean.
        expectSameKinds(back, value, std::to_string(format));
        // The writer is deterministic: what it read back writes the same bytes.
        EXPECT_EQ(writePlist(back, format), data) << format;
    }
}

TEST(OBPropertyListSerialization, BinaryFormEdgeCasesEncodeExactly) {
    struct Case {
        const char* what;
        OBValue value;
        OBData bytes;
    };
    // The low digit of an integer's marker is a power of two: 10 has one byte, 11 two, 12 four, 13
    // eight, 14 sixteen. Eight bytes are read as signed, so -1 takes all eight and the largest
    // uint64 needs sixteen. A low digit of F in a string marker means the count follows as an
    // integer, as in 5F 10 0F for 15. A UID's low digit is its byte count less one, so 300 is 81
    // 01 2C. UTF-16 strings count units, so the emoji counts 2.
    const Case cases[] = {
        {"0", 0, binaryPlist({"10 00"})},
        {"255, widest one-byte", 255, binaryPlist({"10 FF"})},
        {"256", 256, binaryPlist({"11 01 00"})},
        {"65535", 65535, binaryPlist({"11 FF FF"})},
        {"65536", 65536, binaryPlist({"12 00 01 00 00"})},
        {"2^32 - 1", 4294967295LL, binaryPlist({"12 FF FF FF FF"})},
        {"2^32", 4294967296LL, binaryPlist({"13 00 00 00 01 00 00 00 00"})},
        {"int64 max", std::numeric_limits<int64_t>::max(), binaryPlist({"13 7F FF FF FF FF FF FF FF"})},
        {"uint64 max", std::numeric_limits<uint64_t>::max(),
         binaryPlist({"14 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF"})},
        {"-1", -1, binaryPlist({"13 FF FF FF FF FF FF FF FF"})},
        {"int64 min", std::numeric_limits<int64_t>::min(), binaryPlist({"13 80 00 00 00 00 00 00 00"})},
        {"true", true, binaryPlist({"09"})},
        {"double", 2.5, binaryPlist({"23 40 04 00 00 00 00 00 00"})},
        {"float", 1.5f, binaryPlist({"22 3F C0 00 00"})},
        {"non-ASCII in UTF-16", "é", binaryPlist({"61 00 E9"})},
        {"astral character as a surrogate pair", "🎉", binaryPlist({"62 D8 3C DF 89"})},
        {"empty string", "", binaryPlist({"50"})},
        {"count of 15 follows the marker", "abcdefghijklmno",
         binaryPlist({"5F 10 0F 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F"})},
        {"empty data", OBData(), binaryPlist({"40"})},
        {"empty array", OBValue(OBArray()), binaryPlist({"A0"})},
        {"empty dictionary", OBValue(OBDictionary()), binaryPlist({"D0"})},
        {"date before 2001", OBDate::withTimeIntervalSinceReferenceDate(-0.5), binaryPlist({"33 BF E0 00 00 00 00 00 00"})},
        {"nested containers", OBValue::array({OBValue::array({1})}), binaryPlist({"A1 01", "A1 02", "10 01"})},
        {"duplicated string stored once", OBValue::array({"x", "x", OBValue::dictionary({{"x", "x"}})}),
         binaryPlist({"A3 01 01 02", "51 78", "D1 01 01"})},
        {"equal containers stored once", OBValue::array({OBValue::array({1}), OBValue::array({1})}),
         binaryPlist({"A2 01 01", "A1 02", "10 01"})},
        {"UID", OBValue(OBPropertyListUID::make(300)), binaryPlist({"81 01 2C"})},
    };
    for (const Case& c : cases) {
        // Writing and reading are checked against the same hand-made bytes, so an error made alike
        // in both directions cannot cancel out. In the duplicated-string case the array refers to
        // objects 1, 1 and 2, and object 2 is a dictionary whose key and value are both object 1.
        EXPECT_EQ(writePlist(c.value, kBinary), c.bytes) << c.what;
        Ref<OBError> error;
        OBValue back = readPlist(c.bytes, &error);
        EXPECT_FALSE(error) << c.what;
        EXPECT_EQ(back, c.value) << c.what;
        expectSameKinds(back, c.value, c.what);
    }
}

// Forty levels of arrays each holding the next one twice: 2^40 leaves if read naively.
OBData sharedObjectsPlist() {
    std::vector<OBData> objects;
    // Objects 0 to 39 start as bare markers of a two-element array; the next loop gives object i
    // two references to object i + 1. Object 40 is the integer 7, which ends the chain.
    for (uint8_t i = 0; i < 40; ++i) objects.push_back(fromHex("A2"));
    for (uint8_t i = 0; i < 40; ++i) {
        uint8_t next = uint8_t(i + 1);
        objects[i].append(&next, 1);
        objects[i].append(&next, 1);
    }
    objects.push_back(fromHex("10 07"));
    return binaryPlist(objects);
}

TEST(OBPropertyListSerialization, SharedObjectsAreReadOnce) {
    Ref<OBError> error;
    OBValue v = readPlist(sharedObjectsPlist(), &error);
    ASSERT_FALSE(error);
    const OBValue* p = &v;
    // Takes the second element at each level, so 40 steps lead from the root to the integer.
    for (int i = 0; i < 40; ++i) p = &(*p)[1];
    EXPECT_EQ(p->longLongValue(), 7);
}

TEST(OBPropertyListSerialization, SharedObjectsStaySharedInTheBinaryFormAndTheXMLFormRefusesToExpandThem) {
    OBData file = sharedObjectsPlist();
    OBValue v = readPlist(file);
    std::optional<OBData> again = writePlist(v, kBinary);
    ASSERT_TRUE(again);
    // Equal length shows that the sharing survived: 8 bytes of header, 40 arrays of 3, an integer
    // of 2, 41 one-byte offsets and the 32-byte trailer make 203.
    EXPECT_EQ(again->length(), file.length());
    Ref<OBError> error;
    OBValue back = readPlist(*again, &error);
    ASSERT_FALSE(error);
    // Four levels down the value is still an array of two, whichever branch is taken.
    EXPECT_EQ(back[0][1][0][1].count(), 2u);

    // A key is copied into every dictionary that holds it: one long key shared by many is refused.
    std::vector<OBData> objects = {fromHex("AF 11 13 88")};
    // 0x1388 is 5000, the count of the root array. Each round adds a reference to dictionary 1 + i
    // and the dictionary itself, whose key and value both refer to object 0x1389, or 5001: the
    // long string appended after the loop. Indexes pass 255, hence the two-byte references.
    for (int i = 0; i < 5000; ++i) {
        uint16_t dictionary = uint16_t(1 + i);
        uint8_t ref[] = {uint8_t(dictionary >> 8), uint8_t(dictionary)};
        objects[0].append(ref, 2);
        objects.push_back(fromHex("D1 13 89 13 89"));
    }
    // The count 00 01 00 00 is 65536, the length of the key that follows.
    objects.push_back(fromHex("5F 12 00 01 00 00"));
    objects.back().append(OBData(std::vector<uint8_t>(65536, 'k')));
    OBData longKeys = binaryPlist(objects, 2);
    // The file is 120594 bytes long, but copying the key into 5000 dictionaries would take
    // 327680000, far past the bound of 64 times the file's length that the message below names.
    ASSERT_LT(longKeys.length(), 150000u);
    EXPECT_TRUE(readPlist(longKeys, &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(),
              "binary property list dictionary keys expand past " + std::to_string(longKeys.length() * 64) + " bytes");

    // The XML form has no references, so each shared array would be written out again wherever it
    // is used, ending in 2^40 integers. The limit in the message is 256 MiB.
    EXPECT_FALSE(writePlist(v, kXML, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBPropertyListWriteInvalidError);
    EXPECT_EQ(error->localizedDescription(), "property list is too large for the XML form: it expands past 268435456 bytes");
}

TEST(OBPropertyListSerialization, DamagedOrHostileInputAnswersAnError) {
    OBData valid = *writePlist(OBValue::array({"a", 1}), kBinary);  // objects at 8, 10, 12; table at 14
    // Overwrites bytes in a fresh copy of the valid document without changing its length, so a
    // case differs from a readable file in one field alone. The patch must fit between the
    // position and the end.
    auto patched = [&](size_t at, std::string_view hex) {
        std::vector<uint8_t> bytes = valid.vector();
        OBData p = fromHex(hex);
        std::copy(p.bytes(), p.bytes() + p.length(), bytes.begin() + long(at));
        return OBData(std::move(bytes));
    };
    // Positions count from the trailer's start: the offset width is at +6, the object count at +8,
    // the root's index at +16 and the table's position at +24. The bytes just before it are the
    // last entries of the offset table.
    size_t trailer = valid.length() - 32;
    std::vector<OBData> deep;
    // 600 arrays each hold the next one, past the limit of 512. The indexes need two bytes, so the
    // zeros written here are filled in by the loop below: array 299 gets 01 2C, pointing at object
    // 300.
    for (int i = 0; i < 600; ++i) deep.push_back(fromHex("A1 00 00"));
    for (int i = 0; i < 600; ++i) {
        deep[size_t(i)].mutableBytes()[1] = uint8_t((i + 1) >> 8);
        deep[size_t(i)].mutableBytes()[2] = uint8_t(i + 1);
    }
    deep.push_back(fromHex("09"));
    // The tags balance, so nothing but the depth is wrong with this document.
    std::string deepXML = "<plist>";
    for (int i = 0; i < 600; ++i) deepXML += "<array>";
    for (int i = 0; i < 600; ++i) deepXML += "</array>";
    deepXML += "</plist>";

    struct Case {
        const char* what;
        OBData data;
        // The default covers all cases but the unknown version, which is told apart so a caller
        // can distinguish a newer file from a broken one.
        int64_t code = OBPropertyListReadCorruptError;
    };
    // The numbers sit just past a limit. The valid document has objects 0 to 2, so root 3 is one
    // too far. 0x7FFFFFFFFFFFFFFF UTF-16 units are 2^64 - 2 bytes, and adding the string's
    // position wraps around. 18446744073709551616 is 2^64, one above the largest uint64, and the
    // negative integer is one below the smallest int64. The year 1900 is divisible by 100 but not
    // by 400, so it had no February 29. The entities grow tenfold at each step, to 100000
    // characters.
    const Case cases[] = {
        {"empty", OBData()},
        {"not a property list", OBData::fromString("hello")},
        {"header only", OBData::fromString("bplist00")},
        {"truncated trailer", valid.subdata(0, valid.length() - 1)},
        {"unknown version", patched(6, "39 39"), OBPropertyListReadUnknownVersionError},
        {"object offset past the end", patched(trailer - 1, "F0")},
        {"object offset inside the header", patched(trailer - 2, "03")},
        {"offset size zero", patched(trailer + 6, "00")},
        {"offset table past the end", patched(trailer + 24, "00 00 00 00 00 00 FF 00")},
        {"object count 2^40", patched(trailer + 8, "00 00 01 00 00 00 00 00")},
        {"top object out of range", patched(trailer + 16, "00 00 00 00 00 00 00 03")},
        {"reference out of range", binaryPlist({"A1 05"})},
        {"reference cycle", binaryPlist({"A1 00"})},
        {"cycle through a dictionary", binaryPlist({"A1 01", "D1 02 00", "51 6B"})},
        {"array count of 2^40", binaryPlist({"AF 13 00 00 01 00 00 00 00 00"})},
        {"string running past the end", binaryPlist({"5F 10 FF 61 62"})},
        {"UTF-16 count that overflows", binaryPlist({"6F 13 7F FF FF FF FF FF FF FF"})},
        {"count that is not an integer", binaryPlist({"5F 23 00"})},
        {"dictionary key that is not a string", binaryPlist({"D1 01 01", "10 01"})},
        {"integer of 32 bytes", binaryPlist({"15 00"})},
        {"null object", binaryPlist({"00"})},
        {"unknown object type", binaryPlist({"70"})},
        {"nested 600 deep", binaryPlist(deep, 2)},
        {"XML not well-formed", OBData::fromString("<plist><dict><key>a</key></plist>")},
        {"XML unknown element", OBData::fromString("<plist><foo/></plist>")},
        {"XML key without a value", OBData::fromString("<plist><dict><key>a</key></dict></plist>")},
        {"XML value without a key", OBData::fromString("<plist><dict><string>a</string></dict></plist>")},
        {"XML integer with junk", OBData::fromString("<plist><integer>12x</integer></plist>")},
        {"XML integer too large", OBData::fromString("<plist><integer>18446744073709551616</integer></plist>")},
        {"XML negative integer too large", OBData::fromString("<plist><integer>-9223372036854775809</integer></plist>")},
        {"XML data not Base64", OBData::fromString("<plist><data>!!</data></plist>")},
        {"XML month 13", OBData::fromString("<plist><date>2001-13-01T00:00:00Z</date></plist>")},
        {"XML February 29 of a common year", OBData::fromString("<plist><date>2023-02-29T00:00:00Z</date></plist>")},
        {"XML February 29 of 1900", OBData::fromString("<plist><date>1900-02-29T00:00:00Z</date></plist>")},
        {"XML April 31", OBData::fromString("<plist><date>2023-04-31T12:00:00Z</date></plist>")},
        {"XML hour 24", OBData::fromString("<plist><date>2023-04-30T24:00:00Z</date></plist>")},
        {"XML seconds not a number", OBData::fromString("<plist><date>2023-04-30T12:00:nanZ</date></plist>")},
        {"UTF-16 with an unpaired surrogate", OBData::fromString(std::string("\xFF\xFE<\0\x00\xD8p\0", 8))},
        {"UTF-16 cut inside a unit", OBData::fromString(obWideTextForTesting("<plist><true/></plist>", 2, true) + "x")},
        {"XML two values", OBData::fromString("<plist><true/><false/></plist>")},
        {"XML external entity",
         OBData::fromString("<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><plist><string>&x;</string></plist>")},
        {"XML entity expansion",
         OBData::fromString("<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                            "<plist><string>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</string></plist>")},
        {"XML nested 600 deep", OBData::fromString(deepXML)},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        OBValue v = readPlist(c.data, &error);
        // A refused document must give no partial value, besides an error with the right domain
        // and code.
        EXPECT_TRUE(v.isNull()) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->domain(), OBCocoaErrorDomain) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what << ": " << error->localizedDescription();
    }
}

TEST(OBPropertyListSerialization, ValuesAFormCannotCarryAnswerAWriteError) {
    // Wraps the integer 1 in the given number of arrays, so nested(2) is [[1]].
    auto nested = [](int depth) {
        OBValue v = OBValue(1);
        for (int i = 0; i < depth; ++i) v = OBValue::array({v});
        return v;
    };
    struct Case {
        const char* what;
        OBValue value;
        bool binary, xml;  // whether each form takes it
    };
    // With <plist> and the integer, 254 arrays make 256 nested elements, libxml2's depth limit
    // without its option for huge documents; 255 make 257. 7600000 bytes of data turn into
    // 10133336 Base64 characters. C3 opens a two-byte character that 28 cannot finish, and a lone
    // FF starts none. Control character 7 has no place in XML 1.0, even as a reference.
    const Case cases[] = {
        {"null", OBValue(), false, false},
        {"null inside an array", OBValue::array({1, OBValue()}), false, false},
        {"an object", OBValue(OBError::make("d", 1)), false, false},
        {"a structure", OBValue::structure("{?=ii}", "12345678", 8), false, false},
        {"ill-formed UTF-8", OBValue(std::string("\xC3\x28")), false, false},
        {"ill-formed UTF-8 key", OBValue::dictionary({{std::string("\xFF"), 1}}), false, false},
        {"a control character", OBValue("bell \x07"), true, false},
        {"a UID", OBValue(OBPropertyListUID::make(1)), true, false},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), true, true},
        {"a date past the dates the XML form writes", OBDate::withTimeIntervalSinceReferenceDate(1e300), true, false},
        {"a date long before them", OBDate::withTimeIntervalSinceReferenceDate(-1e16), true, false},
        {"data past the XML form's text limit", OBData(std::vector<uint8_t>(7600000)), true, false},
        {"nested as deep as libxml2 reads", nested(254), true, true},
        {"nested deeper than libxml2 reads", nested(255), true, false},
        {"nested past the binary form's limit", nested(OBPropertyListMaximumDepth + 1), false, false},
    };
    for (const Case& c : cases) {
        for (Format format : {kBinary, kXML}) {
            bool takes = format == kBinary ? c.binary : c.xml;
            Ref<OBError> error;
            EXPECT_EQ(writePlist(c.value, format, &error).has_value(), takes) << c.what << " in " << format;
            // The validity check must agree with the write for every case and both forms.
            EXPECT_EQ(OBPropertyListSerialization::propertyList_isValidForFormat(c.value, format), takes) << c.what;
            if (takes) {
                // Whatever a form accepts must also read back. The NaN case relies on OBValue
                // taking one NaN as equal to another, which plain doubles do not.
                EXPECT_EQ(readPlist(*writePlist(c.value, format)), c.value) << c.what << " read back in " << format;
            }
            if (!takes) {
                ASSERT_TRUE(error) << c.what;
                EXPECT_EQ(error->code(), OBPropertyListWriteInvalidError) << c.what;
            }
        }
    }
    Ref<OBError> error;
    // This format has a name but no writer, so even a plain integer is refused.
    EXPECT_FALSE(writePlist(OBValue(1), OBPropertyListOpenStepFormat, &error));
    EXPECT_TRUE(error);
}

TEST(OBPropertyListSerialization, XMLFormIsTheStandardDocument) {
    // The expected text is compared whole, so a change to the header, the tabs or the final line
    // break fails here. Indentation starts inside the dictionary: the root value stands at the
    // margin like <plist> itself.
    std::string xml = writePlist(OBValue::dictionary({{"k", OBValue::array({true, "a&b"})}}), kXML)->toString();
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Orivane//DTD PLIST 1.0//EN\" \"http://www.orivane.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>k</key>\n"
              "\t<array>\n"
              "\t\t<true/>\n"
              "\t\t<string>a&amp;b</string>\n"
              "\t</array>\n"
              "</dict>\n"
              "</plist>\n");
    // Other writers' habits read too: any DOCTYPE, comments, CDATA, hexadecimal integers, wrapped Base64.
    OBValue v = readPlist(OBData::fromString(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"elsewhere.dtd\">\n<plist version=\"1.0\"><dict>"
        "<!-- note --><key>s</key><string><![CDATA[<b>]]> &amp; more</string>"
        "<key>h</key><integer> 0x1F </integer><key>d</key><data>\n\taGVs\n\tbG8=\n</data>"
        "<key>r</key><real>-infinity</real><key>t</key><date>1999-12-31T23:59:59Z</date></dict></plist>"));
    // The CDATA section and the text after it are joined into one string, with the blank between
    // them kept.
    EXPECT_EQ(v["s"].string(), "<b> & more");
    // Blanks around the number are dropped, and 0x1F is 31.
    EXPECT_EQ(v["h"].longLongValue(), 31);
    // Line breaks and tabs inside the Base64 are skipped: aGVs gives "hel" and bG8= gives "lo".
    EXPECT_EQ(v["d"].data().toString(), "hello");
    EXPECT_EQ(v["r"].doubleValue(), -std::numeric_limits<double>::infinity());
    // One second before the year 2000 began at 946684800.
    EXPECT_EQ(v["t"].date().timeIntervalSince1970(), 946684799.0);
}

// The reader works from the parser's events: what an element's own children break (stray text,
// an entity reference, an element inside text) still comes before the first child that fails,
// a dictionary's pairs are checked in order, and a text comes whole however the parser hands it over.
TEST(OBPropertyListSerialization, XMLReadsAsAWalkOfTheWholeTreeWould) {
    // In the first case <foo/> comes earlier and is unknown, yet the stray x is reported, because
    // an element's own content is judged before its children. An odd number of children in a
    // dictionary likewise outranks a bad value inside it. Among complete pairs the first failure
    // wins: the integer x is reported before the <string> that stands where a key belongs. A
    // prefix bound to no namespace stays part of the element's name.
    const std::pair<const char*, const char*> cases[] = {
        {"<plist><array><foo/>x</array></plist>", "property list <array> holds stray text"},
        {"<plist><true><a/>x</true></plist>", "property list <true> holds stray text"},
        {"<plist><false><a/></false></plist>", "property list boolean holds an element"},
        {"<plist><string>a<b/><foo/></string></plist>", "property list <string> holds an element"},
        {"<plist><dict><key>a</key><foo/><key>b</key></dict></plist>", "property list <dict> has a key without a value"},
        {"<plist><dict><key>a</key><integer>x</integer><string>b</string><true/></dict></plist>",
         "property list integer \"x\" is not a number in range"},
        {"<plist><dict><key>a</key><key>b</key><foo/><bar/></dict></plist>", "property list <dict> has a key without a value"},
        {"<plist><dict><foo/><integer>x</integer></dict></plist>", "property list <dict> has <foo> where a <key> belongs"},
        {"<!DOCTYPE p [<!ENTITY e \"<foo/>\">]><plist><array>&e;<integer>1</integer></array></plist>",
         "property list uses an entity reference"},
        {"<plist><p:dict/></plist>", "property list holds an unknown element <p:dict>"},
        {"<plist><true/><foo/></plist>", "property list <plist> must hold exactly one value"},
    };
    for (const auto& [xml, message] : cases) {
        Ref<OBError> error;
        EXPECT_TRUE(readPlist(OBData::fromString(xml), &error).isNull()) << xml;
        ASSERT_TRUE(error) << xml;
        // The whole message is compared, since most of these documents break more than one rule
        // and the text shows which was found first.
        EXPECT_EQ(error->localizedDescription(), message) << xml;
    }
    // A text past libxml2's own limit for one text node, which another writer may make, is read whole.
    std::string umlauts;
    // 6000000 characters of two bytes make 12000000 bytes, above libxml2's usual 10000000 for one
    // text. Two-byte characters would also show a piece cut in the middle of one.
    for (int i = 0; i < 6000000; ++i) umlauts += "\xC3\xBC";
    OBValue big = readPlist(OBData::fromString("<plist><dict><key>a</key><string>" + umlauts +
                                               "</string><key>b</key><string>after</string></dict></plist>"));
    EXPECT_EQ(big["a"].string().size(), umlauts.size());
    // The pair after the long text shows that reading went on normally behind it.
    EXPECT_EQ(big["b"].string(), "after");
    // A bound prefix names the element by its local name; predefined and character references are text.
    OBValue v = readPlist(OBData::fromString("<p:dict xmlns:p=\"urn:p\"><p:key>k</p:key><string>&amp;&#65;</string></p:dict>"));
    // This document also has no <plist> around it: the dictionary is itself the root. Character 65
    // is A.
    EXPECT_EQ(v["k"].string(), "&A");
}

TEST(OBPropertyListSerialization, XMLDatesAreDaysTheCalendarHas) {
    struct Case {
        const char* text;
        double since1970;
    };
    // 2000 is divisible by 400 and so has a February 29, unlike the 1900 refused among the damaged
    // inputs. The second case lies 11016 days after 1970, which is 951782400 seconds. Half a
    // second is exact in a double, so the plain comparison holds.
    const Case cases[] = {
        {"2024-02-29T12:00:00Z", 1709208000},
        {"2000-02-29T00:00:00Z", 951782400},
        {"2023-02-28T23:59:59Z", 1677628799},
        {"1999-12-31T23:59:59.5Z", 946684799.5},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        OBValue v = readPlist(OBData::fromString(std::string("<plist><date>") + c.text + "</date></plist>"), &error);
        ASSERT_FALSE(error) << c.text << ": " << error->localizedDescription();
        EXPECT_EQ(v.date().timeIntervalSince1970(), c.since1970) << c.text;
    }
    // A NaN date has no text in the XML form (the binary form keeps it).
    Ref<OBError> error;
    EXPECT_FALSE(writePlist(OBDate::withTimeIntervalSinceReferenceDate(std::nan("")), kXML, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription(), "property list date is out of range");
    OBValue nan = readPlist(*writePlist(OBDate::withTimeIntervalSinceReferenceDate(std::nan("")), kBinary));
    // Tested with isnan because a NaN compares unequal to itself.
    EXPECT_TRUE(std::isnan(nan.date().timeIntervalSinceReferenceDate()));
}

TEST(OBPropertyListSerialization, XMLInEveryUnicodeEncodingReadsUnderItsMark) {
    // The key lies outside ASCII and the emoji outside the 16-bit range, so UTF-16 needs a
    // surrogate pair where UTF-32 needs one unit. A wrong width or byte order would garble both.
    const OBValue expected = OBValue::dictionary({{"é", "🎉 x"}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto document = [](const char* encoding) {
        return std::string("<?xml version=\"1.0\" encoding=\"") + encoding +
               "\"?>\n<plist version=\"1.0\"><dict><key>é</key><string>🎉 x</string></dict></plist>\n";
    };
    // The number is the unit size in bytes and the flag selects big-endian order. The last case
    // has no XML declaration, so the mark alone tells the encoding.
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + document("UTF-8")},
        {"UTF-16LE", obWideTextForTesting(document("UTF-16"), 2, false)},
        {"UTF-16BE", obWideTextForTesting(document("UTF-16"), 2, true)},
        {"UTF-32LE", obWideTextForTesting(document("UTF-32"), 4, false)},
        {"UTF-32BE", obWideTextForTesting(document("UTF-32"), 4, true)},
        {"UTF-16 without a declaration", obWideTextForTesting("<plist><dict><key>é</key><string>🎉 x</string></dict></plist>", 2, false)},
    };
    for (const Case& c : cases) {
        Ref<OBError> error;
        Format format{};
        EXPECT_EQ(readPlist(OBData::fromString(c.bytes), &error, &format), expected) << c.what;
        EXPECT_FALSE(error) << c.what << ": " << error->localizedDescription();
        // Wide text must be recognised as XML before it is parsed: in UTF-16 or UTF-32 the first
        // byte is not '<', so looksLikeXML has to convert it first.
        EXPECT_EQ(format, kXML) << c.what;
    }
}

TEST(OBPropertyListSerialization, FilesAreWrittenAtomicallyAndErrorsNameThePath) {
    // The process number keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("obplist-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "Status.plist").string();
    Ref<OBError> error;
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(everyKind(), path, kBinary, &error));
    Format format{};
    EXPECT_EQ(OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, &format, &error), everyKind());
    EXPECT_EQ(format, kBinary);

    // The text begins with the binary header, so it goes to the binary reader, but its 15 bytes
    // cannot hold a 32-byte trailer.
    ASSERT_TRUE(OBData::fromString("bplist00 broken").writeToFile_atomically(path, true));
    EXPECT_TRUE(OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, &error).isNull());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBPropertyListReadCorruptError);
    // The path is added by propertyListWithContentsOfFile; the reader of the bytes does not know
    // it.
    EXPECT_EQ(error->userInfo()[OBFilePathErrorKey].string(), path);
    fs::remove_all(dir);
}

// Another property-list implementation reads what we write, and we read what it writes.
TEST(OBPropertyListSerialization, PythonPlistlibReadsOursAndWeReadTheirs) {
    // The shell answers a non-zero status when python3 is absent or cannot import the module, and
    // the test is then skipped, not failed.
    if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 plistlib here";
    fs::path dir = fs::temp_directory_path() / ("obplistlib-" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto at = [&](const char* name) { return (dir / name).string(); };
    OBValue value = everyKind();
    ASSERT_TRUE(writePlist(value, kBinary)->writeToFile_atomically(at("ours.bin"), true));
    ASSERT_TRUE(writePlist(value, kXML)->writeToFile_atomically(at("ours.xml"), true));
    // 70000 is 0x11170, which does not fit in two bytes, so the UID's width is tested beyond the
    // small numbers used above.
    OBValue withUID = OBValue::dictionary({{"uid", OBValue(OBPropertyListUID::make(70000))}, {"n", 1}});
    ASSERT_TRUE(writePlist(withUID, kBinary)->writeToFile_atomically(at("uid.bin"), true));
    // A keyed archive is itself a binary property list whose parts refer to each other by UID, so
    // plistlib can look into it as well.
    ASSERT_TRUE(OBKeyedArchiver::archivedDataWithRootObject(OBValue::array({"a", "a", 2}))
                    .writeToFile_atomically(at("archive.bin"), true));

    // Python first checks that both of our forms load to the same values, spot-checking text, the
    // largest uint64 and the bytes, and then writes them out again in its own way. The files named
    // "theirs" and "theiruid" exist only after this script has run.
    std::string script = R"(
import plistlib, sys, os
d = sys.argv[1]
def load(name):
    with open(os.path.join(d, name), 'rb') as f: return plistlib.load(f)
def dump(value, name, fmt):
    with open(os.path.join(d, name), 'wb') as f: plistlib.dump(value, f, fmt=fmt)
a, b = load('ours.bin'), load('ours.xml')
assert a == b, 'the two forms differ'
assert a['non-ascii'] == 'Grüße, 日本語 🎉' and a['uint64 max'] == 2**64 - 1 and a['data'] == bytes(range(256))
dump(a, 'theirs.bin', plistlib.FMT_BINARY)
dump(b, 'theirs.xml', plistlib.FMT_XML)
u = load('uid.bin')
assert u['uid'] == plistlib.UID(70000), u
dump(u, 'theiruid.bin', plistlib.FMT_BINARY)
archive = load('archive.bin')
assert archive['$archiver'] == 'OBKeyedArchiver' and archive['$version'] == 1, archive
assert isinstance(archive['$top']['root'], plistlib.UID) and archive['$objects'][0] == '$null', archive
)";
    ASSERT_TRUE(OBData::fromString(script).writeToFile_atomically(at("check.py"), false));
    // A failed assert in the script ends Python with a non-zero status. The test stops here then,
    // since the files read below may be missing.
    ASSERT_EQ(std::system(("python3 " + at("check.py") + " " + dir.string()).c_str()), 0);

    for (const char* name : {"theirs.bin", "theirs.xml"}) {
        Ref<OBError> error;
        OBValue theirs = OBPropertyListSerialization::propertyListWithContentsOfFile(at(name), 0, nullptr, &error);
        ASSERT_FALSE(error) << name << ": " << error->description();
        // Kinds are not compared here: Python has a single floating-point type, so the float 1.5
        // returns as a double, which is equal but of another kind in the file.
        EXPECT_EQ(theirs, value) << name;
    }
    EXPECT_EQ(OBPropertyListSerialization::propertyListWithContentsOfFile(at("theiruid.bin"), 0, nullptr, nullptr), withUID);
    fs::remove_all(dir);
}

}  // namespace
