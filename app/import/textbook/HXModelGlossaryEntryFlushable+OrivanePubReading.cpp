/*
 * Fills a glossary entry's body from its document in the glossary's package. The package URL, the
 * entry path and the document root are reached by walking up from the flushable to its entry and
 * glossary, and a gap on the way gives an empty value. A read opens the archive, populates the
 * body with a stylesheet and empty storages, then hands both to the glossary document reader
 * through a state. Failures and exceptions are reported and come back as false. What was populated
 * before a failure stays in the body.
 */
#include "app/import/textbook/HXModelGlossaryEntryFlushable+OrivanePubReading.h"

#include "app/import/textbook/PFQWGlossaryDocument.h"
#include "app/import/textbook/PFQWGlossaryState.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"
#include "app/textbook/glossary/HXModelGlossaryEntryFlushable.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle+Defaults.h"

OB_REGISTERS_FN(hx_registerGlossaryEntryOrivanePubReading);

namespace {

// Both kinds of failure, a refused read and a caught exception, are reported under this one name.
constexpr const char* kReadMethod = "-[HXModelGlossaryEntryFlushable(OrivanePubReading) readFromOrivanePubWithDelegate:error:]";
constexpr const char* kColumnStyleIdentifier = "glossary-0-columnstyle";
constexpr const char* kListStyleIdentifier = "RVWPDefaultListStyleIdentifier";
constexpr int32_t kLanguageProperty = 39;
constexpr double kPageContentWidth = 600;

// Each step is checked, so a null flushable, an entry without a glossary or a glossary without a
// root gives null, and callers test only the result.
Ref<HXDocumentRoot> documentRootOf(const HXModelGlossaryEntryFlushable* flushable) {
    Ref<HXModelGlossaryEntry> entry = flushable ? flushable->parent() : nullptr;
    Ref<HXModelGlossary> glossary = entry ? entry->glossary() : nullptr;
    return glossary ? glossary->documentRoot() : nullptr;
}

// Rethrows the exception to learn its type: an OBException gives "name: reason", a standard
// exception its what(), and the rest a fixed text. The pointer must hold an exception, as it does
// when taken inside a catch block.
std::string describe(std::exception_ptr caught) {
    try {
        std::rethrow_exception(caught);
    } catch (const OBException& exception) {
        return exception.name() + ": " + exception.reason();
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an exception of no known kind";
    }
}

// Works in a fixed order: archive, empty body, state, document. An archive that is missing or not
// valid ends the read before the body is touched.
bool readEntry(HXModelGlossaryEntryFlushable* flushable) {
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(hx_orivanePubURL(flushable), true);
    if (!archive || !archive->isValid()) {
        OB_REPORT(kReadMethod, "Failed to load valid archive");
        return false;
    }
    // Looked up on the first read that gets this far and kept for later ones.
    static const OBSel populateSel = obSel("p_populate");
    obSend<void>(flushable, populateSel);
    // Fetched after the populate step, so the state is made over a body that already has its
    // stylesheet and its four storages.
    Ref<HXModelGlossaryEntryBody> body = flushable->body();
    Ref<PFQWGlossaryState> state = PFQWGlossaryState::makeWithEntryBody_documentRoot_archive_documentEntryUri(
        body.get(), documentRootOf(flushable).get(), archive, hx_orivanePubEntry(flushable));
    // Reached when the archive is good but the entry's document cannot be opened, for instance
    // "/OPS/glossary/none.xhtml" where no such document exists. The body keeps its empty storages.
    if (!state || !state->streamAPI()) {
        OB_REPORT(kReadMethod, "invalid nil value for '%s'", "glossaryState.streamAPI");
        return false;
    }
    state->setPageContentWidth(kPageContentWidth);
    return PFQWGlossaryDocument::readWithState(state.get());
}

}  // namespace

void hx_p_populateParagraphStyle(HXModelGlossaryEntryFlushable* flushable, RVSStyle* style) {
    if (!style) return;
    // The defaults go in before the language, so the book's language has the last word on that
    // property.
    fillParagraphStyleWithDefaults(style);
    Ref<HXDocumentRoot> root = documentRootOf(flushable);
    // A document description that is not a book's counts as none, and the language is then "en",
    // just as for a book whose language is empty.
    auto* book = root ? dynamic_cast<HXBookDescription*>(root->bookDescription().get()) : nullptr;
    const std::string language = book ? book->language() : std::string();
    // When no locale can be made from the identifier, the property stays as the defaults left it.
    if (Ref<OBLocale> locale = OBLocale::localeWithLocaleIdentifier(language.empty() ? std::string("en") : language))
        style->setValue_forProperty(OBValue(Ref<OBObject>(locale)), kLanguageProperty);
}

