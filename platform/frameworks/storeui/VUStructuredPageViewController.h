#pragma once
// A structured store page shown natively: a grouped table over the page, its
// rows from a data source made from the data source class (a
// VUStructuredPageGroupedTableDataSource or a subclass; the app's factory sets
// its own with setDataSourceClass: before the view loads).

#include "platform/frameworks/storeui/VUViewController.h"

class OBRegistry;
class UXTableView;
class VUStructuredPage;
class VUStructuredPageGroupedTableDataSource;

class VUStructuredPageViewController : public VUViewController {
public:
    static Ref<VUStructuredPageViewController> initWithPage(VUStructuredPage* page);

    VUStructuredPage* page() const noexcept { return _page.get(); }
    OBClass* dataSourceClass() const noexcept { return _dataSourceClass; }
    // A class that is no data source of structured pages is refused (the current one stays).
    bool setDataSourceClass(OBClass* cls);
    // Made with the view.
    VUStructuredPageGroupedTableDataSource* dataSource() const noexcept { return _dataSource.get(); }
    UXTableView* tableView() const noexcept { return _tableView.get(); }

    static void obRegister(OBRegistry&);

protected:
    VUStructuredPageViewController();
    ~VUStructuredPageViewController() override;
    friend class UXViewController;
    template <class T>
    static Ref<T> makeWithPage(VUStructuredPage* page) {
        if (!page) return nullptr;
        Ref<T> c = makeController<T>();
        c->_page = Ref<VUStructuredPage>(page);
        return c;
    }

private:
    void impl_viewDidLoad();

    Ref<VUStructuredPage> _page;
    OBClass* _dataSourceClass = nullptr;
    Ref<VUStructuredPageGroupedTableDataSource> _dataSource;
    Ref<UXTableView> _tableView;
};
