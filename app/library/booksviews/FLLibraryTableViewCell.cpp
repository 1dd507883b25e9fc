/*
 * Shows one book or series in the library table: cover, sash, three lines of text and, while
 * editing, a field over the title. Cover and series sources are observed, but their news only
 * marks a part as outdated; the next layout pass fetches the images, so many notices cost one
 * fetch. The row has a compact and a regular form, chosen from the size classes whenever it wakes,
 * enters a window or sees them change. Rows are reused, so prepareForReuse must undo whatever
 * belongs to one book, and the handlers compare identifiers to ignore news meant for an earlier
 * one.
 */
#include "app/library/booksviews/FLLibraryTableViewCell.h"

#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "app/library/booksviews/FLImageViewContainer.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/FLSeriesCoverSource.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLLibraryTableViewCell);

namespace {

// The labels' text styles, as the interface file sets them.
constexpr std::string_view kTitleStyle = UXFontTextStyleHeadline, kAuthorStyle = UXFontTextStyleSubheadline,
                           kGenreStyle = UXFontTextStyleFootnote;

bool hasCompactClass(UXTraitCollection* traits) {
    // One compact direction is enough, so a wide but low window gets the compact form too. Missing
    // traits count as regular.
    return traits && (traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact ||
                      traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact);
}

// Sources are kept as plain objects and cast at each use; null or an object of another kind gives
// null, which the callers treat as no source.
FLBookCoverSource* coverSourceOf(OBObject* o) { return dynamic_cast<FLBookCoverSource*>(o); }
FLSeriesCoverSource* seriesSourceOf(OBObject* o) { return dynamic_cast<FLSeriesCoverSource*>(o); }

UXNibContents buildCell(OBObject*, const OBDictionary&) {
    Ref<FLLibraryTableViewCell> cell = FLLibraryTableViewCell::makeFromInterface();
    return {{cell}, {}};
}

}  // namespace

Ref<FLLibraryTableViewCell> FLLibraryTableViewCell::makeFromInterface() {
    Ref<FLLibraryTableViewCell> cell = adopt(new FLLibraryTableViewCell());
    cell->initWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kReuseIdentifier);
    cell->buildInterface();
    return cell;
}

FLLibraryTableViewCell::~FLLibraryTableViewCell() {
    // An observer is removed at its own source, since the source may outlive this row.
    if (auto* source = coverSourceOf(_coverSource.get()); source && _coverObserver) source->removeCoverImageObserver(_coverObserver.get());
    if (auto* series = seriesSourceOf(_seriesImageSource.get()); series && _seriesImageObserver)
        series->removeSeriesImageObserver(_seriesImageObserver.get());
    // The row registers for notifications only when it makes the title field, and dropEditField
    // undoes both together, so a field still present means a registration still to remove.
    if (_editTitleTextField) OBNotificationCenter::defaultCenter()->removeObserver(this);
}

void FLLibraryTableViewCell::buildInterface() {
    _coverImageViewContainer = FLImageViewContainer::make();
    _coverImageView = UXImageView::make();
    _bannerView = UXImageView::make();
    _bannerView->setHidden(true);
    _coverImageViewContainer->addSubview(_coverImageView.get());
    // Added after the cover so that the sash lies over it.
    _coverImageViewContainer->addSubview(_bannerView.get());
    _bookName = UXLabel::make();
    _bookName->setFont(UXFont::preferredFontForTextStyle(kTitleStyle));
    _authorName = UXLabel::make();
    _authorName->setFont(UXFont::preferredFontForTextStyle(kAuthorStyle));
    _genreLabel = UXLabel::make();
    _genreLabel->setFont(UXFont::preferredFontForTextStyle(kGenreStyle));
    for (UXView* v : std::initializer_list<UXView*>{_coverImageViewContainer.get(), _bookName.get(), _authorName.get(), _genreLabel.get()})
        contentView()->addSubview(v);
    // The regular form is the interface file's own; awakeFromNib picks the form of the window.
    _coverImageWidth = kRegular.coverWidth;
    _coverImageHeight = kRegular.coverHeight;
    _coverImageLeading = kRegular.coverLeading;
    _bookNameLabelLeading = kRegular.titleLeading;
    _bookNameLabelNormal = true;
}

GFFloat FLLibraryTableViewCell::defaultCellHeightForTraitCollection(UXTraitCollection* traits) {
    // Uses the same test as the row's form, so that the height given to the table fits the layout.
    return hasCompactClass(traits) ? 60 : 92;
}

