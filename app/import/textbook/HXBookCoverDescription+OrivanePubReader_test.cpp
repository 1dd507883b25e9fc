/*
 * Checks the cover reading end to end on packages written to a temporary directory, as folders, an
 * EPUB and a zip. The fixture package carries competing identifiers and contributors, so each test
 * can tell which one the reader picked. Some tests go on through the library's cover description,
 * which reaches the reader by name and decodes the picture. The href resolver is also tested
 * directly, with a table of paths that must resolve and paths that must be refused.
 */
#include "app/import/textbook/HXBookCoverDescription+OrivanePubReader.h"

#include "app/import/textbook/PFQWTesting.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXBookCoverDescription.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageSource.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Binds the opf prefix on the element that uses it, so the added metadata is well formed wherever
// it lands.
const char* const kOpf = "xmlns:opf=\"http://www.idpf.org/2007/opf\"";

// The filled square is far larger than the sizes asked for, so the picture is solid red.
std::string png(GFSize size) {
    OBData data = GFImage::makeByDrawing(size, 1, true, [](GFContext& c) {
                      c.setFillColorRGBA(1, 0, 0, 1);
                      c.fillRect({{0, 0}, {10000, 10000}});
                  })->pngData();
    // Built with an explicit length, since PNG data contains zero bytes.
    return std::string(reinterpret_cast<const char*>(data.bytes()), data.length());
}

// Both identifier forms are present whatever the package kind: U-1 must win in a folder package
// and E-1 in an EPUB. The two contributors come after the identifiers, so the reader has both
// things it looks for at "Press" and must ignore "Later Press".
textbookfixture::Package coveredPackage(bool epub = false) {
    textbookfixture::Package p;
    p.epub = epub;
    p.cover = png({30, 40});
    p.extraMetadata = std::string("<dc:identifier opf:scheme=\"UUID\" ") + kOpf + ">U-1</dc:identifier>"
                      "<dc:identifier id=\"uid\">E-1</dc:identifier>"
                      "<dc:contributor>Press</dc:contributor><dc:contributor>Later Press</dc:contributor>"
                      "<meta name=\"folians:thinningversion\" content=\"3\"/>";
    return p;
}

// Expects a read without error. A value that is no dictionary becomes an empty one, so the
// caller's key checks fail instead of the access.
OBDictionary coverSummary(const std::string& path) {
    Ref<OBError> error;
    OBValue read = hx_readEmbeddedArtPropertiesFromURL(path, &error);
    EXPECT_FALSE(error) << path;
    return read.isDictionary() ? read.dictionary() : OBDictionary();
}

}  // namespace

TEST(HXBookCoverDescription_OrivanePubReader, AFolderGivesItsCoverIdentityContributorAndThinning) {
    auto dir = RVUTemporaryDirectory::make();
    const std::string book = textbookfixture::write(coveredPackage(), dir->path() + "/Bio.folians");
    const OBDictionary s = coverSummary(book);
    EXPECT_EQ(s["book-info-opf"].string(), "/OPS/content.opf");
    EXPECT_EQ(s["book-info-cover-image"].string(), textbookfixture::kCoverPath);
    // The package is no EPUB, so the identifier with the UUID scheme is taken and the one with id
    // "uid" ignored.
    EXPECT_EQ(s["book-info-uuid"].string(), "U-1");
    // The read stops looking once it has an identifier and a contributor.
    EXPECT_EQ(s["book-info-contributor"].string(), "Press");
    EXPECT_EQ(s["book-info-thinningversion"].string(), "3");

    // The library's cover description reads it by name and decodes the picture.
    Ref<HXBookCoverDescription> cover = HXBookCoverDescription::descriptionWithURL(OBURL::fileURLWithPath(book));
    ASSERT_TRUE(cover);
    // The cover description takes its asset's ID from the identifier the reader stored.
    EXPECT_EQ(cover->asset()->assetID(), "U-1");
    EXPECT_EQ(cover->bookSummary()["book-info-title"].string(), "Biology") << "the description's keys beside the cover's";
    EXPECT_EQ(cover->dcTermsContributor(), "Press");
    EXPECT_TRUE(cover->wasThinned());
    Ref<GFImageSource> source = cover->embeddedArtImageSource();
    ASSERT_TRUE(source);
    Ref<GFImage> image = source->createImageAtIndex(0);
    ASSERT_TRUE(image);
    // The size drawn for the fixture, which shows that the picture decoded is the package's own.
    EXPECT_EQ(image->width(), 30u);
    EXPECT_EQ(image->height(), 40u);
}

