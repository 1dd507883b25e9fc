/*
 * Holds the streamed reader to the results of the whole-document reader. A table of documents,
 * some written by the property-list serializer and some spelled out by hand, is put through both.
 * For each, the test checks whether the streamed path answered at all, whether its records equal
 * the other's, and whether the public entry point gives the same result either way. A second test
 * looks at the field values themselves, because two readers that agree could still both be wrong.
 */
#include "platform/frameworks/vxcommoncore/base/DXAnnotationXMLReader.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The whole-document read the streamed one must agree with.
std::optional<DXAnnotationXMLReader::Records> wholeRead(const OBData& data) {
    // Follows the fallback of recordsFromData without the streamed attempt, so it gives the
    // reference result even for documents the streamed reader would take.
    Ref<OBError> error;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, &error);
    if (error) return std::nullopt;
    return DXAnnotationXMLReader::recordsFromPropertyList(plist);
}

// Builds a record with a wide spread of value kinds. The index enters only the book and the UUID,
// so records made with different indexes differ in those two alone.
OBDictionary everyField(int i) {
    OBDictionary r;
    r.set("annotationAssetID", "book-" + std::to_string(i));
    r.set("annotationUuid", "uuid-" + std::to_string(i));
    r.set("annotationCreatorIdentifier", std::string(kDXAnnotationCreatorIdentifier_Folians_textbooks));
    r.set("annotationVersion", "4");
    r.set("plStorageUUID", "storage");
    r.set("physicalPageNumber", "xii");
    r.set("assetVersion", "1.0");
    r.set("annotationLocation", "epubcfi(/6/4!/4/2:3)");
    // Mixes characters of two to four UTF-8 bytes, markup characters and a carriage return. XML
    // parsers turn a raw CR LF into LF, so the CR comes back only if it was written as a character
    // reference.
    r.set("annotationNote", "Grüße, 読書 — «note» & <b> \r\n\ttabbed 🙂");
    r.set("annotationRepresentativeText", "");
    r.set("annotationSelectedText", "sélection");
    r.set("chapterTitle", "Chapitre Ⅳ");
    r.set("annotationType", 2);
    // A negative number in a field that holds a positive one elsewhere, to send the sign through
    // the integer path.
    r.set("annotationStyle", int32_t(-3));
    r.set("annotationDeleted", true);
    r.set("annotationIsUnderline", false);
    // The three dates come in as a fractional real, an integer and a negative real, so that each
    // numeric form is read for a date field. The fraction is an exact eighth and survives
    // comparison.
    r.set("annotationCreationDate", 812345678.125);
    r.set("annotationModificationDate", int64_t(812345679));
    r.set("userModificationDate", -1.5e9);
    // Both ends of the signed range, where the reader's magnitude checks turn.
    r.set("plLocationRangeStart", int64_t(INT64_MIN));
    r.set("plLocationRangeEnd", int64_t(INT64_MAX));
    r.set("plAbsolutePhysicalLocation", int64_t(0));
    // The length is given explicitly because the first byte is zero; without it the view would end
    // there and be empty.
    r.set("plUserData", OBData::fromString(std::string_view("\x00\x01\xff", 3)));
    r.set("readingProgress", 0.375);
    // An integer in a field that the table below also fills with a real.
    r.set("readingProgressHighWaterMark", 1);
    return r;
}

std::string xmlOf(const OBValue& plist) {
    auto bytes = OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListXMLFormat_v1_0,
                                                                                        0, nullptr);
    // A failed expectation is recorded and the function goes on, so the next line has to cope with
    // null. ASSERT_TRUE cannot stand here, as it returns without a value.
    EXPECT_TRUE(bytes);
    return bytes ? std::string(bytes->view()) : std::string();
}

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Orivane//DTD PLIST 1.0//EN\" "
    "\"http://www.orivane.com/DTDs/PropertyList-1.0.dtd\">\n";

