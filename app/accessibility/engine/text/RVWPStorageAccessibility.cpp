// The text storage for the screen reader: its characters, attachments,
// footnotes, fields and comments, each engine call guarded so an exception
// becomes a report and the stated empty answer.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/frameworks/rvreading/storage/RVWPAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPFootnoteReferenceAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPSmartField.h"

namespace {

using AttachmentBlock = std::function<void(OBObject*, uint64_t, bool*)>;
using FieldBlock = std::function<void(OBObject*, OBRange, bool*)>;
// Passed by both enumerateFields and fieldNearest, so those two see links only. Other kinds are
// reached through enumerateFieldsOfKind with the kind given by the caller.
constexpr int32_t kHyperlinkFieldKind = 6;

OBRange rvaxRange(OBObject* self, OBSel) { return rvaxRangeValueForKey(self, "range"); }
std::string rvaxString(OBObject* self, OBSel) { return rvaxValueForKey(self, "string").stringValue(); }

// The local starts null and is assigned inside the guard, so an engine call that throws leaves it
// null and the answer is null too. The cast then lets through only an object that carries the
// attachment category.
Ref<OBObject> attachmentOrFootnoteAt(OBObject* self, OBSel, uint64_t index) {
    Ref<OBObject> attachment;
    rvaxTextGuarded([&] { attachment = obSendBoxed(self, obSel("attachmentOrFootnoteAtCharIndex:"), {OBValue(index)}).object(); });
    return Ref<OBObject>(rvaxTextCast("RVWPAttachmentAccessibility", attachment.get()));
}

// Adapts the caller's block to the engine's enumerator. The caller gets objects already cast to
// the category, and those that fail the cast are passed over without a call.
void enumerateAttachments(OBObject* self, OBSel, AttachmentBlock block) {
    if (!block) return;
    bool stop = false;
    std::function<void(RVWPAttachment*, uint64_t)> each = [&](RVWPAttachment* attachment, uint64_t index) {
        // The engine's block has no stop argument, so the engine keeps walking after the caller
        // has set stop. The remaining attachments are swallowed here.
        if (stop) return;
        if (OBObject* cast = rvaxTextCast("RVWPAttachmentAccessibility", attachment)) block(cast, index, &stop);
    };
    // The empty braces stand in for the selector argument, which rvaxRange does not use.
    const OBRange range = rvaxRange(self, {});
    rvaxTextGuarded([&] { obSend<void>(self, obSel("enumerateAttachmentsInTextRange:usingBlock:"), range, each); });
}

// Walks by footnote index instead of through an engine enumerator, so a stop ends the loop itself.
// The position handed to the block is the one the engine writes through the out pointer for that
// footnote.
void enumerateFootnotes(OBObject* self, OBSel, AttachmentBlock block) {
    if (!block) return;
    const uint64_t count = rvaxUnsignedIntegerValueForKey(self, "footnoteCount");
    bool stop = false;
    for (uint64_t i = 0; i < count && !stop; ++i) {
        // Declared inside the loop so that a failed lookup leaves a null footnote, not the one
        // from the round before. Each lookup has its own guard, so one failure does not end the
        // walk.
        uint64_t position = 0;
        Ref<RVWPFootnoteReferenceAttachment> footnote;
        rvaxTextGuarded([&] {
            footnote = obSend<Ref<RVWPFootnoteReferenceAttachment>>(self, obSel("footnoteAtFootnoteIndex:outCharIndex:"), i, &position);
        });
        if (OBObject* cast = rvaxTextCast("RVWPFootnoteReferenceAttachmentAccessibility", footnote.get())) block(cast, position, &stop);
    }
}

// The one path to the engine's smart fields: enumerateFields and fieldNearest both come through
// here and share its guard, its cast and its handling of stop. An empty block returns before the
// engine is asked.
void enumerateFieldsOfKind(OBObject* self, OBSel, int32_t kind, OBRange range, FieldBlock block) {
    if (!block) return;
    bool stop = false;
    std::function<void(RVWPSmartField*, OBRange)> each = [&](RVWPSmartField* field, OBRange fieldRange) {
        if (stop) return;
        if (OBObject* cast = rvaxTextCast("RVWPSmartFieldAccessibility", field)) block(cast, fieldRange, &stop);
    };
    rvaxTextGuarded([&] { obSend<void>(self, obSel("enumerateSmartFieldsWithAttributeKind:inRange:usingBlock:"), kind, range, each); });
}

void enumerateFields(OBObject* self, OBSel, FieldBlock block) {
    enumerateFieldsOfKind(self, {}, kHyperlinkFieldKind, rvaxRange(self, {}), std::move(block));
}

// The first link whose range holds the position, its end included.
Ref<OBObject> fieldNearest(OBObject* self, OBSel, uint64_t position, OBRange range) {
    Ref<OBObject> found;
    enumerateFieldsOfKind(self, {}, kHyperlinkFieldKind, range, [&](OBObject* field, OBRange r, bool* stop) {
        // Both ends count. A link at {4, 5} is found for positions 4 to 9 but not for 10. Where
        // one link ends and the next begins, the position fits both, and the one visited first is
        // kept because stop is set at once.
        if (r.location <= position && position <= r.end()) {
            found = Ref<OBObject>(field);
            *stop = true;
        }
    });
    return Ref<OBObject>(rvaxTextCast("RVWPSmartFieldAccessibility", found.get()));
}

// The two out pointers go straight to the engine and are not given values here. A caller that
// reads them after a null answer should have set them beforehand.
Ref<OBObject> editableAnnotation(OBObject* self, OBSel, Ref<OBObject> selection, bool comments, OBRange* range, bool* onEdge) {
    return rvaxTextGuardedSend<Ref<OBObject>>(self, "editableAnnotationForInsertionPointSelection:includeComments:withOutRange:selectionIsOnEdge:",
                                      nullptr, selection, comments, range, onEdge);
}

// An engine without comments, or a call that failed, has none in the range.
bool containsAnnotation(OBObject* self, OBSel, OBRange range) {
    // The fallback has to be a range for which isNotFound() holds, since that is what turns a
    // failed call into false.
    return !rvaxTextGuardedSend<OBRange>(self, "rangeOfAnnotationWithOptions:range:", OBInvalidRange, uint64_t(0), range).isNotFound();
}

// Falls back to an empty range at 0, unlike containsAnnotation, so the result can be passed on as
// a range without a not-found check.
OBRange rangeForAnnotation(OBObject* self, OBSel, Ref<OBObject> annotation) {
    return rvaxTextGuardedSend<OBRange>(self, "rangeForAnnotation:", OBRange{0, 0}, annotation);
}

std::string targetStringForAnnotation(OBObject* self, OBSel, Ref<OBObject> annotation) {
    const OBRange range = rangeForAnnotation(self, {}, std::move(annotation));
    // Sent as a selector to reach the guarded substring method registered below, whose own
    // fallback is an empty string. The result is then cut to the spoken limit, as an annotation
    // may cover a long passage.
    return rvaxTextBounded(obSend<std::string>(self, obSel("rvaxSubstringWithRange:"), range));
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPStorageAccessibility);

void obRegisterRVWPStorageAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPStorageAccessibility", "RVWPStorage");
    // Goes through the rvaxString selector, so the label and rvaxString give the same text.
    d.method("accessibilityLabel", +[](OBObject* self, OBSel) { return obSend<std::string>(self, obSel("rvaxString")); })
        .method("rvaxString", &rvaxString)
        .method("rvaxRange", &rvaxRange)
        .method("rvaxSelectionRangeMaxForCharIndex:",
                +[](OBObject* self, OBSel, uint64_t index) { return rvaxTextGuardedSend<uint64_t>(self, "selectionRangeMaxForCharIndex:", 0, index); })
        .method("rvaxSubstringWithRange:",
                +[](OBObject* self, OBSel, OBRange range) { return rvaxTextGuardedSend<std::string>(self, "substringWithRange:", {}, range); })
        .method("rvaxAttachmentOrFootnoteAtCharIndex:", &attachmentOrFootnoteAt)
        .method("rvaxEnumerateAttachmentsUsingBlock:", &enumerateAttachments)
        .method("rvaxEnumerateFootnoteReferenceAttachmentsUsingBlock:", &enumerateFootnotes)
        .method("rvaxSmartFieldNearestToCharIndex:inStorageRange:", &fieldNearest)
        .method("rvaxEnumerateSmartFieldsUsingBlock:", &enumerateFields)
        .method("rvaxEnumerateSmartFieldsWithAttributeKind:inRange:usingBlock:", &enumerateFieldsOfKind)
        .method("rvaxEditableAnnotationForInsertionPointSelection:includeComments:withOutRange:outSelectionIsOnEdge:", &editableAnnotation)
        .method("rvaxContainsAnnotationInRange:", &containsAnnotation)
        .method("rvaxRangeForAnnotation:", &rangeForAnnotation)
        .method("rvaxTargetStringForAnnotation:", &targetStringForAnnotation);
}
