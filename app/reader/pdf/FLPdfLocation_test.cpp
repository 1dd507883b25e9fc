/*
 * Checks the serial data format and its limits, the nested dictionary form, and locations made
 * from real PDF selections, annotations and search results. The helpers assemble serial data by
 * hand with a freely chosen length claim, so a test can make the header disagree with the stream.
 * The format and dictionary tests need no PDF; the last two tests write a fixture file under a
 * temporary root and open it.
 */
#include "app/reader/pdf/FLPdfLocation.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/search/FLPdfSearchOperation.h"
#include "app/reader/search/FLSearchResult.h"
#include "app/mediacore/text/VXTextIndex.h"

#include "platform/core/OBRuntime.h"
#include "platform/pdf/GFPDFAnnotation.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Spells out the expected prefix separately from the code under test, so a change of byte order
// there shows up. header(3) is a 3 followed by seven zero bytes.
OBData header(uint64_t n) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(n >> (8 * i));
    return OBData(bytes, 8);
}

OBData zlibOf(std::string_view text) {
    // compressBound gives the worst-case size; compress2 then stores the real size in the same
    // variable, and the resize trims the buffer to it.
    uLongf size = compressBound(uLong(text.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9);
    out.resize(size);
    return OBData(std::move(out));
}

// The claim is not checked against the text: serial(2, "abc") promises 2 bytes in front of a
// stream that holds 3.
OBData serial(uint64_t claimed, std::string_view text) {
    OBData data = header(claimed);
    data.append(zlibOf(text));
    return data;
}

Ref<GFPDFViewDocument> outlineDocument(OBTemporaryDeviceRoot& root) {
    const std::string path = root.path() + "/outline.pdf";
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a function
    // that returns void.
    EXPECT_TRUE(GFPDFFixtureWriter::writeFixture("outline", path));
    return GFPDFViewDocument::makeWithDocument(GFPDFDocument::makeWithPath(path));
}

}  // namespace

TEST(FLPdfLocation, SerialDataOfAbcIsItsLengthThenAZlibStream) {
    std::optional<OBData> data = newSerialDataFromArchiveString("abc");
    ASSERT_TRUE(data);
    // Has to be fatal: the length minus 8 is passed to zlib further down.
    ASSERT_GT(data->length(), 8u);
    EXPECT_EQ(data->subdata(0, 8), header(3));
    // Goes in as the capacity of the output buffer, 16, and comes back as the number of bytes
    // written, 3.
    uLongf size = 16;
    char out[16];
    // Reads the stream with plain zlib, so the format is proved without help from the matching
    // reader.
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out), &size, data->bytes() + 8, uLong(data->length() - 8)), Z_OK);
    EXPECT_EQ(std::string_view(out, size), "abc");
    EXPECT_EQ(archiveStringFromSerialData(*data), "abc");
    EXPECT_FALSE(newSerialDataFromArchiveString(""));
    // A text much larger than the first output buffer still round-trips.
    std::string large;
    // The values jump about (0, 7919, 5831, ...), so the text compresses poorly and the output
    // buffer has to grow several times. At no more than five digits each, 20000 numbers stay under
    // 100000 characters, well within the reader's limit.
    for (int i = 0; i < 20000; ++i) large += std::to_string(i * 7919 % 10007);
    EXPECT_EQ(archiveStringFromSerialData(*newSerialDataFromArchiveString(large)), large);
}