// One record's body between <dict> and </dict>, with the identity the record needs.
std::string listOf(const std::string& body) {
    // The body is pasted in as raw markup, without escaping, so a case can place broken or unusual
    // XML inside an otherwise complete record.
    return kHead + "<plist version=\"1.0\"><array><dict><key>annotationUuid</key><string>u</string>"
                   "<key>annotationAssetID</key><string>b</string>" +
           body + "</dict></array></plist>";
}

// One row of the table. The name appears in failure messages, and the text is kept as a
// std::string because some documents contain zero bytes.
struct Case {
    const char* name;
    std::string text;
    bool streamed;  // the model's own form: the streamed read answers it
};

std::vector<Case> cases() {
    OBArray many;
    // Forty full records make a document long enough to be cut in the middle for the truncated
    // case.
    for (int i = 0; i < 40; ++i) many.emplace_back(everyField(i));
    OBDictionary few;
    few.set("annotationUuid", "u");
    few.set("annotationAssetID", "b");
    // From here on, records start as a full one and differ from it in a single field, so a refusal
    // can be laid to that field.
    OBDictionary noUuid = everyField(1);
    noUuid.erase("annotationUuid");
    OBDictionary emptyBook = everyField(1);
    emptyBook.set("annotationAssetID", "");
    OBDictionary longId = everyField(1);
    longId.set("annotationUuid", std::string(1025, 'u'));
    OBDictionary wrongType = everyField(1);
    wrongType.set("annotationType", "two");
    OBDictionary bigType = everyField(1);
    // This is 2147483648, one more than a signed 32-bit number holds.
    bigType.set("annotationType", int64_t(1) << 31);
    OBDictionary unsignedEnd = everyField(1);
    // This is 9223372036854775808, one past the signed 64-bit range. It is still read as an
    // integer, in unsigned form, so the decision about the record falls to the model.
    unsignedEnd.set("plLocationRangeEnd", uint64_t(1) << 63);
    OBDictionary badBool = everyField(1);
    badBool.set("annotationDeleted", 2);
    OBDictionary farDate = everyField(1);
    // In seconds this is more than six thousand years from the reference date, well formed as a
    // number but far off as a date.
    farDate.set("annotationCreationDate", 2e11);
    OBDictionary stringData = everyField(1);
    stringData.set("plUserData", "not data");
    OBDictionary unknownKey = everyField(1);
    unknownKey.set("somethingNew", "kept out");
    // The last column tells whether the streamed read answers, not whether the records are good.
    // The mixed list is true although it holds refused records, since a record the model will not
    // take only empties its own entry. An unknown key, a hexadecimal integer or an entity
    // reference is false, because there the reader hands the document over. Some false rows are
    // then read successfully by the other reader and some are refused by both; the test asks only
    // that the results agree.
    return {
        {"records the model wrote", xmlOf(OBValue(many)), true},
        {"record with few fields", xmlOf(OBValue(OBArray{OBValue(few)})), true},
        {"empty list", xmlOf(OBValue(OBArray{})), true},
        {"mixed good and bad records",
         xmlOf(OBValue(OBArray{OBValue(noUuid), OBValue(everyField(2)), OBValue(emptyBook), OBValue(longId),
                               OBValue(wrongType), OBValue(bigType), OBValue(unsignedEnd), OBValue(badBool),
                               OBValue(farDate), OBValue(stringData)})),
         true},
        {"record with an unknown key", xmlOf(OBValue(OBArray{OBValue(unknownKey)})), false},
        {"record that is a string", xmlOf(OBValue(OBArray{OBValue("x"), OBValue(few)})), false},
        {"root is a dictionary", xmlOf(OBValue(few)), false},
        {"binary form", [&] {
             // The streamed reader turns this form away by its header, before any XML parsing.
             auto b = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
                 OBValue(many), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
             return std::string(b->view());
         }(), false},
        {"no property list", "hello", false},
        {"empty data", "", false},
        {"truncated", xmlOf(OBValue(many)).substr(0, 3000), false},
        {"mismatched tags", listOf("<key>annotationNote</key><string>x</strin>"), false},
        {"not UTF-8", listOf("<key>annotationNote</key><string>\xff\xfe</string>"), false},
        {"latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><array><dict>"
                             "<key>annotationUuid</key><string>\xe9</string><key>annotationAssetID</key><string>b</string>"
                             "</dict></array></plist>", true},
        {"key without value", listOf("<key>annotationNote</key>"), false},
        {"repeated key", listOf("<key>annotationNote</key><string>a</string><key>annotationNote</key><integer>1</integer>"), false},
        {"value where a key belongs", listOf("<string>x</string>"), false},
        {"hex integer", listOf("<key>annotationType</key><integer>0x2</integer>"), false},
        {"blank around integer", listOf("<key>annotationType</key><integer> 2 </integer>"), false},
        {"integer that is no number", listOf("<key>annotationType</key><integer>2a</integer>"), false},
        {"empty integer", listOf("<key>annotationType</key><integer/>"), false},
        {"integer past 64 bits", listOf("<key>plLocationRangeEnd</key><integer>99999999999999999999</integer>"), false},
        {"most negative integer", listOf("<key>plLocationRangeEnd</key><integer>-9223372036854775808</integer>"), true},
        {"integer below 64 bits", listOf("<key>plLocationRangeEnd</key><integer>-9223372036854775809</integer>"), false},
        {"real with plus", listOf("<key>readingProgress</key><real>+0.5</real>"), false},
        {"real nan", listOf("<key>readingProgress</key><real>nan</real>"), true},
        {"real infinity", listOf("<key>annotationCreationDate</key><real>inf</real>"), true},
        {"real out of range", listOf("<key>readingProgress</key><real>1e999</real>"), false},
        {"real garbage", listOf("<key>readingProgress</key><real>0.5x</real>"), false},
        {"date element", listOf("<key>annotationCreationDate</key><date>2020-01-01T00:00:00Z</date>"), false},
        {"bad date element", listOf("<key>annotationCreationDate</key><date>2020-02-30T00:00:00Z</date>"), false},
        {"data with blanks", listOf("<key>plUserData</key><data>\n\tAAH/\n</data>"), true},
        {"data not Base64", listOf("<key>plUserData</key><data>!!</data>"), false},
        {"text in a boolean", listOf("<key>annotationDeleted</key><true>yes</true>"), false},
        {"element in a string", listOf("<key>annotationNote</key><string>a<b/>c</string>"), false},
        {"stray text in a dict", listOf("stray"), false},
        {"nested array value", listOf("<key>annotationNote</key><array/>"), false},
        {"unknown element", listOf("<key>annotationNote</key><text>x</text>"), false},
        {"cdata in a string", listOf("<key>annotationNote</key><string><![CDATA[<&>]]></string>"), true},
        {"comment and instruction", listOf("<!-- c --><?pi x?><key>annotationNote</key><string>a<!-- c -->b</string>"), true},
        {"character references", listOf("<key>annotationNote</key><string>&#233;&amp;&lt;</string>"), true},
        {"internal entity",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"text\">]><plist><array><dict><key>annotationUuid</key>"
         "<string>&e;</string><key>annotationAssetID</key><string>b</string></dict></array></plist>",
         false},
        {"entity holding elements",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY e \"<dict><key>annotationUuid</key><string>u</string>"
         "<key>annotationAssetID</key><string>b</string></dict>\">]><plist><array>&e;</array></plist>",
         false},
        {"entity expansion bomb",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
         "<plist><array><dict><key>annotationNote</key><string>&f;&f;&f;&f;&f;&f;&f;&f;</string></dict></array></plist>",
         false},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><array><dict>"
         "<key>annotationUuid</key><string>&x;</string><key>annotationAssetID</key><string>b</string></dict></array></plist>",
         false},
        {"prefixed element", "<plist><array><p:dict xmlns:p=\"urn:x\"/></array></plist>", false},
        {"two values in plist", kHead + "<plist><array/><array/></plist>", false},
        {"empty plist", kHead + "<plist/>", false},
        {"array as the root", "<array><dict><key>annotationUuid</key><string>u</string></dict></array>", false},
        {"UTF-16 under its mark", [] {
             // The mark FF FE announces little-endian UTF-16, in which an ASCII character is its
             // own byte followed by a zero.
             std::string utf8 = "<plist><array/></plist>", out = "\xff\xfe";
             for (char c : utf8) out += std::string{c, '\0'};
             return out;
         }(), false},
        {"very long note", listOf("<key>annotationNote</key><string>" + std::string((1 << 20) + 1, 'n') + "</string>"), true},
        {"many records", [] {
             std::string body;
             // Each record takes 56 bytes, so the text is about 1.12 million bytes and the reader
             // reserves 1093 entries for 20000 records. The list must therefore grow and move
             // several times during the read, which tests that the pointer to the current record
             // is renewed.
             for (int i = 0; i < 20000; ++i) body += "<dict><key>annotationUuid</key><string>u</string></dict>";
             return "<plist><array>" + body + "</array></plist>";
         }(), true},
    };
}

}  // namespace

