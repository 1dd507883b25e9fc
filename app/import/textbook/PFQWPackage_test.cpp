/*
 * Tests the reading of a package from the mimetype and the container file to the spine, metadata
 * and limits. Each case writes a book folder from a fixture, changes some part of it and reads it
 * back. Reading holds what one such read needs and keeps the resulting state for the checks; the
 * tests of the mimetype and container steps use just its folder and call those steps directly.
 */
#include "app/import/textbook/PFQWPackage.h"

#include "app/import/textbook/PFQWPackageState.h"
#include "app/import/textbook/PFQXPackage.h"
#include "app/textbook/model/HXBookVersion.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "app/import/textbook/PFQWTesting.h"

#include <gtest/gtest.h>

namespace {

// Members are initialised in the order they are declared, so the context has to stand before the
// root made from it. The temporary directory is held as long as the reading because the book
// folder lies inside it.
struct Reading {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<PFQWPackageState> state;
    std::string folder;

    bool read(const textbookfixture::Package& package, const char* name = "book") {
        folder = textbookfixture::write(package, temp->path() + "/" + name);
        return again();
    }
    // Reads the folder as it is now, with a new state but the same document root, so a test can
    // alter files after they were written and then call this.
    bool again() {
        state = PFQWPackageState::makeWithDocumentRoot(root, folder, PFXArchive::makeWithPath(folder));
        return PFQWPackage::readWithState(state.get());
    }
};

// Gives "path=cfi " for each spine entry in order. at() throws if an entry has no CFI, so a gap
// between the two tables fails the test.
std::string spine(const PFQWPackageState* state) {
    std::string out;
    for (const std::string& entry : state->spineEntries()) out += entry + "=" + state->spineURLToCfi().at(entry) + " ";
    return out;
}

}  // namespace

TEST(PFQXPackage, AcceptsTheTwoMimetypesWithTrailingBlanksOnly) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // Case does not matter, and spaces and tabs may follow the type; a newline after it or a blank
    // before it is refused.
    const Case cases[] = {
        {"application/x-folians+zip", true},
        {"APPLICATION/EPUB+ZIP  ", true},
        {"application/epub+zip\t", true},
        {"application/epub+zip\n", false},
        {" application/epub+zip", false},
        {"application/zip", false},
        {"application/epub+zip" + std::string(2000, ' '), false},  // past what is read of a mimetype
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 30));
        Reading r;
        textbookfixture::Package package;
        package.mimetype = c.text;
        r.folder = textbookfixture::write(package, r.temp->path() + "/book");
        EXPECT_EQ(PFQXPackage::validateMimetypeInArchive_validMimetypes(PFXArchive::makeWithPath(r.folder).get(),
                                                                        {"application/x-folians+zip", "application/epub+zip"}),
                  c.accepted);
    }
}

TEST(PFQXPackage, FindsTheFirstQualifyingRootFile) {
    Reading r;
    r.folder = textbookfixture::write({}, r.temp->path() + "/book");
    textbookfixture::writeFile(r.folder + "/META-INF/container.xml",
                               "<container version='1.0' xmlns='urn:oasis:names:tc:opendocument:xmlns:container'><rootfiles>"
                               "<rootfile full-path='other.pdf' media-type='application/pdf'/>"
                               "<rootfile full-path='OPS/content.opf' media-type='application/oebps-package+xml'/>"
                               "</rootfiles></container>");
    // The PDF root file comes first but has the wrong media type, so the second one is chosen. Its
    // path comes back as written, without a leading slash.
    EXPECT_EQ(PFQXPackage::opfXmlUriFromPackage(PFXArchive::makeWithPath(r.folder).get()), "OPS/content.opf");
    textbookfixture::writeFile(r.folder + "/META-INF/container.xml",
                               "<container version='2.0' xmlns='urn:oasis:names:tc:opendocument:xmlns:container'><rootfiles>"
                               "<rootfile full-path='OPS/content.opf' media-type='application/oebps-package+xml'/>"
                               "</rootfiles></container>");
    // The root file here would qualify; the container version 2.0 is what makes the result none.
    EXPECT_EQ(PFQXPackage::opfXmlUriFromPackage(PFXArchive::makeWithPath(r.folder).get()), std::nullopt);
}

