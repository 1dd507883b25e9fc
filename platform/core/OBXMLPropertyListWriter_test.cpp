/*
 * Checks the streaming writer against the XML that OBPropertyListSerialization gives for the same
 * value. Accepted values are written twice, once call by call through writeTyped() and once whole
 * through value(), and both must match the expected bytes exactly. Refused values must fail with
 * the same message as the general writer. A table of short call sequences then covers misuse that
 * no value tree can express, such as a key at the top.
 */
#include "platform/core/OBXMLPropertyListWriter.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Gives the reference result: the document, or no value and the reason in *error.
std::optional<OBData> generalXML(const OBValue& v, Ref<OBError>* error = nullptr) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(v, OBPropertyListXMLFormat_v1_0, 0,
                                                                                  error);
}

// The value written through the typed calls alone, as a caller holding typed fields writes it.
void writeTyped(OBXMLPropertyListWriter& w, const OBValue& v) {
    switch (v.kind()) {
        case OBValue::Kind::Bool: return w.boolean(v.boolValue());
        case OBValue::Kind::Integer:
            return v.isUnsigned() ? w.unsignedInteger(v.unsignedLongLongValue()) : w.integer(v.longLongValue());
        case OBValue::Kind::Real: return w.real(v.doubleValue());
        case OBValue::Kind::String: return w.string(v.string());
        case OBValue::Kind::Date: return w.date(v.date());
        case OBValue::Kind::Data: return w.data(v.data());
        case OBValue::Kind::Array:
            w.beginArray();
            for (const OBValue& e : v.array()) writeTyped(w, e);
            return w.endArray();
        case OBValue::Kind::Dictionary:
            w.beginDictionary();
            for (const auto& [k, e] : v.dictionary()) {
                w.key(k);
                writeTyped(w, e);
            }
            return w.endDictionary();
        // FAIL() returns from this level of the recursion alone; the callers go on, with the test
        // already marked as failed.
        default: FAIL() << "no typed call for " << v.kindName();
    }
}

// Gives levels + 1 arrays, the innermost empty: nested(0) is one empty array. nested(250) puts its
// last array inside 250 others, within the limit of 254. nested(260) is refused at its 256th
// array, which would have 255 around it.
OBValue nested(int levels) {
    OBValue v(OBArray{});
    for (int i = 0; i < levels; ++i) v = OBValue(OBArray{v});
    return v;
}

TEST(OBXMLPropertyListWriter, WritesTheBytesOfTheGeneralWriter) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Chosen for the places where the two routes could differ: empty containers at the top and
    // inside others, the ends of both integer ranges, reals with no decimal digits to write, each
    // escaped character, multibyte text in keys and values, and dates with a fraction or before
    // the reference date.
    const OBValue cases[] = {
        OBValue("top"),
        OBValue(true),
        OBValue(OBArray{}),
        OBValue(OBDictionary{}),
        OBValue(OBArray{OBValue(int64_t(0)), OBValue(std::numeric_limits<int64_t>::min()),
                        OBValue(std::numeric_limits<int64_t>::max()), OBValue(std::numeric_limits<uint64_t>::max()),
                        OBValue(int32_t(-7)), OBValue(0.1), OBValue(-0.0), OBValue(1e300), OBValue(double(0.375f)),
                        OBValue(nan), OBValue(inf), OBValue(-inf), OBValue(false)}),
        OBValue(OBDictionary{{"escaped <&>\"\r\t\n", OBValue("a < b & c > \"d\"\r\n\ttab")},
                             {"", OBValue("")},
                             {"grüße 読書 🙂", OBValue("«non-ASCII» 🙂")},
                             {"dates", OBValue(OBArray{OBValue(OBDate::withTimeIntervalSinceReferenceDate(0)),
                                                       OBValue(OBDate::withTimeIntervalSinceReferenceDate(812345678.9)),
                                                       OBValue(OBDate::withTimeIntervalSinceReferenceDate(-1e9))})},
                             {"data", OBValue(OBData::fromString(std::string_view("\x00\x01\xff", 3)))},
                             {"no data", OBValue(OBData())},
                             {"empties", OBValue(OBArray{OBValue(OBArray{}), OBValue(OBDictionary{})})},
                             {"inner", OBValue(OBDictionary{{"k", OBValue(OBArray{OBValue(int64_t(1))})}})}}),
        nested(250),
    };
    for (const OBValue& v : cases) {
        // Cut short because the deeply nested case has a long description.
        SCOPED_TRACE(v.description().substr(0, 200));
        std::optional<OBData> expected = generalXML(v);
        // Without this stop, two refusals would compare as equal empty optionals and the case
        // would pass with nothing written.
        ASSERT_TRUE(expected);
        OBXMLPropertyListWriter typed;
        writeTyped(typed, v);
        EXPECT_EQ(typed.finish(nullptr), expected);
        OBXMLPropertyListWriter whole;
        whole.value(v);
        EXPECT_EQ(whole.finish(nullptr), expected);
    }
}

