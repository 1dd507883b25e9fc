#pragma once
// What a content node holds for one presentation: its text storage, stylesheet,
// pages and gutter drawables, and the package's IDs of its drawable infos with
// the pages they fall on. Under memory pressure the engine unloads it; the body
// then drops all of this and tells its node, which loads afresh on next use.
//
// Readers on other threads may use a body while the flushing pass unloads it, so
// its fields are read and dropped under the body's own lock and handed out held.

#include "app/textbook/model/HXWGutterDrawableStorage.h"
#include "platform/frameworks/rvutility/RVUFlushableObject.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentObject.h"
#include "platform/frameworks/rvreading/persistence/RVKModel.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class HXModelContentNode;
class HXModelPageInfo;
class OBRegistry;
class RVSStylesheet;

class HXModelContentNodeBody : public RVUFlushableObject, public RVKDocumentObject, public RVKModel {
public:
    // "initWithContext:"
    static Ref<HXModelContentNodeBody> makeWithContext(RVPObjectContext* context);
    ~HXModelContentNodeBody() override;

    RVPObjectContext* context() const noexcept { return _context.get(); }

    Ref<HXWPStorage> bodyStorage() const;
    void setBodyStorage(Ref<HXWPStorage> storage);
    Ref<RVSStylesheet> stylesheet() const;
    void setStylesheet(Ref<RVSStylesheet> stylesheet);
    std::vector<Ref<HXModelPageInfo>> pages() const;
    void setPages(std::vector<Ref<HXModelPageInfo>> pages);
    Ref<HXWGutterDrawableStorage> gutterDrawableStorage() const;
    void setGutterDrawableStorage(Ref<HXWGutterDrawableStorage> storage);
    Ref<HXModelContentNode> parent() const;
    void setParent(HXModelContentNode* node);  // not retained

    // An ID already given to another info is taken from it.
    void setNodeUniqueID_forInfo(const std::string& uniqueID, const Ref<OBObject>& info);
    std::string nodeUniqueIDForInfo(const OBObject* info) const;  // "" for none
    Ref<OBObject> infoForNodeUniqueID(const std::string& uniqueID) const;
    std::vector<Ref<OBObject>> infos() const;

    uint64_t pageCount() const;
    void addPageInfo(const Ref<HXModelPageInfo>& page);
    uint64_t relativeIndexOfPageInfo(const HXModelPageInfo* page) const;
    // The index recorded for the info or, failing that, for the nearest parent info that has one.
    uint64_t relativePageIndexForInfo(OBObject* info) const;
    void setRelativePageIndex_forInfo(uint64_t index, const Ref<OBObject>& info);

    void addGutterDrawable_positioning_insertContext(const Ref<OBObject>& drawable,
                                                     Ref<HXWGutterObjectPositioning> positioning,
                                                     OBObject* insertContext = nullptr);
    std::vector<Ref<OBObject>> gutterDrawables() const;
    uint64_t bodyCharIndexOfGutterDrawable(const OBObject* drawable) const;
    Ref<OBObject> expandableInfoForWidgetInfo(const OBObject* widgetInfo) const;
    void setExpandedDrawable_forWidgetInfo(const Ref<OBObject>& gutterDrawable, const Ref<OBObject>& widgetInfo);

    // The text storage (when there is one), then the gutter drawables, then the pages.
    std::vector<Ref<OBObject>> childEnumerator() const;
    std::vector<Ref<OBObject>> childModelObjects() const override { return childEnumerator(); }
    Ref<OBObject> childCommandForReplaceAllCommand(OBObject* command);  // reported, none

    // Passed on to the text storage, the gutter drawables, then each page.
    void willBeAddedToDocumentRoot(RVKDocumentRoot* root) override { passOn("willBeAddedToDocumentRoot:", root); }
    void wasAddedToDocumentRoot(RVKDocumentRoot* root) override { passOn("wasAddedToDocumentRoot:", root); }
    void willBeRemovedFromDocumentRoot(RVKDocumentRoot* root) override { passOn("willBeRemovedFromDocumentRoot:", root); }
    void wasRemovedFromDocumentRoot(RVKDocumentRoot* root) override { passOn("wasRemovedFromDocumentRoot:", root); }

    static void obRegister(OBRegistry&);

private:
    friend class RVUFlushableObject;
    explicit HXModelContentNodeBody(RVPObjectContext* context);
    void impl_unload();
    bool impl_hasFlushableContent();
    void passOn(const char* selector, RVKDocumentRoot* root);
    // Takes every flushable field out under the lock; they die outside it.
    void dropFlushableContent();

    struct Content {
        Ref<HXWPStorage> bodyStorage;
        Ref<RVSStylesheet> stylesheet;
        Ref<HXWGutterDrawableStorage> gutterDrawableStorage;
        std::vector<Ref<HXModelPageInfo>> pages;
        bool hasPages = true;
        std::unordered_map<const OBObject*, std::string> idsForInfos;  // by identity; infosForIDs holds the infos
        std::map<std::string, Ref<OBObject>> infosForIDs;
        std::unordered_map<Ref<OBObject>, uint64_t> pageIndexesForInfos;
        std::unordered_map<Ref<OBObject>, Ref<OBObject>> drawablesForWidgetInfos;
    };

    template <class T>
    T read(T Content::*field) const {
        std::lock_guard hold(_lock);
        return _content.*field;
    }
    template <class T>
    void write(T Content::*field, T value) {
        std::lock_guard hold(_lock);
        _content.*field = std::move(value);
    }

    Ref<RVPObjectContext> _context;
    mutable std::mutex _lock;
    Content _content;
    Weak<HXModelContentNode> _parent;
};
