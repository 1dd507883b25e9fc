/*
 * Checks how a cover description chooses its identifier, which cover paths it accepts, how the
 * importer's cover read is merged, and how large a cover the library's helper produces. The books
 * are built on disk under a temporary root, as folders or as zip files, because the rules depend
 * on real files and links. Some tests ask HXBookCoverDescription directly; the last ones go
 * through HXDXHelper to show that the same rules reach the drawn image.
 */
#include "HXBookCoverDescription.h"

#include "HXPluginTesting.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "app/textbook/model/plugin/HXDXHelper.h"
#include "app/textbook/model/plugin/HXOrivanePubAssetPlugin.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDigest.h"
#include "platform/draw/GFImageSource.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/ui/UXImage.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/epub/DXBookInfoAssetPlugin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace hxplugintest;

namespace {

// A 1 × 1 PNG.
const unsigned char kPixel[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                                0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f,
                                0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
                                0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00,
                                0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Used both for a package document and for a whole book. The whole-book expectation then goes
// through upper(), since that identifier is in capitals while the package document's is not.
std::string md5Hex(const std::string& bytes) {
    OBDigest digest(OBDigest::Algorithm::MD5);
    digest.update(bytes.data(), bytes.size());
    return digest.finish().hexadecimalString();
}

std::string upper(std::string text) {
    // toupper needs a value in the unsigned char range; a plain char may be negative.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The test framework builds a new fixture for each test, so each one starts with an empty
// temporary root and freshly installed doubles.
class HXBookCoverDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override { installDoubles(); }
    OBTemporaryDeviceRoot root;
};

}  // namespace

// A zipped book: its summary is an entry the importer's stand-in reads.
std::string zippedBook(const std::string& path, const std::string& summary) {
    // Creates the parent folder first, taken as everything before the last slash:
    // ".../books/Single.folians" gives ".../books".
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.rfind('/')), true);
    Ref<SFUZipOutputStream> out = SFUZipOutputStream::makeWithPath(path);
    const std::string padding(300000, 'p');  // larger than one read, so the digest is streamed
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"mimetype", "application/folians+zip"},
                                      {"summary", summary}, {"OPS/padding.bin", padding}}) {
        // The entries are stored uncompressed, with their size declared before the bytes are
        // written.
        out->beginEntryWithName_isCompressed_uncompressedSize(name, false, bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    // The archive has to be closed before its path is returned, because the caller reads the whole
    // file back to digest it.
    EXPECT_TRUE(out->close());
    return path;
}

// The folder and the zip file share one summary, so only the kind of book can explain their
// different identifiers. Its "book-info-uuid" is present but empty, which must count as no
// identifier.
TEST_F(HXBookCoverDescriptionTest, IdentifierRulesForFoldersAndSingleFiles) {
    const std::string opf = "<package>biology</package>";
    const std::string summary = "book-info-uuid=\nbook-info-opf=OPS/content.opf\n";
    const std::string folder = makeBook(root.path() + "/books/Bio.folians", summary);
    OBFileManager::defaultManager()->createDirectoryAtPath(folder + "/OPS", true);
    std::ofstream(folder + "/OPS/content.opf") << opf;
    const std::string file = zippedBook(root.path() + "/books/Single.folians", summary);
    // The expected digest covers the file's exact bytes, so it is read in binary mode.
    std::ifstream in(file, std::ios::binary);
    const std::string fileBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A package document reached through a link that leaves the folder is not digested.
    const std::string outside = root.path() + "/outside.opf";
    std::ofstream(outside) << opf;
    const std::string linked = makeBook(root.path() + "/books/Linked.folians", "book-info-opf=content.opf\n");
    // The link's target holds the same text as the real package document. Following it would give
    // md5Hex(opf), which the linked case would show as a mismatch.
    ASSERT_EQ(::symlink(outside.c_str(), (linked + "/content.opf").c_str()), 0);
    struct Case {
        std::string path;
        std::string expected;
    };
    // The Named book also names a package document, which shows that a stated identifier wins over
    // a digest. In the linked case "?" stands for a failed digest, so such a failure can't pass as
    // a match with an empty identifier.
    const Case cases[] = {
        {folder, md5Hex(opf)},  // a folder: the package document's digest
        {file, upper(md5Hex(fileBytes))},  // the same summary in a single file: the whole book's
        {makeBook(root.path() + "/books/Named.folians", "book-info-uuid=NAMED-1\nbook-info-opf=OPS/content.opf\n"), "NAMED-1"},
        {linked, HXMD5StringForBookAtPath(linked).value_or("?")},
    };
    for (const Case& c : cases) {
        Ref<HXBookCoverDescription> cover = HXBookCoverDescription::descriptionWithURL(OBURL::fileURLWithPath(c.path));
        ASSERT_TRUE(cover) << c.path;
        EXPECT_EQ(cover->asset()->assetID(), c.expected) << c.path;
        EXPECT_EQ(cover->bookBundleUrl()->path(), c.path);
    }
    // The same zip file gets its digest above, but here the caller's identifier is kept.
    EXPECT_EQ(HXBookCoverDescription::descriptionWithURL_assetID(OBURL::fileURLWithPath(file), "GIVEN")->asset()->assetID(),
              "GIVEN");
}

// All three entry points must give nothing for a missing book, and the empty capture shows that
// the cover read reported no failure on the way.
TEST_F(HXBookCoverDescriptionTest, NothingAtThePathGivesNoneSilently) {
    OBAssertionCapture capture;
    Ref<OBURL> missing = OBURL::fileURLWithPath(root.path() + "/books/Missing.folians");
    EXPECT_FALSE(HXBookCoverDescription::summaryWithURL(missing.get()));
    EXPECT_FALSE(HXBookCoverDescription::descriptionWithURL(missing));
    EXPECT_FALSE(HXBookCoverDescription::descriptionWithURL_assetID(missing, "ID"));
    EXPECT_TRUE(capture.reports().empty());
    // This works on the path text alone, as no such book exists; the extension and the colon are
    // both dropped.
    EXPECT_EQ(HXBookCoverDescription::displayNameFromFilePath("/books/Bio:logy.folians"), "Biology");
}

TEST_F(HXBookCoverDescriptionTest, TheCoverMustLieInsideThePackage) {
    const std::string folder = makeBook(root.path() + "/books/Art.folians", "book-info-uuid=ART\n");
    OBFileManager::defaultManager()->createDirectoryAtPath(folder + "/OPS/images", true);
    std::ofstream(folder + "/OPS/images/cover.png", std::ios::binary).write(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
    std::ofstream(root.path() + "/secret.png", std::ios::binary).write(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
    // This link lies inside the package but leads to a picture outside it, so only resolving it
    // can tell.
    ASSERT_EQ(::symlink((root.path() + "/secret.png").c_str(), (folder + "/OPS/escape.png").c_str()), 0);
    // A relative link is read from the folder that holds it, here OPS, so it leads to
    // OPS/images/cover.png and is allowed.
    ASSERT_EQ(::symlink("images/cover.png", (folder + "/OPS/inside.png").c_str()), 0);
    struct Case {
        const char* href;  // none: the key is absent
        bool kept;
    };
    // The two climbing paths lead to books/secret.png, where there is no file. A merely missing
    // picture keeps its href, so an empty href for these rows proves that the name itself was
    // refused.
    const Case cases[] = {
        {"OPS/images/cover.png", true}, {"OPS/inside.png", true},  {nullptr, false},
        {"/etc/passwd", false},         {"../secret.png", false},  {"OPS/../../secret.png", false},
        {"OPS/escape.png", false},      {"", false},
    };
    for (const Case& c : cases) {
        // The summary is made by hand, so each href is tested without the importer's reads in
        // between.
        OBDictionary summary{{"book-info-uuid", OBValue(std::string("ART"))}};
        if (c.href) summary.set("book-info-cover-image", OBValue(std::string(c.href)));
        Ref<HXBookCoverDescription> cover =
            HXBookCoverDescription::makeWithURL_assetID_summary(OBURL::fileURLWithPath(folder), "ART", summary);
        const std::string label = c.href ? c.href : "(absent)";
        // The href, the URL and the image source must agree in each row; a refused path may not
        // come back at a later step.
        EXPECT_EQ(cover->embeddedArtHref().empty(), !c.kept) << label;
        EXPECT_EQ(bool(cover->embeddedArtURL()), c.kept) << label;
        Ref<GFImageSource> source = cover->embeddedArtImageSource();
        EXPECT_EQ(bool(source), c.kept) << label;
        if (source) {
            // The cover is a plain PNG, so its source holds a single image.
            EXPECT_EQ(source->count(), 1u);
        }
    }
}

// The thinning version is written with an empty value, which still counts as stated, whereas an
// empty summary counts as not thinned and has no contributor.
TEST_F(HXBookCoverDescriptionTest, ContributorAndThinning) {
    const std::string folder = makeBook(root.path() + "/books/Thin.folians",
                                        "book-info-uuid=T\nbook-info-contributor=Press\nbook-info-thinningversion=\n");
    Ref<HXBookCoverDescription> cover = HXBookCoverDescription::descriptionWithURL(OBURL::fileURLWithPath(folder));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->dcTermsContributor(), "Press");
    EXPECT_TRUE(cover->wasThinned());
    Ref<HXBookCoverDescription> plain =
        HXBookCoverDescription::makeWithURL_assetID_summary(OBURL::fileURLWithPath(folder), "T", OBDictionary());
    EXPECT_FALSE(plain->wasThinned());
    EXPECT_EQ(plain->dcTermsContributor(), "");
}

// The library's helper draws a textbook's cover through its cover description.
TEST_F(HXBookCoverDescriptionTest, TheHelperShowsTheCoverOnlyFromInside) {
    HXOrivanePubAssetPlugin::sharedPlugin()->applicationDidReceiveMemoryWarning(nullptr);
    const std::string inside = makeBook(root.path() + "/books/Covered.folians", "book-info-uuid=C1\nbook-info-cover-image=cover.png\n");
    std::ofstream(inside + "/cover.png", std::ios::binary).write(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
    // The path climbs to a picture that does exist, in the neighbouring book. A missing cover here
    // therefore comes from the refusal and not from a missing file.
    const std::string outside = makeBook(root.path() + "/books/Climbing.folians", "book-info-uuid=C2\nbook-info-cover-image=../Covered.folians/cover.png\n");
    EXPECT_TRUE(HXDXHelper::makeWithURL_withOptions(OBURL::fileURLWithPath(inside), {})->helperCoverImage());
    EXPECT_FALSE(HXDXHelper::makeWithURL_withOptions(OBURL::fileURLWithPath(outside), {})->helperCoverImage());
    HXOrivanePubAssetPlugin::sharedPlugin()->applicationDidReceiveMemoryWarning(nullptr);
}

TEST_F(HXBookCoverDescriptionTest, TheCoverReadMergesOverTheDescriptionAndItsFailureKeepsTheBook) {
    const std::string folder = makeBook(root.path() + "/books/Merged.folians", "book-info-uuid=D\nbook-info-title=Biology\n");
    // Both files state an identifier, so C shows that the cover read wins, while the title, stated
    // only by the description, survives the merge.
    std::ofstream(folder + "/cover-summary") << "book-info-uuid=C\nbook-info-contributor=Press\n";
    Ref<HXBookCoverDescription> cover = HXBookCoverDescription::descriptionWithURL(OBURL::fileURLWithPath(folder));
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->asset()->assetID(), "C");
    EXPECT_EQ(cover->bookSummary()["book-info-title"].string(), "Biology");
    EXPECT_EQ(cover->dcTermsContributor(), "Press");

    // The file's presence alone makes the read fail, as its content is empty. The cover-summary
    // file is still there, so the return to identifier D shows that nothing was merged.
    std::ofstream(folder + "/cover-fails") << "";
    // The capture must exist before the description is built again, since the assertion is raised
    // during that call.
    OBAssertionCapture capture;
    cover = HXBookCoverDescription::descriptionWithURL(OBURL::fileURLWithPath(folder));
    ASSERT_TRUE(cover) << "the book is still listed";
    EXPECT_EQ(cover->asset()->assetID(), "D");
    EXPECT_FALSE(cover->embeddedArtURL());
    EXPECT_TRUE(capture.contains("cover read raised"));
}

// A cover is decoded no larger than a cover is drawn, however large its picture; a real photograph still shows.
TEST_F(HXBookCoverDescriptionTest, ACoverIsDecodedAtMostAtTheScreensSize) {
    const std::string photograph = "/usr/share/assimp/models/LWO/LWO2/MappingModes/earthSpherical.jpg";
    // Stops with a clear message when the picture isn't installed, before the table below tries to
    // read it.
    ASSERT_TRUE(std::filesystem::exists(photograph)) << "installed by scripts/setup";
    const size_t bound = DXBookInfoAssetPlugin::maximumCoverPixelSide();
    // The large picture is 6000 pixels wide, so the test means something only while the bound is
    // smaller and a reduction is really needed.
    ASSERT_LT(bound, 6000u);
    const OBData huge = OBTestPNG::twoHalves(6000, 4000, 0xFF0000, 0x0000FF);
    struct Case {
        const char* name;
        std::string bytes;
        // Width divided by height: 6000 by 4000 is 1.5, and the photograph is twice as wide as it
        // is high.
        double aspect;
    } cases[] = {{"Huge", std::string(reinterpret_cast<const char*>(huge.bytes()), huge.length()), 1.5},
                 {"Photograph", std::string(std::istreambuf_iterator<char>(std::ifstream(photograph, std::ios::binary).rdbuf()), {}), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HXOrivanePubAssetPlugin::sharedPlugin()->applicationDidReceiveMemoryWarning(nullptr);
        // Each picture gets a book of its own with its own identifier. The cover's extension,
        // "img", says nothing about the format, and one case is a PNG while the other is a JPEG.
        const std::string book = makeBook(root.path() + "/books/" + c.name + ".folians",
                                          std::string("book-info-uuid=") + c.name + "\nbook-info-cover-image=cover.img\n");
        std::ofstream(book + "/cover.img", std::ios::binary) << c.bytes;
        Ref<UXImage> cover = obCast<UXImage>(HXDXHelper::makeWithURL_withOptions(OBURL::fileURLWithPath(book), {})->helperCoverImage());
        ASSERT_TRUE(cover);
        const GFSize size = cover->size();
        // The size multiplied by the scale gives pixels, which is the unit of the bound. The
        // longer side is the one that counts.
        EXPECT_LE(std::max(size.width, size.height) * cover->scale(), double(bound));
        // The reduction must keep the shape: a bound of 3000 would turn 6000 by 4000 into 3000 by
        // 2000, still 1.5. The tolerance leaves room for rounding to whole pixels.
        EXPECT_NEAR(size.width / size.height, c.aspect, 0.01);
    }
    HXOrivanePubAssetPlugin::sharedPlugin()->applicationDidReceiveMemoryWarning(nullptr);
}