TEST(OBXMLPropertyListWriter, RefusesWhatTheFormCannotCarryAndMisplacedCalls) {
    // What the form cannot carry fails as the general writer fails, wherever it stands.
    for (const OBValue& v : {OBValue(OBArray{OBValue("ok"), OBValue(std::string("bad \xff byte"))}),
                             OBValue(OBDictionary{{"bell \x07", OBValue(1)}}), nested(260)}) {
        Ref<OBError> expected, error;
        // The general writer must refuse the value first, as its error is what the streaming
        // writer is measured against.
        ASSERT_FALSE(generalXML(v, &expected));
        OBXMLPropertyListWriter w;
        writeTyped(w, v);
        // Each of these faults is met while writing, so failed() reports it before finish() is
        // called.
        EXPECT_TRUE(w.failed());
        EXPECT_FALSE(w.finish(&error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), OBPropertyListWriteInvalidError);
        // The error code is shared by many faults, so the text is compared to show that both
        // refuse for the same reason.
        EXPECT_EQ(error->localizedDescription(), expected->localizedDescription());
    }
    // Calls out of place stop the writer, and it stays stopped.
    const std::function<void(OBXMLPropertyListWriter&)> misplaced[] = {
        [](OBXMLPropertyListWriter&) {},
        [](OBXMLPropertyListWriter& w) { w.key("top"); },
        [](OBXMLPropertyListWriter& w) { w.string("a"), w.string("b"); },
        [](OBXMLPropertyListWriter& w) { w.beginDictionary(), w.string("a value where a key belongs"), w.endDictionary(); },
        [](OBXMLPropertyListWriter& w) { w.beginDictionary(), w.key("k"), w.endDictionary(); },
        [](OBXMLPropertyListWriter& w) { w.beginArray(), w.key("k"), w.endArray(); },
        [](OBXMLPropertyListWriter& w) { w.beginArray(), w.endDictionary(); },
        [](OBXMLPropertyListWriter& w) { w.beginDictionary(), w.endArray(); },
        [](OBXMLPropertyListWriter& w) { w.endArray(); },
        [](OBXMLPropertyListWriter& w) { w.beginArray(); },
        [](OBXMLPropertyListWriter& w) { w.beginArray(), w.string("bad \xc3"), w.endArray(); },
        [](OBXMLPropertyListWriter& w) { w.date(OBDate::withTimeIntervalSinceReferenceDate(1e20)); },
    };
    // Every sequence gets a fresh writer, since a failure lasts for the writer's life. Going by
    // finish() and not failed() matters for the empty sequence and the lone beginArray(): nothing
    // is wrong with them until the document is asked for. In "bad \xc3" the last byte opens a
    // two-byte character that never ends, and 1e20 seconds lies beyond the dates the form can
    // write.
    for (size_t i = 0; i < std::size(misplaced); ++i) {
        SCOPED_TRACE(i);
        OBXMLPropertyListWriter w;
        misplaced[i](w);
        Ref<OBError> error;
        EXPECT_FALSE(w.finish(&error));
        ASSERT_TRUE(error);
        // Misplaced calls carry the same code as values the form cannot hold.
        EXPECT_EQ(error->code(), OBPropertyListWriteInvalidError);
    }
}

}  // namespace
