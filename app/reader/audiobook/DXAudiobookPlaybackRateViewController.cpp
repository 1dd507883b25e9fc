/*
 * Shows the rate list by lending its table to the rate controller. The controller may arrive
 * before or after the view loads, so both setPlaybackRateController and impl_viewDidLoad lead to
 * connectTable, which points the table at it and reloads.
 */
#include "DXAudiobookPlaybackRateViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXAudiobookPlaybackRateViewController);

Ref<DXAudiobookPlaybackRateViewController> DXAudiobookPlaybackRateViewController::make() {
    return makeController<DXAudiobookPlaybackRateViewController>();
}

void DXAudiobookPlaybackRateViewController::setPlaybackRateController(DXAudiobookPlaybackRateController* controller) {
    _playbackRateController = Weak<DXAudiobookPlaybackRateController>(controller);
    // Before loading, the controller is only remembered and impl_viewDidLoad connects it.
    if (isViewLoaded()) connectTable();
}

void DXAudiobookPlaybackRateViewController::connectTable() {
    UXTableView* table = tableView();
    if (!table) return;
    DXAudiobookPlaybackRateController* controller = playbackRateController();
    // Without a controller the list is empty rather than its rows outliving it.
    OBObject* source = controller ? static_cast<OBObject*>(controller) : static_cast<OBObject*>(this);
    // Both roles go to the same object before the reload, so the new rows and the taps on them are
    // answered by one source.
    table->setDelegate(source);
    table->setDataSource(source);
    table->reloadData();
}

void DXAudiobookPlaybackRateViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<DXAudiobookTableViewController>(), OB_SEL("viewDidLoad"));
    connectTable();
}

void DXAudiobookPlaybackRateViewController::impl_setTheme(VXTheme* theme) {
    // The colour goes to the controller before the base class takes the theme, so cells built
    // during that call already read it. A null theme leaves the earlier colour.
    if (DXAudiobookPlaybackRateController* controller = playbackRateController())
        if (theme) controller->setTextColor(theme->contentTextColor());
    DXAudiobookTableViewController::impl_setTheme(theme);
}

void DXAudiobookPlaybackRateViewController::cancel(OBObject*) { dismissFromPresenter(); }

void DXAudiobookPlaybackRateViewController::obRegister(OBRegistry& r) {
    using C = DXAudiobookPlaybackRateViewController;
    r.def<C, DXAudiobookTableViewController>("DXAudiobookPlaybackRateViewController")
        .property("playbackRateController", &C::playbackRateController, &C::setPlaybackRateController)
        .exposed("cancel:", &C::cancel)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("setTheme:", &C::impl_setTheme);
}