GFEdgeInsets FLLibraryTableViewCell::separatorInsetForTraitCollection(UXTraitCollection* traits) {
    // Only the horizontal class counts here, unlike the row's height and form, which follow either
    // direction. The line begins 12 points past the cover's right edge.
    const bool compact = traits && traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    const GFFloat x = compact ? kCompact.coverLeading + kCompact.coverWidth + 12 : kRegular.coverLeading + kRegular.coverWidth + 12;
    return isRTL() ? GFEdgeInsets{0, 0, 0, x} : GFEdgeInsets{0, x, 0, 0};
}

// The toolkit lays out left to right only.
bool FLLibraryTableViewCell::isRTL() { return false; }

Ref<UXColor> FLLibraryTableViewCell::titleEditingColor() { return UXColor::colorWithRed_green_blue_alpha(56.0 / 255, 84.0 / 255, 131.0 / 255, 1); }

const char* FLLibraryTableViewCell::imageNameForBanner(int32_t banner) {
    // Several banner values share one picture. Anything outside 1 to 9, including the 0 that a
    // reused row starts with, has none, and the sash is then hidden.
    switch (banner) {
        case 1: return "fl_sash_newbook_listview";
        case 2: case 8: case 9: return "fl_sash_sample_listview";
        case 3: return "fl_sash_proof_listview";
        case 4: return "fl_sash_series_listview";
        case 5: return "fl_sash_next_listview";
        case 6: case 7: return "fl_sash_preorder_listview";
        default: return nullptr;
    }
}

void FLLibraryTableViewCell::impl_awakeFromNib() {
    // The row is not in a window yet, so the key window's traits stand in for its own; without a
    // key window the regular form stays. impl_didMoveToWindow settles the form later from the
    // row's own traits.
    UXWindow* key = UXWindow::keyWindow();
    configureForCompact(hasCompactClass(key ? key->traitCollection().get() : nullptr));
    _coverImageView->layer()->setShadowColor(GFColor::makeGray(0, 1));
    _coverImageView->layer()->setShadowRadius(3.5);
    _coverImageView->layer()->setShadowOpacity(0.15f);
    _coverImageView->layer()->setShadowOffset({0, 2});
    // Clipping is turned off on the cover and its container because the shadow is drawn outside
    // the cover's bounds and would be cut away.
    _coverImageView->setClipsToBounds(false);
    _coverImageViewContainer->setClipsToBounds(false);
    Ref<UXView> selected = UXView::make();
    selected->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.16));
    setSelectedBackgroundView(selected);
}

void FLLibraryTableViewCell::configureForCompact(bool compact) {
    const Form& form = compact ? kCompact : kRegular;
    // The width doubles as the marker of the current form, so kCompact and kRegular must keep
    // different cover widths; with equal ones a switch would be taken for no change.
    if (_coverImageWidth == form.coverWidth) return;
    _coverImageWidth = form.coverWidth;
    _coverImageHeight = form.coverHeight;
    _coverImageLeading = form.coverLeading;
    _bookNameLabelLeading = form.titleLeading;
    _bookNameLabelNormal = !compact;
    // The compact form has no genre line. The label leaves the view tree, but the member keeps it
    // alive to be added again.
    if (compact) _genreLabel->removeFromSuperview();
    else contentView()->addSubview(_genreLabel.get());
    setNeedsLayout();
}

void FLLibraryTableViewCell::impl_didMoveToWindow() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("didMoveToWindow"));
    // This is also called when the row leaves its window; the form then stays as it is.
    if (window()) configureForCompact(hasCompactClass(traitCollection().get()));
}

void FLLibraryTableViewCell::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("traitCollectionDidChange:"), previous);
    configureForCompact(hasCompactClass(traitCollection().get()));
}

void FLLibraryTableViewCell::updateFonts(uint64_t seed) {
    // The seed stands for one state of the text sizes, so callers can pass it for every row they
    // show and the fonts are looked up again only when it differs from the last.
    if (seed == _fontSeed) return;
    _fontSeed = seed;
    _bookName->setFont(UXFont::preferredFontForTextStyle(kTitleStyle));
    _authorName->setFont(UXFont::preferredFontForTextStyle(kAuthorStyle));
    _genreLabel->setFont(UXFont::preferredFontForTextStyle(kGenreStyle));
}