TEST(PFQWPackage, ReadsTheManifestLinearSpineAndMetadata) {
    Reading r;
    textbookfixture::Package package;
    package.extraManifest = "<item id='img' href='i.png' media-type='image/png' original-width='10' original-height='20'"
                            " width-1x='5' height-1x='10'/>"
                            "<item id='gl' href='glossary/g.xhtml' media-type='application/xhtml+xml'/>";
    package.extraSpine = "<itemref idref='img'/><itemref idref='img' linear='no'/><itemref idref='nothing' linear='yes'/>";
    // None of the three extra itemrefs may reach the spine: the first has no linear attribute, the
    // second says "no", and the third names an id missing from the manifest.
    ASSERT_TRUE(r.read(package));
    EXPECT_EQ(r.state->opfEntryUri(), "OPS/content.opf");
    EXPECT_EQ(r.state->ncxEntryUri(), "/OPS/toc.ncx");
    EXPECT_EQ(r.state->requiredVersion(), 2);
    // The 6 is the spine as third child of the package element, and the steps 2, 4 and 6 are its
    // first three items. The bracketed names are the ids of the itemrefs.
    EXPECT_EQ(spine(r.state.get()), "/OPS/cells.xhtml=6/2[c1ref] /OPS/genes.xhtml=6/4[c2ref] /OPS/glossary.xhtml=6/6[c3ref] ");
    Ref<HXDocumentProperties> properties = r.root->properties();
    EXPECT_EQ(properties->orivanePubVersion(), 2.1);
    EXPECT_EQ(properties->bookLocale(), "en");
    // Of the manifest items just the image gives an original width and height. Its key is the path
    // without a leading slash, unlike the spine paths above.
    EXPECT_EQ(properties->originalAssetSizes().size(), 1u);
    EXPECT_TRUE(properties->originalAssetSizes().contains("OPS/i.png"));
}

TEST(PFQWPackage, GivesTheBookVersionToThePropertiesAndTheArchive) {
    struct Case {
        const char* written;  // null: no "folians:version"
        const char* read;
        bool valid;
    } cases[] = {{"1.0", "1.0", true}, {"2.0.1", "2.0.1", true}, {"x.y", "x.y", false}, {nullptr, "", true}};
    // Text that is no version, "x.y", is kept as written but is not valid. A book with no version
    // at all is valid, has an empty string and counts as unversioned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written ? c.written : "none");
        Reading r;
        textbookfixture::Package package;
        if (c.written) package.bookVersion = c.written;
        ASSERT_TRUE(r.read(package));
        auto* version = dynamic_cast<HXBookVersion*>(r.root->properties()->bookVersion().get());
        ASSERT_TRUE(version);
        EXPECT_EQ(version->versionString(), c.read);
        EXPECT_EQ(version->isValid(), c.valid);
        EXPECT_EQ(version->isUnversioned(), c.written == nullptr);
        // The archive must hold the same version as the properties.
        auto* archived = dynamic_cast<HXBookVersion*>(r.state->archive()->bookVersion().get());
        ASSERT_TRUE(archived);
        EXPECT_EQ(archived->versionString(), c.read);
    }
}

TEST(PFQWPackage, RefusesPackagesWithoutANavigationDocumentOrPastTheLimits) {
    struct Case {
        const char* name;
        std::function<void(textbookfixture::Package&)> change;
    };
    // One more item than the limit of 100,000. The ids differ while the href is shared, since the
    // limit counts ids.
    std::string items;
    for (int i = 0; i < 100001; ++i) items += "<item id='x" + std::to_string(i) + "' href='x.xhtml'/>";
    const Case cases[] = {
        {"a spine toc naming nothing", [](auto& p) { p.extraSpine = ""; p.extraManifest = ""; }},
        {"100,001 manifest items", [&](auto& p) { p.extraManifest = items; }},
        {"a 2,000-byte mimetype", [](auto& p) { p.mimetype = "application/x-folians+zip" + std::string(2000, ' '); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reading r;
        textbookfixture::Package package;
        c.change(package);
        r.folder = textbookfixture::write(package, r.temp->path() + "/book");
        // This case needs a change the fixture has no field for, so the package document is
        // written again with a toc id that no manifest item has.
        if (std::string(c.name) == "a spine toc naming nothing") {
            std::string opf = textbookfixture::opf(package);
            // The 9 is the length of toc="ncx", the text being replaced.
            opf.replace(opf.find("toc=\"ncx\""), 9, "toc=\"none\"");
            textbookfixture::writeFile(r.folder + "/OPS/content.opf", opf);
        }
        // Uses again() instead of read(), which would write the package anew and undo the change
        // to its package document.
        EXPECT_FALSE(r.again());
    }
}