TEST(HXBookCoverDescription_OrivanePubReader, AnEPUBsIdentifierGoesByItsIDAndAZipHasNoCoverPath) {
    auto dir = RVUTemporaryDirectory::make();
    const std::string epub = textbookfixture::write(coveredPackage(true), dir->path() + "/Bio.epub");
    // The same metadata as in the folder test; the EPUB rule alone changes the answer from U-1 to
    // E-1.
    EXPECT_EQ(coverSummary(epub)["book-info-uuid"].string(), "E-1");
    // Written as a folder first because the zip is packed from it.
    const std::string folder = textbookfixture::write(coveredPackage(), dir->path() + "/Bio.folians");
    const std::string zip = dir->path() + "/Zipped.folians";
    ASSERT_TRUE(textbookfixture::writeZip(folder, zip));
    const OBDictionary s = coverSummary(zip);
    EXPECT_EQ(s["book-info-uuid"].string(), "U-1");
    // The metadata still names a cover, but a zip offers no file path for it, so the key is
    // absent.
    EXPECT_TRUE(s["book-info-cover-image"].isNull());
    // The description reads folders only: the zipped book's cover description still has its identifier.
    OBAssertionCapture capture;
    Ref<HXBookCoverDescription> cover = HXBookCoverDescription::descriptionWithURL(OBURL::fileURLWithPath(zip));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->asset()->assetID(), "U-1");
    EXPECT_FALSE(cover->embeddedArtImageSource());
    EXPECT_TRUE(capture.contains("Failed to load valid archive"));
}

TEST(HXBookCoverDescription_OrivanePubReader, CoverHrefsStayInsideThePackage) {
    // A null expectation means the href must be refused. The climbing cases come plain, with
    // encoded dots and with encoded slashes, since all three must be judged after decoding.
    const std::pair<const char*, const char*> cases[] = {
        {"images/cover.png", "OPS/images/cover.png"},
        {"./images/../cover.png", "OPS/cover.png"},
        {"../art/cover.png", "art/cover.png"},
        {"/art/cover.png", "art/cover.png"},
        {"cover%20art.png", "OPS/cover art.png"},
        {"cover.png#frag", "OPS/cover.png"},
        {"../../etc/passwd", nullptr},
        {"%2e%2e/%2e%2e/etc/passwd", nullptr},
        {"..%2F..%2Fsecret.png", nullptr},
        {"/../secret.png", nullptr},
        {"file:///etc/passwd", nullptr},
        {"http://example.com/c.png", nullptr},
        {"bad%zz.png", nullptr},
        {"a%00.png", nullptr},
        {"", nullptr},
        {"..", nullptr},
    };
    for (const auto& [href, expected] : cases) {
        // The document is one folder deep, so a single ".." reaches the package root and a second
        // one leaves it.
        const std::optional<std::string> path = hx_coverPathForHref(href, "/OPS/content.opf");
        if (expected) EXPECT_EQ(path.value_or("(none)"), expected) << href;
        else EXPECT_FALSE(path) << href << " gave " << path.value_or("");
    }
}

