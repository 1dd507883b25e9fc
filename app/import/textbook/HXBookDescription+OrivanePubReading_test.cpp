/*
 * Checks that a book's summary can be read from its package without opening the book, on small
 * package folders written to a temporary directory. packageWithMetadata writes a fixture package
 * and splices extra elements into its package document; summaryOf reads that folder back and fails
 * the test when an error is set. Other tests cover content versions, folders that are no package,
 * and the display options, which are rewritten on disk between reads of one open archive.
 */
#include "app/import/textbook/HXBookDescription+OrivanePubReading.h"

#include "app/import/textbook/PFQWDisplayOptions.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/HXBookDescription.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// A package folder whose package document holds the metadata given, beside what the fixture writes.
std::string packageWithMetadata(const std::string& folder, const std::string& metadata, bool epub = false) {
    textbookfixture::Package p;
    p.epub = epub;
    textbookfixture::write(p, folder);
    // The fixture has already written its own content.opf. The same text is built again here so
    // that the metadata can go in and the file be overwritten below.
    std::string opf = textbookfixture::opf(p);
    // The insertion point is just past the opening tag, so the given elements come before the
    // fixture's own. The tag must be written without attributes for the search to find it.
    const size_t at = opf.find("<metadata>") + std::string("<metadata>").size();
    opf.insert(at, metadata);
    textbookfixture::writeFile(folder + "/OPS/content.opf", opf);
    return folder;
}

OBDictionary summaryOf(const std::string& folder) {
    Ref<OBError> error;
    OBValue read = hx_readBookPropertiesFromURL(folder, &error);
    EXPECT_FALSE(error);
    // A read that gives no dictionary counts as an empty one, so the caller's checks still run and
    // name each key that is absent.
    return read.isDictionary() ? read.dictionary() : OBDictionary();
}

}  // namespace

