// Stepping over characters a filtered storage hides, for line reading.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

namespace {

uint64_t step(OBObject* self, const char* selector, uint64_t index) {
    uint64_t answer = 0;
    rvaxTextGuarded([&] { answer = obSendBoxed(self, obSel(selector), {OBValue(index)}).unsignedLongLongValue(); });
    return answer;
}

// A new filtered storage over the storage's range, owned by the caller.
Ref<OBObject> newFilteredStorage(OBObject* self, OBSel, Ref<OBObject> storage, OBRange range) {
    auto* target = static_cast<OBClass*>(self);  // installed on the target class (or a subclass of it)
    Ref<OBObject> made;
    if (target)
        rvaxTextGuarded([&] {
            static const OBSel init = obSel("initWithStorage:subRange:");
            const OBArray args{OBValue(storage), obBox(range)};
            // The engine makes it on the class side; a subclass may initialise an instance instead.
            if (obRespondsToSelector(target, init)) made = obSendBoxed(target, init, args).object();
            else if (Ref<OBObject> blank = target->makeInstance()) made = obSendBoxed(blank.get(), init, args).object();
        });
    return made;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPFilteredStorageAccessibility);

void obRegisterRVWPFilteredStorageAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPFilteredStorageAccessibility", "RVWPFilteredStorage");
    d.classMethod("rvaxNewFilteredStorageWithStorage:subRange:", &newFilteredStorage)
        .method("rvaxPreviousCharacterIndex:", +[](OBObject* self, OBSel, uint64_t i) { return step(self, "previousCharacterIndex:", i); })
        .method("rvaxNextCharacterIndex:", +[](OBObject* self, OBSel, uint64_t i) { return step(self, "nextCharacterIndex:", i); });
}
