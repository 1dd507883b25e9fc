/*
 * Collects the line hints of one text storage and sorts them by presentation id. Recording calls
 * take the storage's current length as the position and create the presentation's collector on
 * first use, while lookups and added collections use a collector that already exists. Readers
 * record hints while the text grows, and the collections are processed through the same
 * per-presentation collectors.
 */
#include "app/import/textbook/PFQWHintCollector.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWHintCollector);

// Shares ownership of the storage. With a null storage the recording calls return at once and no
// presentation is created by them.
Ref<PFQWHintCollector> PFQWHintCollector::makeWithStorage(Ref<RVWPStorage> storage) {
    auto collector = adopt(new PFQWHintCollector());
    collector->_storage = std::move(storage);
    return collector;
}

// The subscript inserts an empty reference for a new id and the next line fills it, so the loops
// over the map can call each collector without a null check. The map owns the result.
PFQWPresentationHintCollector* PFQWHintCollector::hintCollectorForPresentationId(const std::string& presentationId) {
    Ref<PFQWPresentationHintCollector>& collector = _presentations[presentationId];
    if (!collector) collector = PFQWPresentationHintCollector::make();
    return collector.get();
}

// Looks up without inserting, so a question about an unknown presentation doesn't leave an empty
// collector behind.
PFQWPresentationHintCollector* PFQWHintCollector::existingHintCollectorForPresentationId(const std::string& presentationId) const {
    auto found = _presentations.find(presentationId);
    return found == _presentations.end() ? nullptr : found->second.get();
}

void PFQWHintCollector::addStartHintWithIdref_presentationId(const std::string& idref, const std::string& presentationId) {
    if (!_storage) return;
    // The length is the index the next character will get: after "ab" it is 2, so the hint points
    // at the character that follows the element.
    hintCollectorForPresentationId(presentationId)->addStartHint_withIdref_textStorage(_storage->length(), idref, _storage.get());
}

void PFQWHintCollector::addLineBreakHintWithPresentationId(const std::string& presentationId) {
    if (!_storage) return;
    hintCollectorForPresentationId(presentationId)->addLineBreakHint_textStorage(_storage->length(), _storage.get());
}

PFQWPresentationHintCollector::IndexSet
PFQWHintCollector::lineBreaksForIdref_presentationId(const std::string& idref, const std::string& presentationId) const {
    PFQWPresentationHintCollector* collector = existingHintCollectorForPresentationId(presentationId);
    // An unknown presentation gives an empty set, the same answer as one without line breaks for
    // this idref.
    return collector ? collector->lineBreaksForIdref(idref) : PFQWPresentationHintCollector::IndexSet{};
}

void PFQWHintCollector::addHintCollection_idref_presentationId(Ref<RVWPLineHintCollection> collection,
                                                              const std::string& idref, const std::string& presentationId) {
    if (PFQWPresentationHintCollector* collector = existingHintCollectorForPresentationId(presentationId))
        collector->addHintCollection_idref(std::move(collection), idref);
}

void PFQWHintCollector::processHintCollections() {
    for (const auto& [presentationId, collector] : _presentations) collector->processHintCollectionsWithStorage(_storage.get());
}

void PFQWHintCollector::updateLastLineBreakHint() {
    if (!_storage) return;
    // Called after the break is in the storage, so the length is already past it: a hint recorded
    // at 2 after "ab" belongs at 3 once the break is appended.
    for (const auto& [presentationId, collector] : _presentations)
        collector->updateLastLineBreakHintWithIndex_textStorage(_storage->length(), _storage.get());
}

void PFQWHintCollector::obRegister(OBRegistry& r) {
    // The null factory leaves makeWithStorage as the way to get a collector, because it needs its
    // storage from the start.
    r.def<PFQWHintCollector, OBObject>("PFQWHintCollector")
        .factory(nullptr)
        .exposed("addLineBreakHintWithPresentationId:", &PFQWHintCollector::addLineBreakHintWithPresentationId)
        .exposed("addStartHintWithIdref:presentationId:", &PFQWHintCollector::addStartHintWithIdref_presentationId)
        .exposed("updateLastLineBreakHint", &PFQWHintCollector::updateLastLineBreakHint)
        .exposed("processHintCollections", &PFQWHintCollector::processHintCollections);
}