TEST(HXBookDescription_OrivanePubReading, ThePackageDocumentsMetadataBecomesTheSummary) {
    auto dir = RVUTemporaryDirectory::make();
    // Some elements are there to be passed over: the creator with the role edt, the DOI
    // identifier, and the empty publisher, which must not wipe out the one before it. The title
    // and the language are not in this text; they come from the fixture's own metadata.
    const std::string book = packageWithMetadata(
        dir->path() + "/Bio.folians",
        "<dc:creator opf:role=\"aut\" xmlns:opf=\"http://www.idpf.org/2007/opf\">Ada Wren</dc:creator>"
        "<dc:creator opf:role=\"edt\" xmlns:opf=\"http://www.idpf.org/2007/opf\">Not An Author</dc:creator>"
        "<dc:publisher>Leaf &amp; Stem</dc:publisher><dc:date>2026-03-01</dc:date>"
        "<dc:identifier opf:scheme=\"ISBN\" xmlns:opf=\"http://www.idpf.org/2007/opf\">978-0-00-000000-0</dc:identifier>"
        "<dc:identifier opf:scheme=\"UUID\" xmlns:opf=\"http://www.idpf.org/2007/opf\">6F1B2C3D</dc:identifier>"
        "<dc:identifier opf:scheme=\"DOI\" xmlns:opf=\"http://www.idpf.org/2007/opf\">10.1/x</dc:identifier>"
        "<dc:publisher/>"
        "<meta name=\"folians:subtitle\" content=\"Cells and genes\"/><meta name=\"folians:autoHyphenate\" content=\"yes\"/>"
        "<meta name=\"folians:contentVersions\" content=\"{web=2}\"/>"
        "<meta property=\"folians:version\">2.0<!--build 7--></meta>");
    const OBDictionary s = summaryOf(book);
    // The publisher's entity is expected decoded, while the book version keeps the XML comment
    // inside its text.
    const std::pair<const char*, const char*> expected[] = {
        {"book-info-opf", "/OPS/content.opf"},      {"book-info-title", "Biology"},
        {"book-info-subtitle", "Cells and genes"},  {"book-info-author", "Ada Wren"},
        {"book-info-publisher", "Leaf & Stem"},     {"book-info-timestamp", "2026-03-01"},
        {"book-info-isbn", "978-0-00-000000-0"},    {"book-info-uuid", "6F1B2C3D"},
        {"book-info-version", "2.1"},               {"book-info-required-version", "2"},
        {"book-info-raw-language", "en"},           {"book-info-book-version", "2.0<!--build 7-->"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(s[key].string(), value) << key;
    EXPECT_FALSE(s["book-info-language"].string().empty());
    EXPECT_TRUE(s["book-info-auto-hyphenate"].boolValue());
    // {web=2} asks for a newer web feature than the reader supports, so the flag is set.
    EXPECT_TRUE(s["book-info-content-versions"].boolValue());
    EXPECT_TRUE(s["book-info-orientation-lock"].isNull()) << "no display options";

    // The book description reads it by name, as the opener does.
    std::optional<OBDictionary> read = HXBookDescription::summaryWithURL(OBURL::fileURLWithPath(book).get());
    // Stops the test on an empty optional, which the next line dereferences.
    ASSERT_TRUE(read);
    EXPECT_EQ(HXBookDescription::makeWithAsset_summary(nullptr, *read)->bookVersionString(), "2.0<!--build 7-->");
}

// In an EPUB the identifier's id decides its key and the scheme is ignored: the element with the
// scheme UUID comes last, yet the one with the id uid is kept.
TEST(HXBookDescription_OrivanePubReading, AnEPUBsIdentifiersGoByTheirIDs) {
    auto dir = RVUTemporaryDirectory::make();
    const std::string book = packageWithMetadata(dir->path() + "/Bio.epub",
                                                 "<dc:identifier id=\"uid\">urn:uuid:1234</dc:identifier>"
                                                 "<dc:identifier id=\"isbn\">978-1</dc:identifier>"
                                                 "<dc:identifier opf:scheme=\"UUID\" xmlns:opf=\"http://www.idpf.org/2007/opf\">ignored</dc:identifier>",
                                                 true);
    const OBDictionary s = summaryOf(book);
    EXPECT_EQ(s["book-info-uuid"].string(), "urn:uuid:1234");
    EXPECT_EQ(s["book-info-isbn"].string(), "978-1");
}

TEST(HXBookDescription_OrivanePubReading, ContentVersionsNameOnlyWhatThisReaderSupports) {
    // Only a well-formed entry can be unknown, either by its name (audio) or by a version above
    // the supported one (web=2). A lower version passes, and text without braces, without a
    // version or with two equal signs counts as nothing unknown.
    const std::pair<const char*, bool> cases[] = {
        {"{web=1;link=1}", false}, {"{web=2}", true}, {"{audio=1}", true}, {"{link=0}", false},
        {"web=2", false},          {"{web}", false},  {"{}", false},       {"{web=1=2;link=1}", false},
    };
    for (const auto& [text, unknown] : cases) EXPECT_EQ(hx_containsUnknownContentVersions(text), unknown) << text;
}

TEST(HXBookDescription_OrivanePubReading, AFolderThatIsNoPackageReadsEmptyAndIsReported) {
    auto dir = RVUTemporaryDirectory::make();
    // Has to exist before the read, since it collects the report that the read makes.
    OBAssertionCapture capture;
    Ref<OBError> error;
    OBValue none = hx_readBookPropertiesFromURL(dir->path() + "/missing", &error);
    EXPECT_TRUE(none.isDictionary() && none.dictionary().empty());
    EXPECT_TRUE(capture.contains("Failed to load valid archive"));
    // A folder without a container names no package document: no path key, nothing else either.
    textbookfixture::writeFile(dir->path() + "/Bare.folians/mimetype", "application/x-folians+zip");
    // summaryOf also checks that no error is set, so a missing container is an empty result and
    // not a failure.
    EXPECT_TRUE(summaryOf(dir->path() + "/Bare.folians").empty());
}

TEST(PFQWDisplayOptions, TheOrientationLockOfThePlatformsThisAppReads) {
    auto dir = RVUTemporaryDirectory::make();
    const std::string book = dir->path() + "/Bio.folians";
    textbookfixture::write(textbookfixture::Package{}, book);
    // One archive serves the whole test. The option files are written after it is opened and are
    // still found, so each read has to look at the folder afresh.
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(book);
    OBDictionary properties;
    // False means that there is no display options file. Once a file exists the result is true,
    // even when it holds no lock for this app.
    EXPECT_FALSE(PFQWDisplayOptions::readWithArchive_toProperties(archive.get(), &properties)) << "none written";
    // The platforms * and slabet count and other does not. With both present the slabet value is
    // the one kept, its leading space included and the XML comment dropped. An empty option leaves
    // the key unset.
    const std::pair<const char*, const char*> cases[] = {
        {"<o><platform name=\"*\"><option name=\"orientation-lock\">portrait-only</option></platform></o>", "portrait-only"},
        {"<o><platform name=\"other\"><option name=\"orientation-lock\">portrait-only</option></platform></o>", nullptr},
        {"<o><platform name=\"*\"><option name=\"orientation-lock\">portrait-only</option></platform>"
         "<platform name=\"slabet\"><option name=\"orientation-lock\"><!--x--> landscape-only</option></platform></o>",
         " landscape-only"},
        {"<o><platform name=\"*\"><option name=\"zoom\">none</option><option name=\"orientation-lock\"/></platform></o>", nullptr},
    };
    for (const auto& [xml, lock] : cases) {
        textbookfixture::writeFile(book + "/META-INF/com.orivane.folians.display-options.xml", xml);
        // A new dictionary for each case, so a lock found in one cannot pass for the result of the
        // next.
        OBDictionary read;
        EXPECT_TRUE(PFQWDisplayOptions::readWithArchive_toProperties(archive.get(), &read)) << xml;
        if (lock) EXPECT_EQ(read["book-info-orientation-lock"].string(), lock) << xml;
        else EXPECT_TRUE(read["book-info-orientation-lock"].isNull()) << xml;
    }
}
