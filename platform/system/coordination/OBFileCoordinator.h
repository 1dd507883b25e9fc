#pragma once
// Coordinated file access within the process: presenters register the items they show, and a
// coordinated deletion first asks every presenter of the item (or of an item inside it) to let go, on
// the presenter's own queue, and deletes only once all have answered without an error.

#include "platform/core/OBObject.h"

#include <functional>
#include <mutex>
#include <vector>

class OBError;
class OBURL;

class OBFileCoordinator : public OBObject {
public:
    // "addFilePresenter:", "removeFilePresenter:": the presenter adopts "OBFilePresenter"; it is held weakly.
    static void addFilePresenter(OBObject* presenter);
    static void removeFilePresenter(OBObject* presenter);
    static std::vector<Ref<OBObject>> filePresenters();

    static Ref<OBFileCoordinator> initWithFilePresenter(OBObject* presenter);
    // Deletes the item once its presenters accommodated the deletion (the coordinator's own presenter is
    // not asked). The completion, on a queue of the coordinator's, hears the first presenter's error or
    // the removal's; without one the item is gone.
    void coordinateDeletingItemAtURL_completion(OBURL* url, std::function<void(Ref<OBError>)> completion);

    static void obRegister(OBRegistry&);

private:
    OBFileCoordinator() = default;
    Weak<OBObject> _presenter;
};
