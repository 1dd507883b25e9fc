/*
 * Checks that a glossary longer than the reader's bound is cut at the bound and logged, while the
 * read of the book as a whole still succeeds. A helper writes a book folder with a chosen number
 * of glossary terms; the test reads it into a new document root and looks at the glossary that
 * results.
 */
#include "app/import/textbook/PFQWNavigation.h"

#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// A package whose glossary navigation lists `terms` entries (their pages are not needed for the structure).
std::string writeGlossaryOf(size_t terms, const std::string& folder) {
    textbookfixture::Package package;
    package.glossary = {{"Membrane", "A thin layer."}};
    // The whole package is written first with one real term; after that just the navigation
    // document is replaced by one listing the wanted number.
    textbookfixture::write(package, folder);
    package.glossary.clear();
    // Names start at "Term 0", so "Term 1", looked up at the end of the test, exists even in the
    // smallest case of two.
    for (size_t i = 0; i < terms; ++i) package.glossary.emplace_back("Term " + std::to_string(i), "");
    textbookfixture::writeFile(folder + "/OPS/toc.ncx", textbookfixture::ncx(textbookfixture::withGlossaryTerms(package)));
    return folder;
}

TEST(PFQWNavigation, GlossaryEntriesPastTheBoundAreSkippedNotTheRead) {
    // Below the bound, exactly at it, and one past it, where one entry is dropped and the log line
    // is expected.
    struct Case {
        size_t terms;
        uint64_t kept;
        bool logged;
    } cases[] = {
        {2, 2, false},
        {PFQWNavigation::kMaximumGlossaryEntries, PFQWNavigation::kMaximumGlossaryEntries, false},
        {PFQWNavigation::kMaximumGlossaryEntries + 1, PFQWNavigation::kMaximumGlossaryEntries, true},
    };
    for (const Case& c : cases) {
        Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
        const std::string folder = writeGlossaryOf(c.terms, temp->path() + "/book.folians");
        Ref<RVPObjectContext> context = RVPObjectContext::make();
        Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
        Ref<OBError> error;
        OBLogCapture capture;
        ASSERT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error))
            << c.terms << ": " << (error ? error->localizedDescription() : "");
        auto* glossary = dynamic_cast<HXModelGlossary*>(root->glossary().get());
        ASSERT_TRUE(glossary);
        EXPECT_EQ(glossary->entryCount(), c.kept) << c.terms;
        EXPECT_EQ(capture.contains("Glossary entries past"), c.logged) << c.terms;
        EXPECT_TRUE(glossary->entryForTerm("Term 1")) << c.terms;
    }
}

}  // namespace