void FLLibraryTableViewCell::updateBookColor_authorColor_genreColor_highlightedColor(Ref<UXColor> book, Ref<UXColor> author,
                                                                                     Ref<UXColor> genre, Ref<UXColor> highlighted) {
    _bookName->setTextColor(std::move(book));
    // Only the title gets a highlighted colour; the other two labels keep one colour throughout.
    _bookName->setHighlightedTextColor(std::move(highlighted));
    _authorName->setTextColor(std::move(author));
    _genreLabel->setTextColor(std::move(genre));
}

void FLLibraryTableViewCell::impl_setSelected(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setSelected:animated:"), on, animated);
    // This comes after the inherited call, which may highlight the row's labels, so that the title
    // ends up unhighlighted.
    _bookName->setHighlighted(false);
}

void FLLibraryTableViewCell::impl_setHighlighted(bool on, bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setHighlighted:animated:"), on, animated);
    // Same order as in impl_setSelected, and for the same reason.
    _bookName->setHighlighted(false);
}

// --- Cover ---------------------------------------------------------------------------------------------

void FLLibraryTableViewCell::setCoverSource(Ref<OBObject> source) {
    if (source == _coverSource) return;
    // The old observer has to go while _coverSource still names the source it was added to.
    if (auto* old = coverSourceOf(_coverSource.get()); old && _coverObserver) old->removeCoverImageObserver(_coverObserver.get());
    _coverObserver = nullptr;
    _coverSource = std::move(source);
    auto* fresh = coverSourceOf(_coverSource.get());
    // Clearing the source does not clear the picture; prepareForReuse empties the image view
    // itself.
    if (!fresh) return;
    Weak<FLLibraryTableViewCell> weak(this);
    Weak<OBObject> weakSource(_coverSource.get());
    // The handler is asked to run at once as well as on changes, and this is what brings in the
    // first cover. It holds row and source weakly, and it drops the news unless the row's
    // identifier equals the source's, so the identifier has to be in place by the time it runs.
    _coverObserver = fresh->addCoverImageObserverWithHandler_queue_notifyImmediately(
        [weak, weakSource] {
            Ref<FLLibraryTableViewCell> self = weak.lock();
            Ref<OBObject> held = weakSource.lock();
            auto* s = coverSourceOf(held.get());
            if (self && s && self->_identifier == s->identifier()) self->_layoutInvalidateCoverImage();
        },
        obDispatchGetMainQueue(), true);
}

void FLLibraryTableViewCell::setSeriesImageSource(Ref<OBObject> source) {
    if (source == _seriesImageSource) return;
    if (auto* old = seriesSourceOf(_seriesImageSource.get()); old && _seriesImageObserver)
        old->removeSeriesImageObserver(_seriesImageObserver.get());
    // The observer is cleared along with its registration, so a later change of source or the
    // destructor cannot remove it twice.
    _seriesImageObserver = nullptr;
    _seriesImageSource = std::move(source);
    if (auto* fresh = seriesSourceOf(_seriesImageSource.get())) {
        Weak<FLLibraryTableViewCell> weak(this);
        // Unlike the cover's handler, this one keeps its source alive for as long as the handler
        // itself lives, which makes the removal above matter for releasing the source too.
        Ref<OBObject> held = _seriesImageSource;
        _seriesImageObserver = fresh->addSeriesImageObserverWithHandler_queue_notifyImmediately(
            [weak, held] {
                Ref<FLLibraryTableViewCell> self = weak.lock();
                auto* s = seriesSourceOf(held.get());
                // News is passed on only when the covers are all blank or all loaded. With two of
                // three loaded the row keeps its present picture, so the stack does not fill up
                // one cover at a time.
                if (self && s && self->_identifier == s->identifier() && s->coverImagesAllBlankOrAllNonBlank())
                    self->_layoutInvalidateSeriesImages();
            },
            obDispatchGetMainQueue(), false);
    }
    // The observer was added without an immediate notice, so the first fetch is requested here. It
    // also runs for a null source, which makes the next layout empty the stack.
    _layoutInvalidateSeriesImages();
}

void FLLibraryTableViewCell::_layoutInvalidateCoverImage() {
    // Further notices before the next layout add nothing: ten in a row ask for one layout.
    // impl_layoutSubviews must clear the flag, or later notices would be lost here.
    if (_layoutInvalidCoverImage) return;
    _layoutInvalidCoverImage = true;
    setNeedsLayout();
}

