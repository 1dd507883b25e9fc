/*
 * Exercises the current thread's message context and the turning of exceptions into errors.
 * Reports go in through static calls; equal ones merge in the warning array while the delegate
 * hears each report, and placeholders pushed around a report settle later which object a warning
 * concerns, or whether it stays at all. The context belongs to the thread and would outlive a
 * test, so the tests that need one hold a guard for their whole length.
 */
#include "app/import/reader/QCMessageContext.h"

#include "app/import/reader/QCMessageException.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVKWarning.h"

#include <gtest/gtest.h>

namespace {

class TDelegate : public OBObject {
public:
    void addWarning(Ref<OBObject> warning) { warnings.push_back(obCast<RVKWarning>(warning)); }
    std::vector<Ref<RVKWarning>> warnings;
    static void obRegister(OBRegistry& r) {
        r.def<TDelegate, OBObject>("TQCDelegate").exposed("addWarning:", &TDelegate::addWarning).factory(nullptr);
    }
};

// Ties the thread's context to a scope, so that it is removed even when a failed ASSERT returns
// from the test early.
struct Context {
    explicit Context(Ref<OBObject> delegate = nullptr) { QCMessageContext::createContextForCurrentThread(delegate); }
    ~Context() { QCMessageContext::removeContextForCurrentThread(); }
};

const QCTaggedMessage kFont{99, "The font %@ isn’t available on Vyn. It was replaced with %@."};

}  // namespace

TEST(QCMessageContext, MergesEqualReportsAndCountsOnlyLeadingObjectParameters) {
    static bool once = [] {
        TDelegate::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)once;
    auto delegate = adopt(new TDelegate());
    Context context(delegate);
    QCMessageContext::reportWarning(kFont, {OBValue("Papyrus"), OBValue("Times")});
    QCMessageContext::reportWarning(kFont, {OBValue("Papyrus"), OBValue("Times")});
    // Counting object parameters stops at %d, so this entry keeps one parameter, "t", although
    // three arguments fill its text.
    QCMessageContext::reportWarning({7, "%@ has %d rows and %@"}, {OBValue("t"), OBValue(int64_t(3)), OBValue("x")});
    auto warnings = *QCMessageContext::getWarningArray();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0]->getCount(), 2);
    EXPECT_EQ(warnings[0]->description(),
              "The font Papyrus isn’t available on Vyn. It was replaced with Times. (2x)");
    EXPECT_EQ(warnings[0]->getParameterCount(), 2u);
    EXPECT_EQ(warnings[1]->getParameterCount(), 1u);
    EXPECT_EQ(warnings[1]->getParameter(0), "t");
    EXPECT_EQ(warnings[1]->getParameter(1), std::nullopt);
    // Three calls for two stored warnings: a repeat that merges in the context is still forwarded.
    ASSERT_EQ(delegate->warnings.size(), 3u);
    // The forwarded warning answers with the unfilled format, whereas the context's entry holds
    // the filled text.
    EXPECT_EQ(delegate->warnings[0]->message(), kFont.text);
}

TEST(QCMessageContext, PlaceholdersBecomeTheirObjectsOrDropTheirWarnings) {
    Context context;
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        QCMessageContext::pushCurrentPlaceholder();
        QCMessageContext::reportWarningException(std::make_exception_ptr(QCMessageException(QCTaggedMessage{5, marker ? "m" : "n"})));
        // Popping with null drops the warning "n"; popping with the unremovable marker keeps "m"
        // but gives it no affected object.
        QCMessageContext::popCurrentPlaceholder(marker ? OBValue(Ref<OBObject>(QCMessageContext::unremovableMarker())) : OBValue());
    }
    QCMessageContext::pushCurrentPlaceholder();
    // This is no message exception, so its own text "x" is not used: the warning gets the common
    // unknown-error text, and the value popped next becomes its affected object.
    QCMessageContext::reportWarningException(std::make_exception_ptr(std::runtime_error("x")));
    QCMessageContext::popCurrentPlaceholder(OBValue("shape-7"));
    QCMessageContext::replacePlaceholdersWithObjects_current();
    auto warnings = *QCMessageContext::getWarningArray();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0]->getMessageText(), "m");
    EXPECT_TRUE(warnings[0]->affectedObjects().empty());
    EXPECT_EQ(warnings[1]->getMessageText(), "An unknown error occurred.");
    ASSERT_EQ(warnings[1]->affectedObjects().size(), 1u);
    EXPECT_EQ(warnings[1]->affectedObjects()[0].string(), "shape-7");
}

TEST(QCMessageContext, WithoutAContextReportsGoNowhere) {
    QCMessageContext::reportWarning(kFont, {OBValue("a"), OBValue("b")});
    EXPECT_EQ(QCMessageContext::getWarningArray(), std::nullopt);
}

TEST(QCMessageException, BecomesAnErrorOfTheImportDomain) {
    const std::string domain = "com.orivane.Deskora.Compatibility.OrivanePubImport";
    Ref<OBError> memory = QCMessageException::nsError_domain(std::make_exception_ptr(std::bad_alloc()), domain);
    EXPECT_EQ(memory->domain(), domain);
    EXPECT_EQ(memory->code(), 0);
    EXPECT_EQ(memory->localizedDescription(), "Out of memory.");
    // An untagged message has tag -1, and the tag becomes the error's code.
    Ref<OBError> message = QCMessageException::nsError_domain(
        std::make_exception_ptr(QCMessageException("the package has %@ items", {OBValue("200000")})), domain);
    EXPECT_EQ(message->code(), -1);
    EXPECT_EQ(message->localizedDescription(), "the package has 200000 items");
    Ref<OBError> carried = OBError::make("Elsewhere", 4, "carried");
    Ref<OBError> answer = QCMessageException::nsError_domain(
        std::make_exception_ptr(OBException("X", "y", OBValue(OBDictionary{{"OBError", OBValue(carried)}}))), domain);
    EXPECT_EQ(answer, carried);
    // The format has no conversions, so the filled text equals the cancel marker. That match
    // decides the code, which is 3072 rather than the tag -1.
    Ref<OBError> cancelled =
        QCMessageException::nsError_domain(std::make_exception_ptr(QCMessageException("QCUserCancelled", {})), domain);
    EXPECT_EQ(cancelled->code(), 3072);
    EXPECT_EQ(QCMessageException::nsError_domain(std::make_exception_ptr(42), domain)->localizedDescription(),
              "An unknown error occurred.");
}
