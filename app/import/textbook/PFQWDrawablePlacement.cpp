#include "app/import/textbook/PFQWDrawablePlacement.h"

#include "app/import/css/PFSPair.h"
#include "app/import/css/PFSPropertySet.h"
#include "app/import/textbook/PFQWContentState.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"

#include <charconv>
#include <optional>
#include <string>

OB_REGISTERS(PFQWDrawablePlacement);

namespace {

const OBLog& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return *log;
}

const std::string* textOf(const PFSPair& pair) {
    const std::string* text = pair.stringValue();
    return text && !text->empty() ? text : nullptr;
}

// A whole non-negative integer, or none.
std::optional<uint64_t> countOf(const PFSPair& pair) {
    const std::string* text = textOf(pair);
    if (!text) return std::nullopt;
    int64_t value = -1;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < 0) return std::nullopt;
    return uint64_t(value);
}

}  // namespace

Ref<RVWPLineHintCollection> PFQWDrawablePlacement::lineHintsForPropertySet_textStorage_contentState(
    const PFSPropertySet* properties, RVWPStorage* storage, PFQWContentState* state) {
    const PFSValueListRef* found = properties && state ? properties->valueForProperty("-folians-line-hints") : nullptr;
    const PFSValueList* values = found && *found ? found->get() : nullptr;
    if (!values || values->size() != 5) return {};
    const std::string* shape = textOf(*(*values)[0]);
    const std::string* presentation = textOf(*(*values)[1]);
    const std::string* file = textOf(*(*values)[2]);
    const std::optional<uint64_t> first = countOf(*(*values)[3]);
    const std::optional<uint64_t> count = countOf(*(*values)[4]);
    if (!shape || !presentation || !file || !first || !count) {
        importLog().error("Line hints of '%s' ignored: they need a shape, a presentation, a file and two counts",
                          shape ? shape->c_str() : "");
        return {};
    }
    // The data is the document's own hint file; the URI only names the cache entry.
    RVWPLineHintCollection* collection = state->hintCollectionWithUrl_data(*file, state->paginatedState()->hintsData());
    if (!collection) {
        importLog().error("Line hints of '%s' ignored: the document's hint data cannot be read", shape->c_str());
        return {};
    }
    if (*first > collection->count() || *count > collection->count() - *first) {
        importLog().error("Line hints of '%s' ignored: hints %llu to %llu are past the %llu hints", shape->c_str(),
                          static_cast<unsigned long long>(*first), static_cast<unsigned long long>(*first + *count),
                          static_cast<unsigned long long>(collection->count()));
        return {};
    }
    Ref<RVWPLineHintCollection> sub = collection->subCollectionWithRange({*first, *count});
    if (PFQWHintCollector* collector = state->hintCollectorOfStorage(storage))
        collector->addHintCollection_idref_presentationId(sub, *shape, *presentation);
    return sub;
}

void PFQWDrawablePlacement::obRegister(OBRegistry& r) {
    r.def<PFQWDrawablePlacement, OBObject>("PFQWDrawablePlacement").factory(nullptr);
}
