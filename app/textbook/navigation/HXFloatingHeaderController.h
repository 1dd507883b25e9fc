#pragma once
// Section headers floating over a table: each scrolls with its section, stays pinned to the table's top while
// its section passes under it, and is pushed up by the section's last row. The headers' layers live in a
// transparent view laid over the table in the table's superview.

#include "app/textbook/navigation/HXFloatingHeaderControllerProtocol.h"

#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXView.h"

#include <vector>

class OBRegistry;

class HXFloatingHeaderController : public OBObject {
public:
    static Ref<HXFloatingHeaderController> make() { return adopt(new HXFloatingHeaderController()); }

    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    UXTableView* tableView() const { return _tableView.lock().get(); }
    void setTableView(UXTableView* table) { _tableView = Weak<UXTableView>(table); }
    UXView* headersView() const noexcept { return _headersView.get(); }
    // One dictionary per header: "layer", "miny" and "maxy" (the section's first and last row in the content).
    OBArray headersData() const;

    void reloadData();
    void layoutHeaders();
    void setHeaderHidden(bool hidden);

    static void obRegister(OBRegistry&);

private:
    HXFloatingHeaderController() = default;

    struct Header {
        Ref<UXLayer> layer;
        float miny = 0;
        float maxy = 0;
    };

    OBWeakDelegate<HXFloatingHeaderControllerProtocol> _delegate;
    Weak<UXTableView> _tableView;
    std::vector<Header> _headersData;
    bool _hasHeaders = false;  // the list is made with the headers view, on the first reload
    Ref<UXView> _headersView;
};
