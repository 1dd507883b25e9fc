#pragma once
// The root of a document's model: its context points back at it, it keeps the
// theme, runs readers under the document's read access (many at once) and
// writers alone, and tells change-source observers of changes.

#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/persistence/RVKModel.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <functional>
#include <shared_mutex>
#include <vector>

class OBRegistry;

class RVKDocumentRoot : public RVPObject, public RVKModel {
public:
    static Ref<RVKDocumentRoot> make() { return adopt(new RVKDocumentRoot()); }
    // Binds a root made by class name to its context, which then points back at it.
    void attachToContext(RVPObjectContext* context);

    // "theme": the document's theme (the styles library's `RVSTheme`).
    const Ref<OBObject>& theme() const noexcept { return _theme; }
    void setTheme(Ref<OBObject> theme);

    // "performRead:": under the read access, beside other readers.
    void performRead(const std::function<void()>& block);
    // Alone: no reader runs meanwhile.
    void performWrite(const std::function<void()>& block);

    // Observers are held weakly and hear "changeSource:didChange:".
    void addChangeSourceObserver(OBObject* observer);
    void removeChangeSourceObserver(OBObject* observer);
    void changeSourceDidChange(OBObject* source, const OBValue& change);

    std::vector<Ref<OBObject>> childModelObjects() const override;
    void setChildModelObjects(std::vector<Ref<OBObject>> children) { _children = std::move(children); }

    static void obRegister(OBRegistry&);

protected:
    RVKDocumentRoot() : RVPObject(nullptr) {}

private:
    Ref<OBObject> _theme;
    std::shared_mutex _access;
    std::vector<Weak<OBObject>> _changeObservers;
    std::vector<Ref<OBObject>> _children;
};
