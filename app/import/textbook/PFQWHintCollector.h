#pragma once
// The line hints recorded for one text storage, one collector per presentation
// id. Hints are recorded at the storage's current end as the readers reach them.

#include "app/import/textbook/PFQWPresentationHintCollector.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <map>
#include <string>

class OBRegistry;

class PFQWHintCollector : public OBObject {
public:
    // "initWithStorage:"
    static Ref<PFQWHintCollector> makeWithStorage(Ref<RVWPStorage> storage);

    // "pHintCollectorForPresentationId:": made when missing.
    PFQWPresentationHintCollector* hintCollectorForPresentationId(const std::string& presentationId);
    PFQWPresentationHintCollector* existingHintCollectorForPresentationId(const std::string& presentationId) const;
    void addStartHintWithIdref_presentationId(const std::string& idref, const std::string& presentationId);
    void addLineBreakHintWithPresentationId(const std::string& presentationId);
    PFQWPresentationHintCollector::IndexSet lineBreaksForIdref_presentationId(const std::string& idref,
                                                                             const std::string& presentationId) const;
    // Nothing when the presentation recorded no hint: the collection would have no start.
    void addHintCollection_idref_presentationId(Ref<RVWPLineHintCollection> collection, const std::string& idref,
                                                const std::string& presentationId);
    void processHintCollections();
    // After a paragraph break was appended: hints recorded just before it move behind it.
    void updateLastLineBreakHint();

    RVWPStorage* storage() const noexcept { return _storage.get(); }
    // By presentation id.
    const std::map<std::string, Ref<PFQWPresentationHintCollector>>& presentations() const noexcept { return _presentations; }

    static void obRegister(OBRegistry&);

private:
    PFQWHintCollector() = default;

    std::map<std::string, Ref<PFQWPresentationHintCollector>> _presentations;
    Ref<RVWPStorage> _storage;
};
