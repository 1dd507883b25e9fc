/*
 * Checks how a document picks its root and how often it passes on load and close, using one book
 * that names a fitting root class and one that does not. The root's overrides append to a shared
 * list, which the lifecycle test clears first and compares at the end. Classes are registered
 * before a book is made, since the root is found by name.
 */
#include "platform/frameworks/rvreading/persistence/RWADocument.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string>& lifecycle() {
    static std::vector<std::string> calls;
    return calls;
}

class TRVKBookRoot : public RVADocumentRoot {
public:
    static Ref<TRVKBookRoot> make() { return adopt(new TRVKBookRoot()); }
    void impl_documentDidLoad() {
        lifecycle().push_back("didLoad");
        RVADocumentRoot::impl_documentDidLoad();
    }
    void impl_willClose() { lifecycle().push_back("willClose"); }
};

class TRVKBook : public RWADocument {
public:
    static Ref<TRVKBook> make() { return makeDocument<TRVKBook>(); }
    // Initialised during construction, before makeDocument calls makeRoot, so the name is set by
    // the time it is asked for.
    std::string rootClass = "TRVKBookRoot";
    std::string impl_documentRootClass() { return rootClass; }
};

class TRVKBadBook : public RWADocument {
public:
    static Ref<TRVKBadBook> make() { return makeDocument<TRVKBadBook>(); }
    std::string impl_documentRootClass() { return "OBObject"; }
};

void registerOnce() {
    // The static initialiser runs once in the process, so each test can call this without defining
    // the classes again.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TRVKBookRoot, RVADocumentRoot>("TRVKBookRoot")
            .dispatched("documentDidLoad", &TRVKBookRoot::impl_documentDidLoad)
            .dispatched("willClose", &TRVKBookRoot::impl_willClose);
        r.def<TRVKBook, RWADocument>("TRVKBook").dispatched("documentRootClass", &TRVKBook::impl_documentRootClass);
        r.def<TRVKBadBook, RWADocument>("TRVKBadBook").dispatched("documentRootClass", &TRVKBadBook::impl_documentRootClass);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(RWADocument, MakesTheRootOfItsClassAndTellsItOnceOfLoadAndClose) {
    registerOnce();
    lifecycle().clear();
    Ref<TRVKBook> book = TRVKBook::make();
    ASSERT_TRUE(obCast<TRVKBookRoot>(book->documentRoot()));
    EXPECT_EQ(book->context()->documentRoot().get(), book->documentRoot().get());
    book->load();
    book->load();
    book->close();
    book->close();
    // Two loads and two closes leave one entry each: isLoaded stops the second load, _closed the
    // second close.
    EXPECT_EQ(lifecycle(), (std::vector<std::string>{"didLoad", "willClose"}));
    EXPECT_TRUE(book->documentRoot()->isLoaded());
}

TEST(RWADocument, ARootClassOfTheWrongKindIsReported) {
    registerOnce();
    // Has to exist before the book is made, because the report is raised inside makeRoot.
    OBAssertionCapture capture;
    Ref<TRVKBadBook> book = TRVKBadBook::make();
    ASSERT_TRUE(book->documentRoot());
    EXPECT_EQ(book->documentRoot()->obClass()->name(), "RVADocumentRoot");
    EXPECT_TRUE(capture.contains("is not a kind of RVADocumentRoot"));
}