TEST(FLPdfLocation, SerialDataThatIsShortCorruptOrLyingGivesNoText) {
    OBData truncated = serial(20, "twenty bytes of text");
    // The last four bytes of a zlib stream are its checksum. All twenty text bytes can still
    // inflate and match the claim, so what rejects this case is the missing stream end.
    truncated = truncated.subdata(0, truncated.length() - 4);
    OBData corrupt = serial(3, "abc");
    // Byte 10 follows the 8-byte prefix and the 2-byte zlib header, so the damage hits the first
    // byte of compressed data.
    corrupt.mutableBytes()[10] ^= 0xFF;
    OBData hugeClaim = header(uint64_t(1) << 40);  // a claim alone must not allocate
    hugeClaim.append(zlibOf("abc"));
    // Claim and stream agree here, at 1048577 bytes, so only the upper bound can refuse it.
    OBData pastBound = serial(FLPdfLocation::kMaximumSerialLength + 1, std::string(FLPdfLocation::kMaximumSerialLength + 1, 'x'));
    // The five-byte case passes its length explicitly because the literal contains zero bytes. A
    // claim of 2 for "abc" is caught while inflating, a claim of 4 only once the stream has ended.
    const struct {
        const char* name;
        OBData data;
    } cases[] = {
        {"five bytes", OBData("\x03\0\0\0\0", 5)},
        {"header only", header(3)},
        {"corrupt stream", corrupt},
        {"cut stream", truncated},
        {"claims less than the stream holds", serial(2, "abc")},
        {"claims more than the stream holds", serial(4, "abc")},
        {"claims a terabyte", hugeClaim},
        {"claims past 1 MiB", pastBound},
    };
    for (const auto& c : cases) {
        // Adds the case name to a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(archiveStringFromSerialData(c.data));
        Ref<FLPdfLocation> location = FLPdfLocation::make();
        // The setter accepts any data without inflating it; bad content shows only on reading, as
        // an empty string.
        location->setSerialData(c.data);
        EXPECT_EQ(location->serialString(), "");
    }
    // Exactly at the bound is read.
    const std::string atBound(FLPdfLocation::kMaximumSerialLength, 'y');
    // The bound is inclusive: a text of 1048576 bytes still comes back whole.
    EXPECT_EQ(archiveStringFromSerialData(serial(atBound.size(), atBound)), atBound);
}

TEST(FLPdfLocation, DictionaryFormNestsThreeLevelsAndRoundTrips) {
    Ref<FLPdfLocation> location = FLPdfLocation::make();
    EXPECT_TRUE(location->serializeLocationToDictionary().empty());  // no serial data: not stored
    location->setPageOffset(4);
    location->setSerialData(*newSerialDataFromArchiveString("3:0:5"));
    // No selection is set, so serializing keeps the data given above instead of archiving anew.
    OBDictionary d = location->serializeLocationToDictionary();
    EXPECT_EQ(d["class"], OBValue("FLPdfLocation"));
    EXPECT_TRUE(d["serialData"].isData());
    EXPECT_EQ(d["super"]["class"], OBValue("FLPageLocation"));
    EXPECT_EQ(d["super"]["pageOffset"], OBValue(int64_t(4)));
    EXPECT_EQ(d["super"]["super"], OBValue::dictionary({{"class", "FLLocation"}, {"ordinal", int64_t(0)}}));

    // Goes through the general reader, which finds the class by its registered name. The same
    // location is then sent through the data form and the archive form.
    Ref<FLLocation> back = FLLocation::deserializeLocationFromDictionary(d);
    ASSERT_TRUE(back);
    EXPECT_EQ(obClassNameOf(back.get()), "FLPdfLocation");
    EXPECT_EQ(static_cast<FLPdfLocation*>(back.get())->serialString(), "3:0:5");
    EXPECT_TRUE(back->isEqual(location.get()));
    Ref<FLLocation> fromData = FLLocation::deserializeLocationFromData_error(location->serializeLocationToData(), nullptr);
    ASSERT_TRUE(fromData);
    EXPECT_EQ(static_cast<FLPdfLocation*>(fromData.get())->serialString(), "3:0:5");
    std::optional<OBData> archive = location->archivedData_error(nullptr);
    ASSERT_TRUE(archive);
    Ref<FLLocation> unarchived = FLLocation::unarchivedLocationFromData_error(*archive, nullptr);
    ASSERT_TRUE(unarchived);
    auto* pdf = static_cast<FLPdfLocation*>(unarchived.get());
    EXPECT_EQ(pdf->pageOffset(), 4);
    EXPECT_EQ(pdf->serialString(), "3:0:5");
    // Only the text travels; the selection object is not rebuilt on reading.
    EXPECT_FALSE(pdf->selection());

    // A copy carries only the page; equality ignores the serial data.
    Ref<FLLocation> copy = location->copy();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(static_cast<FLPdfLocation*>(copy.get())->serialData().isNull());
    EXPECT_TRUE(copy->isEqual(location.get()));
    EXPECT_EQ(copy->hash(), location->hash());

    // Only its own kind comes out of this class's reader; a wrongly typed value gives nothing.
    OBDictionary page = d["super"].dictionary();
    EXPECT_FALSE(FLPdfLocation::deserializePdfLocationFromDictionary(page));
    EXPECT_TRUE(FLLocation::deserializeLocationFromDictionary(page));
    OBDictionary wrong = d;
    // The wrong type makes the reader refuse the entire dictionary rather than drop this one
    // field.
    wrong.set("serialData", OBValue("text"));
    EXPECT_FALSE(FLLocation::deserializeLocationFromDictionary(wrong));
}

