#pragma once
// The base of the reader's page navigation controllers: a delegate that gives
// the pages, a data source for the toolkit's page view controller beneath, a
// page count and the zero-based offset of the first page shown. Its own
// operations do nothing; the page scroller and the picture-book controller
// answer them.

#include "app/reader/shell/base/FLViewController.h"
#include "app/reader/shell/navigation/FLPageNavigationDelegate.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBWeakDelegate.h"

#include <functional>
#include <limits>
#include <vector>

class UXImage;

class FLPageNavigationViewController : public FLViewController {
public:
    using Completion = std::function<void(bool finished)>;
    static constexpr int64_t NotFound = std::numeric_limits<int64_t>::max();

    FLPageNavigationViewController() = default;
    static Ref<FLPageNavigationViewController> make() { return makeController<FLPageNavigationViewController>(); }

    // Held weakly; it adopts FLPageNavigationDelegate.
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const OBWeakDelegate<FLPageNavigationDelegate>& weakDelegate() const noexcept { return _delegate; }
    // Held weakly; a page view controller data source.
    OBObject* dataSource() const { return _dataSource.lock().get(); }
    void setDataSource(OBObject* dataSource) { _dataSource = Weak<OBObject>(dataSource); }
    int64_t pageCount() const noexcept { return _pageCount; }
    // Dispatched, so the scroller hears it.
    void setPageCount(int64_t count);
    int64_t pageOffset() const noexcept { return _pageOffset; }
    // "pageOffset" as the runtime answers it, in 32 bits as outside readers check it: NotFound and
    // anything past the range read as the largest 32-bit value.
    int32_t pageOffset32() const noexcept;
    void setPageOffset(int64_t offset) { _pageOffset = offset; }

    // Dispatched; none, nothing, (NotFound, 0), none, nothing and YES here.
    OBArray viewControllers();
    void setViewControllers_direction_animated_completion(const std::vector<Ref<UXViewController>>& controllers,
                                                          int64_t direction, bool animated, const Completion& completion);
    OBRange visiblePages();
    UXView* contentView();
    // One-based.
    void turnToPageNumber_animated(int64_t pageNumber, bool animated);
    bool isZoomedOut();
    // A snapshot of contentView; none without one. Dispatched.
    Ref<UXImage> contentViewImage();

    static void obRegister(OBRegistry&);

protected:
    void impl_setPageCount(int64_t count) { _pageCount = count; }
    Ref<UXImage> impl_contentViewImage();

private:
    OBArray impl_viewControllers() { return {}; }
    void impl_setViewControllers(const std::vector<Ref<UXViewController>>&, int64_t, bool, const Completion&) {}
    OBRange impl_visiblePages() { return OBMakeRange(OBNotFound, 0); }
    UXView* impl_contentView() { return nullptr; }
    void impl_turnToPageNumber(int64_t, bool) {}
    bool impl_isZoomedOut() { return true; }

    OBWeakDelegate<FLPageNavigationDelegate> _delegate;
    Weak<OBObject> _dataSource;
    int64_t _pageCount = 0;
    int64_t _pageOffset = 0;
};