void FLLibraryTableViewCell::_layoutInvalidateSeriesImages() {
    if (_layoutInvalidSeriesImages) return;
    _layoutInvalidSeriesImages = true;
    setNeedsLayout();
}

bool FLLibraryTableViewCell::tableIsScrolling() const {
    UXTableView* table = tableView();
    // Covers both a finger dragging the list and the list running on afterwards. A row outside a
    // table is not scrolling.
    return table && (table->isDragging() || table->isDecelerating());
}

void FLLibraryTableViewCell::impl_layoutSubviews() {
    if (_layoutInvalidCoverImage) {
        // The flag is cleared before the fetch, so a notice that arrives during it can ask for
        // another pass.
        _layoutInvalidCoverImage = false;
        int32_t state = 0;
        FLBookCoverExtendedState extended;
        Ref<GFImage> image;
        // Without a source the defaults stand: state 0, no image, and the cover is emptied.
        if (auto* source = coverSourceOf(_coverSource.get()))
            image = source->coverImageState_extended_flags(&state, &extended, tableIsScrolling() ? 0 : 1);
        _usingGenericArtwork = state == FLBookCoverStateGenericPending || state == FLBookCoverStateGenericNone;
        setHasGenericAudioIcon(extended.genericHasAudioIcon);
        setBookCoverImage(image ? UXImage::imageWithGFImage(image) : nullptr);
        // Sash and audiobook mark wait in their own fields until this point, so they change in the
        // same pass as the cover they belong to.
        setBanner(_bannerWhenBookImageReady);
        setAudiobook(_audiobookWhenBookImageReady);
    }
    if (_layoutInvalidSeriesImages) {
        _layoutInvalidSeriesImages = false;
        std::vector<Ref<GFImage>> images;
        if (auto* series = seriesSourceOf(_seriesImageSource.get())) images = series->coverImagesFlags(tableIsScrolling() ? 2 : 1);
        setSeriesImages(images);
        // Called directly because setBanner returns early when the value has not changed, and the
        // sash has to be set again after the new stack.
        pUpdateBannerImage();
    }
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    // Runs after the inherited layout, because it reads the content view's bounds and its frames
    // have to be the last ones set.
    layoutTexts();
}

void FLLibraryTableViewCell::layoutTexts() {
    const GFRect content = contentView()->bounds();
    const GFFloat h = content.size.height;
    // The cover is centred in the height of the row.
    _coverImageViewContainer->setFrame({{_coverImageLeading, (h - _coverImageHeight) / 2}, {_coverImageWidth, _coverImageHeight}});
    const GFFloat x = _coverImageLeading + _coverImageWidth + _bookNameLabelLeading;
    // Leaves 8 points free at the right, and never goes below zero in a very narrow row.
    const GFFloat width = std::max<GFFloat>(0, content.size.width - x - 8);
    const GFFloat titleHeight = _bookName->font() ? std::ceil(_bookName->font()->lineHeight()) : 20;
    const GFFloat authorHeight = _authorName->font() ? std::ceil(_authorName->font()->lineHeight()) : 18;
    if (_bookNameLabelNormal) {
        const GFFloat genreHeight = _genreLabel->font() ? std::ceil(_genreLabel->font()->lineHeight()) : 16;
        // The three lines are centred as a block with gaps of 2 points. With a height of 92 and
        // lines of 20, 18 and 16, top is (92 - 54 - 4) / 2 = 17, so the title starts at 17, the
        // author at 39 and the genre at 59, ending at 75 with 17 left below. When the text is
        // taller than the row, top stays at 0.
        const GFFloat top = std::max<GFFloat>(0, (h - titleHeight - authorHeight - genreHeight - 4) / 2);
        _bookName->setFrame({{x, top}, {width, titleHeight}});
        _authorName->setFrame({{x, top + titleHeight + 2}, {width, authorHeight}});
        _genreLabel->setFrame({{x, top + titleHeight + authorHeight + 4}, {width, genreHeight}});
    } else {
        // Two lines and one gap: with a height of 60 and lines of 20 and 18, top is (60 - 38 - 2)
        // / 2 = 10, and the author starts at 32.
        const GFFloat top = std::max<GFFloat>(0, (h - titleHeight - authorHeight - 2) / 2);
        _bookName->setFrame({{x, top}, {width, titleHeight}});
        _authorName->setFrame({{x, top + titleHeight + 2}, {width, authorHeight}});
    }
    // The field lies exactly over the title, so it follows every change of the title's frame.
    if (_editTitleTextField) _editTitleTextField->setFrame(_bookName->frame());
}