TEST(FLPdfLocation, ASelectionIsArchivedAfreshEachTimeAndAnAnnotationRestores) {
    OBTemporaryDeviceRoot root;
    Ref<GFPDFViewDocument> document = outlineDocument(root);
    ASSERT_TRUE(document);
    Ref<GFPDFViewPage> page = document->pageAtIndex(1);
    ASSERT_TRUE(page);
    // A range is a start and a length, so this selects two characters from index 1.
    Ref<GFPDFSelection> selection = page->selectionForRange(OBRange{1, 2});
    ASSERT_TRUE(selection);
    // The offset is zero-based and matches pageAtIndex(1) above.
    Ref<FLPdfLocation> location = FLPdfLocation::locationForSelection_offset(selection.get(), 1);
    EXPECT_EQ(location->ordinal(), 0);
    EXPECT_EQ(location->pageOffset(), 1);
    EXPECT_EQ(location->serialString(), selection->archiveText());
    // The selection grows: the stored form follows it.
    selection->extendSelectionToLineBoundaries();
    const uint64_t grown = selection->range().length;
    // Proves that the selection really grew; otherwise the checks below would also pass with the
    // old text.
    ASSERT_GT(grown, 2u);
    // The setter stored the two-character text, so the grown one can only come from the refresh
    // made during serialization.
    OBDictionary d = location->serializeLocationToDictionary();
    Ref<FLPdfLocation> back = FLPdfLocation::deserializePdfLocationFromDictionary(d);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->serialString(), selection->archiveText());
    EXPECT_FALSE(back->selection());
    // Rebuilding a selection takes the document as well as the text, which is why the location
    // read back has none of its own.
    Ref<GFPDFSelection> restored = GFPDFSelection::selectionFromArchiveText(document.get(), back->serialString());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->range().length, grown);

    Ref<GFPDFAnnotation> highlight = GFPDFAnnotation::makeHighlight(restored);
    // The annotation path compresses the highlight's text in its setter, with no serialization
    // involved.
    Ref<FLPdfLocation> note = FLPdfLocation::locationForAnnotation_offset(highlight.get(), 1);
    Ref<GFPDFAnnotation> again = GFPDFAnnotation::annotationFromArchiveText(document.get(), note->serialString());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->selection()->range().length, grown);
}

TEST(FLPdfLocation, InBookSearchResultsCarryTheMatchAsAPdfLocation) {
    bookdbtest::BookDatabase db;
    const std::string path = db.root.path() + "/search.pdf";
    ASSERT_TRUE(GFPDFFixtureWriter::writeFixture("outline", path));
    Ref<DXBookInfo> book = DXBookInfo::newBlankBook(db.context.get());
    // The same string names the text index that is removed at the end of the test.
    book->setDatabaseKey("pdf-location-search");
    book->setContentType(DXBookContentTypePdf);
    book->setBookBundlePath(path);
    // The operation is driven by hand: _doSearch is repeated until isDone reports the end.
    Ref<FLPdfSearchOperation> op = FLPdfSearchOperation::make();
    op->setSearchBook(book.get());
    op->setSearchString("fox");
    while (!op->isDone()) op->_doSearch();
    // Fatal, because the lines below index into the results.
    ASSERT_EQ(op->results().size(), 3u);
    auto* first = dynamic_cast<FLPdfLocation*>(op->results()[0]->location());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pageOffset(), 0);
    ASSERT_TRUE(first->selection());
    // The query was "fox", so this also shows that matching ignores case.
    EXPECT_EQ(first->selection()->string(), "Fox");  // the match, not its line
    auto* third = dynamic_cast<FLPdfLocation*>(op->results()[2]->location());
    ASSERT_TRUE(third);
    EXPECT_EQ(third->pageOffset(), 2);
    // A search result holds a live selection, so it can be stored without anyone setting serial
    // data first.
    EXPECT_TRUE(FLLocation::deserializeLocationFromDictionary(third->serializeLocationToDictionary()));
    VXTextIndex::removeTextIndexWithName("pdf-location-search");
}
