/*
 * Hands out and takes in the parts of one definition under the body's lock. Single parts go
 * through read and write, and a reader gets a counted reference, so what it holds stays alive when
 * another thread replaces the field. The lock covers one access at a time: two getters called in a
 * row may see the body before and after a change.
 */
#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXModelGlossaryEntryBody);

Ref<HXModelGlossaryEntryBody> HXModelGlossaryEntryBody::makeWithContext(RVPObjectContext* context) {
    return adopt(new HXModelGlossaryEntryBody(context));
}

Ref<HXWPStorage> HXModelGlossaryEntryBody::headerInfo() const { return read(mHeaderInfo); }
// As in the other setters, the replaced object is let go only after the lock is released, so its
// destructor never runs under it. Null clears the field.
void HXModelGlossaryEntryBody::setHeaderInfo(HXWPStorage* storage) { write(mHeaderInfo, storage); }
Ref<HXWPStorage> HXModelGlossaryEntryBody::bodyStorage() const { return read(mBodyStorage); }
void HXModelGlossaryEntryBody::setBodyStorage(HXWPStorage* storage) { write(mBodyStorage, storage); }
Ref<HXWPStorage> HXModelGlossaryEntryBody::relatedTermsInfo() const { return read(mRelatedTermsInfo); }
void HXModelGlossaryEntryBody::setRelatedTermsInfo(HXWPStorage* storage) { write(mRelatedTermsInfo, storage); }
Ref<HXWPStorage> HXModelGlossaryEntryBody::linksInfo() const { return read(mLinksInfo); }
void HXModelGlossaryEntryBody::setLinksInfo(HXWPStorage* storage) { write(mLinksInfo, storage); }
Ref<RVSStylesheet> HXModelGlossaryEntryBody::stylesheet() const { return read(mStylesheet); }
void HXModelGlossaryEntryBody::setStylesheet(RVSStylesheet* stylesheet) { write(mStylesheet, stylesheet); }

std::vector<Ref<OBObject>> HXModelGlossaryEntryBody::bodyFloatingInfos() const {
    // The list is copied under the lock, so the caller can walk it while the reader goes on
    // adding.
    std::lock_guard hold(mLock);
    return mBodyFloatingInfos;
}

void HXModelGlossaryEntryBody::addFloatingInfo(OBObject* info) {
    // A null info is ignored and does not count as a change.
    if (!info) return;
    willModify();
    std::lock_guard hold(mLock);
    mBodyFloatingInfos.push_back(Ref<OBObject>(info));
}

void HXModelGlossaryEntryBody::obRegister(OBRegistry& r) {
    using C = HXModelGlossaryEntryBody;
    // A body made by class name starts without a context.
    r.def<C, RVPObject>("HXModelGlossaryEntryBody")
        .factory([] { return Ref<OBObject>(C::makeWithContext(nullptr)); })
        .exposed("headerInfo", &C::headerInfo)
        .exposed("setHeaderInfo:", &C::setHeaderInfo)
        .exposed("bodyStorage", &C::bodyStorage)
        .exposed("setBodyStorage:", &C::setBodyStorage)
        .exposed("relatedTermsInfo", &C::relatedTermsInfo)
        .exposed("setRelatedTermsInfo:", &C::setRelatedTermsInfo)
        .exposed("linksInfo", &C::linksInfo)
        .exposed("setLinksInfo:", &C::setLinksInfo)
        .exposed("stylesheet", &C::stylesheet)
        .exposed("setStylesheet:", &C::setStylesheet)
        .exposed("bodyFloatingInfos", &C::bodyFloatingInfos)
        .exposed("addFloatingInfo:", &C::addFloatingInfo);
}