void FLLibraryTableViewCell::setBookCoverImage(Ref<UXImage> image) {
    _coverImageView->setImage(std::move(image));
    // The container is laid out again because the picture has changed under it.
    _coverImageViewContainer->setNeedsLayout();
}

void FLLibraryTableViewCell::setBookCoverImageHidden(bool hidden) {
    _coverImageView->setHidden(hidden);
    // When the cover is shown again, a sash view without a picture stays hidden.
    _bannerView->setHidden(hidden || !_bannerView->image());
    if (UXImageView* badge = _coverImageViewContainer->audiobookOverlayView()) badge->setHidden(hidden);
}

std::vector<Ref<UXView>> FLLibraryTableViewCell::viewsForCoverArt() const {
    std::vector<Ref<UXView>> views;
    // The sash comes before the cover in the list; callers that rely on positions depend on this
    // order.
    if (_bannerView) views.push_back(_bannerView);
    if (_coverImageView) views.push_back(_coverImageView);
    return views;
}

void FLLibraryTableViewCell::setBanner(int32_t banner) {
    if (banner == _banner) return;
    _banner = banner;
    pUpdateBannerImage();
}

Ref<UXImage> FLLibraryTableViewCell::_imageForBanner() {
    const char* name = imageNameForBanner(_banner);
    return name ? flBooksViewsImage(name, traitCollection().get()) : nullptr;
}

// Sent through the runtime, not called directly, so that a subclass or category that replaces the
// method is reached from this class's own code as well.
void FLLibraryTableViewCell::pUpdateBannerImage() { obSend<void>(this, OB_SEL("pUpdateBannerImage")); }

void FLLibraryTableViewCell::impl_pUpdateBannerImage() {
    if (Ref<UXImage> image = _imageForBanner()) {
        _bannerView->setImage(image);
        // Only the size comes from the picture; the origin is kept, and the container is asked to
        // lay out again.
        _bannerView->setFrame({_bannerView->frame().origin, image->size()});
        _coverImageViewContainer->setNeedsLayout();
        _bannerView->setHidden(false);
    } else {
        _bannerView->setHidden(true);
    }
}

void FLLibraryTableViewCell::setAudiobook(bool on) { _coverImageViewContainer->setAudiobook(on); }

void FLLibraryTableViewCell::setHasGenericAudioIcon(bool on) { _coverImageViewContainer->setHasGenericAudioIcon(on); }

void FLLibraryTableViewCell::setSeriesImages(const std::vector<Ref<GFImage>>& images) {
    // Dispatched like pUpdateBannerImage, so a row that shows a stack can supply its own version.
    obSend<void>(this, OB_SEL("setSeriesImages:"), images);
}

void FLLibraryTableViewCell::makeFolderImage() { obSend<void>(this, OB_SEL("makeFolderImage")); }

// --- Editing -------------------------------------------------------------------------------------------

UXTextField* FLLibraryTableViewCell::editTitleTextField() {
    // The field is made on first demand. A row whose title cannot be edited gets null, unless a
    // field already exists.
    if (_editTitleTextField || !_canEditTitle) return _editTitleTextField.get();
    const bool animations = UXView::areAnimationsEnabled();
    // The field should appear in place, without sliding or fading in. The earlier setting is put
    // back at the end, not simply turned on, so a caller that had animations off keeps them off.
    UXView::setAnimationsEnabled(false);
    _editTitleTextField = UXTextField::make();
    _editTitleTextField->setTextColor(titleEditingColor());
    _editTitleTextField->setText(_bookName->text());
    _editTitleTextField->setFont(_bookName->font());
    _editTitleTextField->setFrame(_bookName->frame());
    // The title's own colour wins over the editing colour set above, which remains only for a
    // title without one.
    if (_bookName->textColor()) _editTitleTextField->setTextColor(_bookName->textColor());
    _editTitleTextField->setReturnKeyType(UXReturnKeyDone);
    _editTitleTextField->setDelegate(this);
    // Limited to this one field, so typing in other rows does not arrive here.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, OB_SEL("titleTextDidChange:"),
                                                                          UXTextFieldTextDidChangeNotification,
                                                                          _editTitleTextField.get());
    contentView()->addSubview(_editTitleTextField.get());
    _editTitleTextField->setTextAlignment(isRTL() ? UXTextAlignmentRight : UXTextAlignmentLeft);
    // Starts with the title as it stands, so that ending the edit without typing reports the
    // unchanged title and not an empty one.
    _latestEditedTitle = _editTitleTextField->text();
    UXView::setAnimationsEnabled(animations);
    return _editTitleTextField.get();
}