TEST(DXAnnotationXMLReader, TakesAndRefusesWhatTheWholeReadDoes) {
    for (const Case& c : cases()) {
        // Adds the row's name to any failure inside the loop, where the source line alone would
        // not tell the documents apart.
        SCOPED_TRACE(c.name);
        // Pointer and length are passed together, so zero bytes inside the text do not cut it
        // short.
        const OBData data(c.text.data(), c.text.size());
        std::optional<DXAnnotationXMLReader::Records> whole = wholeRead(data);
        std::optional<DXAnnotationXMLReader::Records> streamed = DXAnnotationXMLReader::streamedRecordsFromData(data);
        // Without this check, a reader that gave up on everything would still pass, since the
        // fallback would supply the right records.
        EXPECT_EQ(streamed.has_value(), c.streamed);
        // Compared only when there is an answer: none from the streamed read is allowed even where
        // the whole read succeeds.
        if (streamed) {
            EXPECT_EQ(streamed, whole);
        }
        // Holds for every row, including those where both sides are none.
        EXPECT_EQ(DXAnnotationXMLReader::recordsFromData(data), whole);
    }
}

// Uses the streamed read directly, so the values checked are those its own conversions and the
// model's record check produced, with no fallback to cover for them.
TEST(DXAnnotationXMLReader, FillsEveryFieldOfTheModelsRecordInItsStoredForm) {
    const std::string text = xmlOf(OBValue(OBArray{OBValue(everyField(7))}));
    auto records = DXAnnotationXMLReader::streamedRecordsFromData(OBData(text.data(), text.size()));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1u);
    // The list and its entry are separate optionals: the document can be read while this record is
    // refused. Both are checked before the entry is dereferenced.
    ASSERT_TRUE(records->front());
    const DXAnnotation::Record& r = *records->front();
    // The index is dereferenced without a check, so a key passed here must be one the model knows;
    // a misspelt one would be undefined behaviour, not a failed expectation.
    auto field = [&](std::string_view key) { return r[*DXAnnotation::fieldIndexForKey(key)]; };
    EXPECT_EQ(field("annotationUuid").string(), "uuid-7");
    EXPECT_EQ(field("annotationNote").string(), "Grüße, 読書 — «note» & <b> \r\n\ttabbed 🙂");
    EXPECT_EQ(field("annotationType").longLongValue(), 2);
    EXPECT_EQ(field("annotationDeleted").boolValue(), true);
    // The document held a plain real, yet the field answers as a date. The record is stored in the
    // model's own types, not in those of the property list.
    EXPECT_DOUBLE_EQ(field("annotationCreationDate").date().timeIntervalSinceReferenceDate(), 812345678.125);
    EXPECT_EQ(field("plLocationRangeStart").longLongValue(), INT64_MIN);
    EXPECT_EQ(field("plUserData").data(), OBData::fromString(std::string_view("\x00\x01\xff", 3)));
    // 0.375 has an exact form in both float and double, so narrowing it loses nothing.
    EXPECT_FLOAT_EQ(field("readingProgress").floatValue(), 0.375f);
}