// Each case breaks a different link between the cover meta and a usable path, then checks that the
// rest of the summary is unaffected unless the metadata itself went unread.
TEST(HXBookCoverDescription_OrivanePubReader, WhatTheReaderLeavesWithoutACover) {
    struct Case {
        const char* name;
        const char* metadata;  // appended to the metadata
        bool manifestFirst;    // the metadata after the manifest
        bool cover;
    };
    const Case cases[] = {
        {"a climbing cover", "<meta name=\"cover\" content=\"evil\"/>", false, false},
        {"metadata after the manifest", "", true, false},
        {"a cover id the manifest lacks", "<meta name=\"cover\" content=\"missing\"/>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = RVUTemporaryDirectory::make();
        textbookfixture::Package p = coveredPackage();
        // Drops the fixture's own cover so that the added meta decides. The manifest gains the
        // "evil" item in both such cases: one meta points at it and its href climbs out, the other
        // asks for an id that no item has.
        if (std::string(c.metadata).size()) {
            p.cover.clear();
            p.extraMetadata += c.metadata;
            p.extraManifest = "<item id=\"evil\" href=\"%2e%2e/%2e%2e/secret.png\" media-type=\"image/png\"/>";
        }
        const std::string book = textbookfixture::write(p, dir->path() + "/Bio.folians");
        if (c.manifestFirst) {
            std::string opf = textbookfixture::opf(p);
            // Both closing tags, "</metadata>" and "</manifest>", are 11 characters long, so
            // adding 11 moves past them.
            const size_t m = opf.find("<metadata>"), me = opf.find("</metadata>") + 11;
            const std::string metadata = opf.substr(m, me - m);
            opf.erase(m, me - m);
            // Searched again after the erase, since removing the metadata has shifted every later
            // position.
            opf.insert(opf.find("</manifest>") + 11, metadata);
            textbookfixture::writeFile(book + "/OPS/content.opf", opf);
        }
        const OBDictionary s = coverSummary(book);
        EXPECT_EQ(s.contains("book-info-cover-image"), c.cover);
        // With the manifest first the read ends before the metadata, so the identifier is missing
        // as well as the cover.
        EXPECT_EQ(s["book-info-uuid"].string(), c.manifestFirst ? "" : "U-1");
    }
}

TEST(HXBookCoverDescription_OrivanePubReader, APackageThatIsNoneReadsEmptyAndAHugeCoverIsNotDecoded) {
    auto dir = RVUTemporaryDirectory::make();
    {
        OBAssertionCapture capture;
        Ref<OBError> error;
        OBValue none = hx_readEmbeddedArtPropertiesFromURL(dir->path() + "/missing", &error);
        // An empty dictionary, not a null value: a path that is no package is reported as an
        // assertion and leaves the error unset.
        EXPECT_TRUE(none.isDictionary() && none.dictionary().empty());
        EXPECT_FALSE(error);
        EXPECT_TRUE(capture.contains("Failed to load valid archive"));
    }
    // The folder holds a mimetype and nothing that names a package document, so even the
    // "book-info-opf" key is absent.
    textbookfixture::writeFile(dir->path() + "/Bare.folians/mimetype", "application/x-folians+zip");
    EXPECT_TRUE(coverSummary(dir->path() + "/Bare.folians").empty()) << "no container, no keys";

    // A cover past the bound is a sparse file: its size is checked before any byte is read.
    const std::string book = textbookfixture::write(coveredPackage(), dir->path() + "/Big.folians");
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(book + "/" + textbookfixture::kCoverPath, HXBookCoverDescription::kMaximumCoverBytes + 1);
    Ref<HXBookCoverDescription> cover = HXBookCoverDescription::descriptionWithURL(OBURL::fileURLWithPath(book));
    ASSERT_TRUE(cover);
    // The limit concerns decoding: the cover's URL is still given, but no image source is made
    // from it.
    EXPECT_TRUE(cover->embeddedArtURL());
    EXPECT_FALSE(cover->embeddedArtImageSource());
}
