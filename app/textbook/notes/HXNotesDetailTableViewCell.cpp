#include "HXNotesDetailTableViewCell.h"

#include "HXNotesDetailTableViewCellController.h"
#include "HXNotesDetailTableViewCellHighlightView.h"
#include "HXNotesDetailTableViewController.h"

#include "app/textbook/widgets/reps/RVWButton.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTableView.h"

OB_REGISTERS(HXNotesDetailTableViewCell);

Ref<HXNotesDetailTableViewCell> HXNotesDetailTableViewCell::makeWithStyle_reuseIdentifier_tableView_sizingDelegate(
    UXTableViewCellStyle style, std::string reuseIdentifier, UXTableView* tableView, OBObject* sizingDelegate) {
    Ref<HXNotesDetailTableViewCell> cell = adopt(new HXNotesDetailTableViewCell());
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    cell->_tableView = Weak<UXTableView>(tableView);
    cell->_sizingDelegate = Weak<OBObject>(sizingDelegate);
    cell->_contentSubview = UXView::make(cell->contentView()->bounds());
    cell->_contentSubview->setTag(kContentSubviewTag);
    cell->_contentSubview->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    cell->contentView()->addSubview(cell->_contentSubview.get());
    return cell;
}

void HXNotesDetailTableViewCell::setMyTableViewController(HXNotesDetailTableViewController* controller) {
    _myTableViewController = Weak<HXNotesDetailTableViewController>(controller);
}

void HXNotesDetailTableViewCell::setIndexPath(OBIndexPath* indexPath) { _indexPath = Ref<OBIndexPath>(indexPath); }

void HXNotesDetailTableViewCell::
    populateWithCellController_annotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
        HXNotesDetailTableViewCellController* controller, HXCachedAnnotation* annotation, GFFloat cellWidth, UXLayer* highlight,
        GFRect highlightTextFrame, UXLayer* editingHighlight, std::optional<std::string> pageNumber, GFFloat topAdjustment,
        bool showDivider) {
    _tableViewCellController = Ref<HXNotesDetailTableViewCellController>(controller);
    if (!controller) return;
    UXView* row = controller->view();
    if (!row) return;
    GFRect sub = _contentSubview->frame();
    sub.size.width = cellWidth;
    _contentSubview->setFrame(sub);
    row->setFrame(_contentSubview->bounds());
    _contentSubview->addSubview(row);
    controller
        ->populateWithAnnotation_cellWidth_highlightLayer_highlightTextFrame_editingHighlightLayer_pageNumberString_topAdjustment_showDivider(
            annotation, cellWidth, highlight, highlightTextFrame, editingHighlight, std::move(pageNumber), topAdjustment, showDivider);
    _cellHeight = row->frame().size.height;
    sub.size.height = _cellHeight;
    _contentSubview->setFrame(sub);
    GFRect f = frame();
    f.size = {cellWidth, _cellHeight};
    setFrame(f);
    if (RVWButton* button = controller->returnToBook()) {
        // Once more than the row controller gives it: the row's button is a finger's width at least.
        const GFSize s = button->frame().size;
        const GFFloat vertical = s.height < kMinimumButtonSide ? (s.height - kMinimumButtonSide) / 2 : 0;
        const GFFloat left = s.width < kMinimumButtonSide ? s.width - kMinimumButtonSide : 0;
        button->setHitRegionEdgeInsets({vertical, left, vertical, 0});
        button->addTarget_action_forControlEvents(this, OB_SEL("returnToBook:"), UXControlEventTouchUpInside);
    }
    if (HXNotesDetailTableViewCellHighlightView* h = controller->highlightView()) h->setShowsEditingLayer(isEditing());
}

void HXNotesDetailTableViewCell::returnToBook(OBObject*) {
    HXCachedAnnotation* note = _tableViewCellController ? _tableViewCellController->annotation() : nullptr;
    Ref<HXNotesDetailTableViewController> table = _myTableViewController.lock();
    if (!note || note->annotationIsOrphan() || !table) return;
    if (HXNotesDetailTableViewControllerDelegate* d = table->delegate()) d->tableViewController_navigateToNote(table.get(), note);
}

void HXNotesDetailTableViewCell::impl_setEditing(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setEditing:animated:"), on, animated);
    if (_tableViewCellController)
        if (HXNotesDetailTableViewCellHighlightView* h = _tableViewCellController->highlightView()) h->setShowsEditingLayer(on);
}

void HXNotesDetailTableViewCell::obRegister(OBRegistry& r) {
    using C = HXNotesDetailTableViewCell;
    r.def<C, UXTableViewCell>("HXNotesDetailTableViewCell")
        .factory({})
        .ivar("_tableViewCellController", &C::_tableViewCellController)
        .ivar("_indexPath", &C::_indexPath)
        .exposed("tableViewCellController", &C::tableViewCellController)
        .exposed("setIndexPath:", &C::setIndexPath)
        .exposed("returnToBook:", &C::returnToBook)
        .dispatched("setEditing:animated:", &C::impl_setEditing);
}
