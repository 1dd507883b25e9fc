#pragma once
// What the library holds of a product a store page shows, so the page can
// offer to open, download again or update it: its availability (1 in the
// cloud, 2 on the device, 3 on the device with an update), whether it is a
// preview (sample) and its media kind (1 audio, 2 book).

#include "platform/core/OBObject.h"

class OBRegistry;

class VKUILibraryItemState : public OBObject {
public:
    static Ref<VKUILibraryItemState> make() { return adopt(new VKUILibraryItemState()); }

    int64_t availability() const noexcept { return _availability; }
    void setAvailability(int64_t availability) { _availability = availability; }
    bool isPreview() const noexcept { return _preview; }
    void setPreview(bool preview) { _preview = preview; }
    int64_t AVTypes() const noexcept { return _AVTypes; }
    void setAVTypes(int64_t types) { _AVTypes = types; }

    static void obRegister(OBRegistry&);

private:
    VKUILibraryItemState() = default;
    int64_t _availability = 0, _AVTypes = 0;
    bool _preview = false;
};