// Builds the stylesheet first, then its styles, then the storages, because each storage is created
// with both the sheet and the paragraph style. Calling it again gives the body a new sheet and new
// storages in place of those it had.
void hx_p_populate(HXModelGlossaryEntryFlushable* flushable) {
    Ref<HXModelGlossaryEntryBody> body = flushable ? flushable->body() : nullptr;
    if (!body) return;
    RVPObjectContext* context = body->context();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    // Without a document root, or with a root that has no stylesheet, the entry's sheet is left
    // without a parent.
    if (Ref<HXDocumentRoot> root = documentRootOf(flushable); root && root->stylesheet()) sheet->setParent(root->stylesheet().get());
    body->setStylesheet(sheet.get());

    // This one style object is completed, registered under its identifier and then given to the
    // four storages below.
    Ref<RVSStyle> paragraph = sheet->defaultStyleOfKind(RVSStyleKindParagraph);
    hx_p_populateParagraphStyle(flushable, paragraph.get());
    sheet->addStyle_withIdentifier(paragraph.get(), PFQWGlossaryState::kDefaultParagraphStyleIdentifier);
    sheet->addStyle_withIdentifier(sheet->defaultStyleOfKind(RVSStyleKindList).get(), kListStyleIdentifier);
    sheet->addStyle_withIdentifier(RVWPColumnStyle::defaultStyleWithContext(context).get(), kColumnStyleIdentifier);

    // Makes a new storage at each call, so the header, body, related terms and links share their
    // styles but not their text.
    auto storage = [&] {
        return HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, "", RVWPStorageKindTextBox,
                                                                                  sheet.get(), paragraph.get());
    };
    body->setHeaderInfo(storage().get());
    body->setBodyStorage(storage().get());
    body->setRelatedTermsInfo(storage().get());
    body->setLinksInfo(storage().get());
}

std::string hx_orivanePubURL(const HXModelGlossaryEntryFlushable* flushable) {
    Ref<HXModelGlossaryEntry> entry = flushable ? flushable->parent() : nullptr;
    Ref<HXModelGlossary> glossary = entry ? entry->glossary() : nullptr;
    return glossary ? glossary->orivanePubURL() : std::string();
}

// Depends on the entry alone, so the path can be known while the package URL is still empty.
std::string hx_orivanePubEntry(const HXModelGlossaryEntryFlushable* flushable) {
    Ref<HXModelGlossaryEntry> entry = flushable ? flushable->parent() : nullptr;
    return entry ? entry->orivanePubRelativePath() : std::string();
}

bool hx_readFromOrivanePubWithDelegate_error(HXModelGlossaryEntryFlushable* flushable, OBObject*, Ref<OBError>*) {
    if (!flushable) return false;
    // The read runs on the glossary's loading queue: an exception from the book ends this entry's read, not the
    // program.
    try {
        // A throw partway through leaves behind whatever the read had already put in the body, as
        // the handler only reports and answers false.
        return readEntry(flushable);
    } catch (...) {
        OB_REPORT(kReadMethod, "Exception raised during glossary read. %s", describe(std::current_exception()).c_str());
        return false;
    }
}

// Opens the archive to look for the entry but reads no document and leaves the body alone. An
// archive that cannot be opened answers false without a report.
bool hx_hasCachedVersion(const HXModelGlossaryEntryFlushable* flushable) {
    // Both are needed: with the URL known and the path "", the answer is false before an archive
    // is opened.
    const std::string url = hx_orivanePubURL(flushable), entry = hx_orivanePubEntry(flushable);
    if (url.empty() || entry.empty()) return false;
    Ref<PFXArchive> archive = PFXArchive::makeWithPath(url, true);
    return archive && archive->isValid() && archive->hasEntry(entry);
}

void hx_registerGlossaryEntryOrivanePubReading(OBRegistry& r) {
    using F = HXModelGlossaryEntryFlushable;
    // The receiver is cast statically because these functions are registered on its own class. The
    // style argument is cast dynamically, so an object of another class arrives as null and is
    // ignored.
    r.extend<F>()
        .function("p_populateParagraphStyle:", +[](OBObject* object, OBSel, OBObject* style) {
            hx_p_populateParagraphStyle(static_cast<F*>(object), dynamic_cast<RVSStyle*>(style));
        })
        .function("p_populate", +[](OBObject* object, OBSel) { hx_p_populate(static_cast<F*>(object)); })
        .function("orivanePubURL", +[](OBObject* object, OBSel) { return hx_orivanePubURL(static_cast<F*>(object)); })
        .function("orivanePubEntry", +[](OBObject* object, OBSel) { return hx_orivanePubEntry(static_cast<F*>(object)); })
        .function("readFromOrivanePubWithDelegate:error:",
                  +[](OBObject* object, OBSel, OBObject* delegate, Ref<OBError>* error) {
                      return hx_readFromOrivanePubWithDelegate_error(static_cast<F*>(object), delegate, error);
                  })
        .function("hasCachedVersion", +[](OBObject* object, OBSel) { return hx_hasCachedVersion(static_cast<F*>(object)); });
}
