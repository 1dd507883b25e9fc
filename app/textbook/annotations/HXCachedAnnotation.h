#pragma once
// One annotation as views, drawing and navigation see it: a snapshot of a
// stored record, or of a selection not stored yet (a temporary annotation).
// Immutable: it may be read from any thread, and a change makes a new one.

#include "HXAnnotation.h"

#include "app/textbook/model/HXModelContentNode.h"

class DXAnnotation;
class HXWPStorage;

class HXCachedAnnotation : public OBObject, public HXAnnotation {
public:
    struct Fields {
        int32_t annotationStyle = 0;
        int32_t annotationType = 0;
        std::string annotationUuid, annotationSelectedText, annotationRepresentativeText;
        OBDate annotationCreationDate, annotationModificationDate;
        std::optional<std::string> annotationLocation, annotationNote;
        std::string annotationStorageUID, annotationContentNodeID;
        uint64_t annotationAbsolutePhysicalPageIndex = OBNotFound;
        std::string annotationBookVersion;
        std::optional<std::string> chapterTitle, physicalPageNumber;
        Ref<HXModelContentNode> contentNode;
        OBRange annotationStorageRange{0, 0};
    };
    static Ref<HXCachedAnnotation> makeWithFields(Fields fields);
    // "initWithAnnotation:contentNode:": the record's values (read on the record's context's thread).
    static Ref<HXCachedAnnotation> makeWithAnnotation_contentNode(DXAnnotation* annotation, HXModelContentNode* node);
    // "initTemporaryWithStorage:range:contentNode:style:chapterTitle:": a selection's record, stored nowhere.
    static Ref<HXCachedAnnotation> makeTemporaryWithStorage_range_contentNode_style_chapterTitle(
        HXWPStorage* storage, OBRange range, HXModelContentNode* node, int32_t style, std::optional<std::string> chapterTitle);
    // "annotationWithChapterTitle:physicalPageNumber:": a copy with those, without the selected text.
    Ref<HXCachedAnnotation> annotationWithChapterTitle_physicalPageNumber(std::optional<std::string> chapterTitle,
                                                                         std::optional<std::string> physicalPageNumber) const;

    int32_t annotationType() const override { return _f.annotationType; }
    int32_t annotationStyle() const override { return _f.annotationStyle; }
    const std::string& annotationUuid() const override { return _f.annotationUuid; }
    const std::optional<std::string>& annotationLocation() const override { return _f.annotationLocation; }
    const std::optional<std::string>& annotationNote() const override { return _f.annotationNote; }
    const std::string& annotationRepresentativeText() const override { return _f.annotationRepresentativeText; }
    // The representative text: the selected text is not used (reported when a record carries one).
    const std::string& annotationSelectedText() const;
    const std::string& annotationStorageUID() const override { return _f.annotationStorageUID; }
    OBRange annotationStorageRange() const override { return _f.annotationStorageRange; }
    uint64_t annotationAbsolutePhysicalPageIndex() const override { return _f.annotationAbsolutePhysicalPageIndex; }
    const std::string& annotationContentNodeID() const override { return _f.annotationContentNodeID; }
    const std::string& annotationBookVersion() const override { return _f.annotationBookVersion; }
    OBDate annotationCreationDate() const override { return _f.annotationCreationDate; }
    OBDate annotationModificationDate() const override { return _f.annotationModificationDate; }
    const std::optional<std::string>& chapterTitle() const noexcept { return _f.chapterTitle; }
    const std::optional<std::string>& physicalPageNumber() const noexcept { return _f.physicalPageNumber; }
    const Ref<HXModelContentNode>& contentNode() const noexcept { return _f.contentNode; }
    const Fields& fields() const noexcept { return _f; }

    // Equal UUIDs are one annotation.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    explicit HXCachedAnnotation(Fields fields);
    Fields _f;
    // What the accessibility categories read by name (an absent note reads as empty there).
    int32_t _annotationStyle = 0;
    std::string _annotationNote, _annotationRepresentativeText;
};
