#pragma once
// The definition of one glossary entry, as the package's glossary document fills it: the title, the definition
// text with the drawables floating in it, the related terms and the index links, each a text storage of its own
// under the body's stylesheet. Made empty; the entry's reader fills it on the glossary's loading queue while the
// screens read it on the main thread, so its fields are read and set under its own lock.

#include "app/textbook/model/HXWPStorage.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <mutex>
#include <utility>
#include <vector>

class OBRegistry;

class HXModelGlossaryEntryBody : public RVPObject {
public:
    // "initWithContext:": no storages, no stylesheet, no floating infos.
    static Ref<HXModelGlossaryEntryBody> makeWithContext(RVPObjectContext* context);

    Ref<HXWPStorage> headerInfo() const;
    void setHeaderInfo(HXWPStorage* storage);
    Ref<HXWPStorage> bodyStorage() const;
    void setBodyStorage(HXWPStorage* storage);
    Ref<HXWPStorage> relatedTermsInfo() const;
    void setRelatedTermsInfo(HXWPStorage* storage);
    Ref<HXWPStorage> linksInfo() const;
    void setLinksInfo(HXWPStorage* storage);
    Ref<RVSStylesheet> stylesheet() const;
    void setStylesheet(RVSStylesheet* stylesheet);

    // The drawable infos floating in the definition, in document order.
    std::vector<Ref<OBObject>> bodyFloatingInfos() const;
    void addFloatingInfo(OBObject* info);

    static void obRegister(OBRegistry&);

private:
    explicit HXModelGlossaryEntryBody(RVPObjectContext* context) : RVPObject(context) {}
    template <class T>
    Ref<T> read(const Ref<T>& field) const {
        std::lock_guard hold(mLock);
        return field;
    }
    template <class T>
    void write(Ref<T>& field, T* value) {
        willModify();
        Ref<T> old;
        {
            std::lock_guard hold(mLock);
            old = std::exchange(field, Ref<T>(value));
        }
    }

    mutable std::mutex mLock;
    Ref<HXWPStorage> mHeaderInfo;
    Ref<HXWPStorage> mBodyStorage;
    std::vector<Ref<OBObject>> mBodyFloatingInfos;
    Ref<HXWPStorage> mRelatedTermsInfo;
    Ref<HXWPStorage> mLinksInfo;
    Ref<RVSStylesheet> mStylesheet;
};
