/*
 * Builds a table row from three labels, a disclosure button and a spinner, and colours its
 * background as its delegate answers. Creation and reuse leave button and spinner hidden; the
 * owner then fills and lays out the row. A highlight change repaints the background first and
 * tells the delegate afterwards, which may recolour other rows. Starting and stopping progress are
 * two animations of zero length that swap button and spinner by alpha, the start delayed so that a
 * quick move shows no spinner.
 */
#include "app/textbook/navigation/HXFlowTOCTableViewCell.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXActivityIndicatorView.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(HXFlowTOCTableViewCell);

Ref<HXFlowTOCTableViewCell> HXFlowTOCTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle style,
                                                                                 std::string reuseIdentifier) {
    Ref<HXFlowTOCTableViewCell> cell = adopt(new HXFlowTOCTableViewCell());
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    return cell;
}

void HXFlowTOCTableViewCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    // The superclass comes first because the subviews go into its content view. The set-up is then
    // sent by selector, so an override of it is the one that runs.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    obSend<void>(this, obSel("p_setupContentView"));
}

void HXFlowTOCTableViewCell::p_setupContentView() {
    UXView* content = contentView();
    _ordinalLabel = UXLabel::make();
    _rowLabel = UXLabel::make();
    _pageNumberLabel = UXLabel::make();
    for (UXLabel* label : {_ordinalLabel.get(), _rowLabel.get(), _pageNumberLabel.get()}) content->addSubview(label);
    _openCloseButton = UXButton::buttonWithType(UXButtonTypeCustom);
    _openCloseButton->setHidden(true);
    content->addSubview(_openCloseButton.get());
    _activityIndicatorView = UXActivityIndicatorView::makeWithActivityIndicatorStyle(UXActivityIndicatorViewStyleGray);
    _activityIndicatorView->setHidden(true);
    content->addSubview(_activityIndicatorView.get());
}

void HXFlowTOCTableViewCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("prepareForReuse"));
    // Without a delegate, a highlight change on a row waiting for reuse colours nothing and tells
    // nobody. The owner has to set itself again before it asks for the background.
    _delegate.set(nullptr);
    _openCloseButton->setHidden(true);
    _activityIndicatorView->setHidden(true);
}

void HXFlowTOCTableViewCell::impl_setHighlighted(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setHighlighted:animated:"), on, animated);
    updateBackgroundImage();
    if (auto d = _delegate.lock()) d->tableViewCellHighlightDidChange(this);
}

void HXFlowTOCTableViewCell::updateBackgroundImage() {
    if (!_backgroundPlate) {
        _backgroundPlate = UXView::make(frame());
        setBackgroundView(_backgroundPlate);
    }
    // With no delegate the plate exists but keeps the colour it had.
    auto d = _delegate.lock();
    if (!d) return;
    d->tableViewCell_hideSeparators(this, false);
    _backgroundPlate->setBackgroundColor(d->tableViewCellBackgroundColor(this));
}

void HXFlowTOCTableViewCell::startProgressIndicator() {
    // The spinner is unhidden and running at once but at alpha 0, so the button stays visible
    // through the delay. After 0.25 seconds the two alphas swap in a single step, as the animation
    // has no length.
    _openCloseButton->setAlpha(1);
    _activityIndicatorView->setAlpha(0);
    _activityIndicatorView->setHidden(false);
    _activityIndicatorView->startAnimating();
    // Held weakly, so a pending animation does not keep a discarded row alive.
    Weak<HXFlowTOCTableViewCell> weakSelf(this);
    UXView::animateWithDuration_delay_options_animations_completion(
        0, kProgressIndicatorDelay, 0,
        [weakSelf] {
            if (Ref<HXFlowTOCTableViewCell> self = weakSelf.lock()) {
                self->_activityIndicatorView->setAlpha(1);
                self->_openCloseButton->setAlpha(0);
            }
        },
        [weakSelf](bool finished) {
            Ref<HXFlowTOCTableViewCell> self = weakSelf.lock();
            // An interrupted start hides the spinner again; a finished one leaves it running until
            // `stopProgressIndicator`.
            if (self && !finished) self->_activityIndicatorView->setHidden(true);
        });
}

void HXFlowTOCTableViewCell::stopProgressIndicator() {
    Weak<HXFlowTOCTableViewCell> weakSelf(this);
    // Beginning from the current state lets this swap take over from what is on screen, even while
    // a delayed start is pending.
    UXView::animateWithDuration_delay_options_animations_completion(
        0, 0, UXViewAnimationOptionBeginFromCurrentState,
        [weakSelf] {
            if (Ref<HXFlowTOCTableViewCell> self = weakSelf.lock()) {
                self->_activityIndicatorView->setAlpha(0);
                self->_openCloseButton->setAlpha(1);
            }
        },
        [weakSelf](bool finished) {
            Ref<HXFlowTOCTableViewCell> self = weakSelf.lock();
            // An interrupted stop leaves the spinner unhidden and running; only a finished one
            // puts it away.
            if (!self || !finished) return;
            self->_activityIndicatorView->stopAnimating();
            self->_activityIndicatorView->setHidden(true);
        });
}

void HXFlowTOCTableViewCell::obRegister(OBRegistry& r) {
    using C = HXFlowTOCTableViewCell;
    // These selectors must match the names under which the owner registers its methods, since the
    // protocol is known to the runtime by string.
    r.protocol("HXFlowTOCTableViewCellDelegate")
        .required<void(C*)>("tableViewCellHighlightDidChange:")
        .required<bool(C*)>("tableViewCellShouldStayHighlighted:")
        .required<void(C*, bool)>("tableViewCell:hideSeparators:")
        .required<Ref<UXColor>(C*)>("tableViewCellBackgroundColor:");
    r.def<C, UXTableViewCell>("HXFlowTOCTableViewCell")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("mIndexPath", &C::_indexPath)
        .ivar("mOrdinalLabel", &C::_ordinalLabel)
        .ivar("mRowLabel", &C::_rowLabel)
        .ivar("mPageNumberLabel", &C::_pageNumberLabel)
        .ivar("mOpenCloseButton", &C::_openCloseButton)
        .ivar("mActivityIndicatorView", &C::_activityIndicatorView)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("indexPath", &C::indexPath, &C::setIndexPath)
        .exposed("ordinalLabel", &C::ordinalLabel)
        .exposed("rowLabel", &C::rowLabel)
        .exposed("pageNumberLabel", &C::pageNumberLabel)
        .exposed("openCloseButton", &C::openCloseButton)
        .exposed("activityIndicatorView", &C::activityIndicatorView)
        .exposed("startProgressIndicator", &C::startProgressIndicator)
        .exposed("stopProgressIndicator", &C::stopProgressIndicator)
        .exposed("updateBackgroundImage", &C::updateBackgroundImage)
        .dispatched("p_setupContentView", &C::p_setupContentView)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("setHighlighted:animated:", &C::impl_setHighlighted);
}