void FLLibraryTableViewCell::titleTextDidChange(OBNotification* note) {
    // The second test rules out a notice without an object matching a field that does not exist.
    if (note && note->object() == _editTitleTextField.get() && _editTitleTextField) _latestEditedTitle = _editTitleTextField->text();
}

void FLLibraryTableViewCell::textFieldDidBeginEditing(UXTextField*) {
    static const OBSel sel = obSel("libraryTableViewCell:didBeginEditingTitle:");
    // The delegate's methods are optional. The selector is checked first, then the delegate is
    // held strongly for the length of the call.
    if (!_delegate.respondsToSelector(sel)) return;
    if (auto held = _delegate.lock()) held->libraryTableViewCell_didBeginEditingTitle(this, _latestEditedTitle.value_or(""));
}

void FLLibraryTableViewCell::textFieldDidEndEditing(UXTextField*) {
    static const OBSel sel = obSel("libraryTableViewCell:didEndEditingTitle:");
    if (!_delegate.respondsToSelector(sel)) return;
    // The delegate receives the text kept by titleTextDidChange, or an empty string if none was
    // ever kept.
    if (auto held = _delegate.lock()) held->libraryTableViewCell_didEndEditingTitle(this, _latestEditedTitle.value_or(""));
}

bool FLLibraryTableViewCell::textFieldShouldReturn(UXTextField* field) {
    // Giving up the focus ends the edit, and the new title then goes to the delegate through
    // textFieldDidEndEditing.
    if (field) field->resignFirstResponder();
    return true;
}

void FLLibraryTableViewCell::impl_setEditing(bool on, bool animated) {
    // The accessory takes no touches while the row is being edited, and takes them again
    // afterwards.
    if (UXView* accessory = accessoryView()) accessory->setUserInteractionEnabled(!on);
    if (!on) _swipeToDelete = false;
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("setEditing:animated:"), on, animated);
}

void FLLibraryTableViewCell::impl_willTransitionToState(uint64_t state) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("willTransitionToState:"), state);
    // During the transition the title is shown as a label even if a field exists;
    // configureForEditing swaps in the field once the transition is over. The author is hidden
    // early only when the edit control is coming and the title can be edited.
    if (_editTitleTextField) _editTitleTextField->setHidden(true);
    _authorName->setHidden((state & UXTableViewCellStateShowingEditControlMask) && _canEditTitle);
    _bookName->setHidden(false);
}

void FLLibraryTableViewCell::impl_didTransitionToState(uint64_t state) {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("didTransitionToState:"), state);
    // The other state bits are ignored, so a row showing only its delete confirmation is not
    // treated as being edited.
    configureForEditing(state & UXTableViewCellStateShowingEditControlMask);
}

void FLLibraryTableViewCell::configureForEditing(bool editing) {
    // Only entering the edit may create the field; leaving it hides an existing one and never
    // makes one just to hide it.
    if (UXTextField* field = editing ? editTitleTextField() : _editTitleTextField.get()) field->setHidden(!editing);
    // Where the title cannot be edited, the labels stay visible during editing, since no field
    // takes their place.
    const bool hideLabels = editing && _canEditTitle;
    _bookName->setHidden(hideLabels);
    _authorName->setHidden(hideLabels);
}

void FLLibraryTableViewCell::dropEditField() {
    if (!_editTitleTextField) return;
    // The registration names the field, so it is removed while the field still exists.
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, UXTextFieldTextDidChangeNotification, _editTitleTextField.get());
    // The delegate is cleared before the field leaves the view tree, so that an edit ended by the
    // removal does not report a title from a row on its way to another book.
    _editTitleTextField->setDelegate(nullptr);
    _editTitleTextField->removeFromSuperview();
    _editTitleTextField = nullptr;
}

void FLLibraryTableViewCell::impl_prepareForReuse() {
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("prepareForReuse"));
    // The sources go first, which ends their observers before the rest of the row is emptied.
    setCoverSource(nullptr);
    setSeriesImageSource(nullptr);
    // Clearing the source only marks the stack for the next layout, so the old covers are removed
    // here at once.
    setSeriesImages({});
    _usingGenericArtwork = false;
    _coverImageView->setImage(nullptr);
    _coverImageView->layer()->setShadowPath(nullptr);
    _bannerView->setImage(nullptr);
    // setBookCoverImage does not unhide the cover, so whoever fills the row again has to call
    // setBookCoverImageHidden with false.
    setBookCoverImageHidden(true);
    _identifier.clear();
    // Written directly, since the sash view has already been emptied and hidden above.
    _banner = 0;
    dropEditField();
    _delegate.set(nullptr);
    _canEditTitle = false;
    _latestEditedTitle.reset();
    // Comes last, when the delegate and the title field are gone, so leaving the editing state
    // reports nothing for the former book.
    setEditing(false);
}

void FLLibraryTableViewCell::obRegister(OBRegistry& r) {
    using C = FLLibraryTableViewCell;
    // Loading the interface by this name runs buildCell, so the table gets a row built in code
    // under the same identifier it uses for reuse.
    UXNib::registerBuilder_forNibName(kReuseIdentifier, buildCell);
    // Methods listed as dispatched are the ones a subclass or category can replace, and their C++
    // bodies carry the impl_ prefix; exposed ones are merely callable by name. A method sent with
    // obSend must stay in this table under exactly the selector used there.
    r.def<C, UXTableViewCell>("FLLibraryTableViewCell")
        .adopts("UXTextFieldDelegate")
        .ivar("layoutInvalidCoverImage", &C::_layoutInvalidCoverImage)
        .ivar("layoutInvalidSeriesImages", &C::_layoutInvalidSeriesImages)
        .ivar("usingGenericArtwork", &C::_usingGenericArtwork)
        .ivar("swipeToDelete", &C::_swipeToDelete)
        .ivar("canEditTitle", &C::_canEditTitle)
        .ivar("audiobookWhenBookImageReady", &C::_audiobookWhenBookImageReady)
        .ivar("banner", &C::_banner)
        .ivar("bannerWhenBookImageReady", &C::_bannerWhenBookImageReady)
        .ivar("bannerView", &C::_bannerView)
        .ivar("coverImageView", &C::_coverImageView)
        .ivar("coverImageViewContainer", &C::_coverImageViewContainer)
        .ivar("bookName", &C::_bookName)
        .ivar("authorName", &C::_authorName)
        .ivar("genreLabel", &C::_genreLabel)
        .ivar("identifier", &C::_identifier)
        .ivar("fontSeed", &C::_fontSeed)
        .dispatched("awakeFromNib", &C::impl_awakeFromNib)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("prepareForReuse", &C::impl_prepareForReuse)
        .dispatched("didMoveToWindow", &C::impl_didMoveToWindow)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("setSelected:animated:", &C::impl_setSelected)
        .dispatched("setHighlighted:animated:", &C::impl_setHighlighted)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("willTransitionToState:", &C::impl_willTransitionToState)
        .dispatched("didTransitionToState:", &C::impl_didTransitionToState)
        .dispatched("pUpdateBannerImage", &C::impl_pUpdateBannerImage)
        .dispatched("setSeriesImages:", &C::impl_setSeriesImages)
        .dispatched("makeFolderImage", &C::impl_makeFolderImage)
        .exposed("titleTextDidChange:", &C::titleTextDidChange)
        .exposed("textFieldDidBeginEditing:", &C::textFieldDidBeginEditing)
        .exposed("textFieldDidEndEditing:", &C::textFieldDidEndEditing)
        .exposed("textFieldShouldReturn:", &C::textFieldShouldReturn)
        .exposed("setBanner:", &C::setBanner)
        .exposed("setBookCoverImageHidden:", &C::setBookCoverImageHidden)
        .exposed("configureForEditing:", &C::configureForEditing)
        .exposed("updateFonts:", &C::updateFonts)
        // What the screen reader's category reads of the row by name.
        .ivar("_genreLabel", &C::_genreLabel)
        .exposed("bookName", &C::bookName)
        .exposed("authorName", &C::authorName)
        .exposed("banner", &C::banner)
        .exposed("delegate", &C::delegateObject)
        // A book's row has no stack of covers; the series row answers its own.
        .function("folderLayer", +[](OBObject*, OBSel) { return static_cast<OBObject*>(nullptr); });
}
