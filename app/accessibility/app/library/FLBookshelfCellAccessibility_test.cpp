// The bookshelf's covers on a real library's grid, laid out headless: what each cover says in
// each state, its play/pause action, its activation and the notice of a finished download.
#include "app/accessibility/app/library/FLLibraryCellAccessibilityTesting.h"

#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/library/booksviews/DXAssetAudiobookStatusTesting.h"
#include "platform/core/OBDate.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

// One day back, in seconds. Used as lastOpenDate it marks a book as already opened, which keeps
// "New" out of its label; the "fresh" case leaves the date out and expects the word.
OBValue past() { return OBValue(OBDate::now().dateByAddingTimeInterval(-86400)); }
// Thirty days ahead, so that a book expected then still counts as a pre-order whenever the test
// runs.
OBValue future() { return OBValue(OBDate::now().dateByAddingTimeInterval(86400 * 30)); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class FLBookshelfCellAccessibility : public FLAXBookshelfFixture {
protected:
    // The title the bookshelf screen gives the cover, when its own category has not.
    static void labelAsTheShelfDoes(FLBookshelfCell* cell, const std::string& title) {
        // A label that is already there is kept. The author is part of the text because the label
        // test looks for "Ann Author" on each cover.
        if (obSend<std::string>(cell, obSel("accessibilityUserDefinedLabel")).empty())
            obSend<void>(cell, obSel("setAccessibilityLabel:"), title + ", Ann Author");
    }
};

}  // namespace

TEST_F(FLBookshelfCellAccessibility, EachStateSpeaksItsTextsAroundTheTitleWithItsHint) {
    // One row per state of a cover. The id serves as the title too, so the spoken parts can place
    // the state's words around it.
    struct Case {
        const char* id;
        OBDictionary fields;
        double progress;  // a download's fraction; below 0 none
        int64_t state;    // of the download
        std::vector<std::string> spoken;  // in this order
        std::vector<std::string> unspoken;
        const char* value;
        const char* hint;
    };
    const Case cases[] = {
        {"plain", {{"lastOpenDate", past()}}, -1, 0, {"plain"}, {"Downloading", "New"}, "", "Double tap to open"},
        {"fresh", {}, -1, 0, {"New", "fresh"}, {}, "", "Double tap to open"},
        // A sample in the cloud speaks the cloud, not the sample banner.
        {"cloudy", {{"sample", true}, {"state", int16_t(3)}, {"lastOpenDate", past()}}, -1, 0, {"In the cloud", "cloudy"},
         {"Sample"}, "", "Double tap to download"},
        {"half", {{"state", int16_t(2)}}, 0.5, 2, {"Downloading", "half"}, {"Paused"}, "50%", "Double tap to pause or resume the download"},
        {"paused", {{"state", int16_t(2)}}, 0.25, 6, {"Paused", "paused"}, {"Downloading"}, "25%",
         "Double tap to pause or resume the download"},
        {"preorder", {{"state", int16_t(3)}, {"expectedDate", future()}}, -1, 0, {"Pre-order", "preorder"}, {}, "",
         "Double tap to see when this book is released"},
        {"item", {{"seriesID", "S"}, {"lastOpenDate", past()}}, -1, 0, {"Series", "item"}, {}, "", "Double tap to open this book of the series"},
    };
    std::vector<Ref<fltest::TRecord>> records;
    for (const Case& c : cases) {
        OBDictionary fields = c.fields;
        fields.set("author", "Ann Author");
        records.push_back(source->record(c.id, c.id, fields));
        // Downloads are set up before the books are shown, so the covers are laid out with their
        // progress already there. A progress below 0 means that the case has no download.
        if (c.progress >= 0) download(c.id, c.progress, c.state);
    }
    setBooks(records);
    show();
    for (const Case& c : cases) {
        FLBookshelfCell* cell = cellOf(c.id);
        ASSERT_TRUE(cell) << c.id;
        labelAsTheShelfDoes(cell, c.id);
        const std::string label = flaxCellLabel(cell);
        // Each search starts where the last match ended, which is what proves the order. In "New,
        // fresh, Ann Author" the word "New" ends at 3, so "fresh" is sought from 3 on. A part that
        // is missing fails its own check and leaves the position alone, so the later parts are
        // still tested.
        size_t at = 0;
        for (const std::string& part : c.spoken) {
            const size_t found = label.find(part, at);
            EXPECT_NE(found, std::string::npos) << c.id << ": " << part << " in order in \"" << label << "\"";
            if (found != std::string::npos) at = found + part.size();
        }
        for (const std::string& part : c.unspoken) EXPECT_FALSE(has(label, part)) << c.id << ": " << label;
        EXPECT_TRUE(has(label, "Ann Author")) << label;
        EXPECT_EQ(flaxCellValue(cell), c.value) << c.id;
        EXPECT_EQ(flaxCellHint(cell), c.hint) << c.id;
        // The trait must appear for exactly the cases with a download, including the paused one,
        // whose percentage is still shown.
        EXPECT_EQ(bool(flaxCellTraits(cell) & UXAccessibilityTraitUpdatesFrequently), c.progress >= 0) << c.id;
        EXPECT_TRUE(flaxCellActions(cell).empty()) << c.id;
    }
}

TEST_F(FLBookshelfCellAccessibility, EditingAndTheSashTextJoinTheLabel) {
    setBooks({source->record("b", "b", {{"lastOpenDate", past()}})});
    show();
    shelf->setEditing(true);
    settle();
    FLBookshelfCell* cell = cellOf("b");
    // Checked first, so that a cover that never entered editing mode fails here and not with a
    // puzzling label below.
    ASSERT_TRUE(cell && cell->isEditing());
    labelAsTheShelfDoes(cell, "b");
    EXPECT_TRUE(has(flaxCellLabel(cell), "Editing")) << flaxCellLabel(cell);
    EXPECT_EQ(flaxCellHint(cell), "Double tap to select or deselect");
    shelf->setEditing(false);
    settle();
    // A cover's code 4 has no sash text (a list row's says the series).
    cell->setBanner(4);
    // Equality, not a search: with editing over and no sash text, nothing may be added before or
    // after the text the bookshelf gave.
    EXPECT_EQ(flaxCellLabel(cell), obSend<std::string>(cell, obSel("accessibilityUserDefinedLabel")));
    // A sash drawn with a text (a series' price) names the image, and the cover says it last.
    Ref<UXImage> image = obSend<Ref<UXImage>>(obClassOf<FLBookshelfCell>(),
                                              obSel("createBannerImageWithType:bannerText:isCloudBook:isRTLBook:traitCollection:"),
                                              int32_t(FLBookshelfBannerSeries), OBValue("Buy"), false, false,
                                              static_cast<UXTraitCollection*>(nullptr));
    // The image comes from the class method that the category wraps, so the label checked next was
    // put there by the wrapper.
    ASSERT_TRUE(image);
    EXPECT_EQ(UXAccessibility::label(image.get()), "Buy");
    cell->setSeriesBuyText(std::string("Buy"));
    cell->setBanner(FLBookshelfBannerSeries);
    const std::string label = flaxCellLabel(cell);
    // "Buy" has three letters, so the last three characters must be the sash text. This holds the
    // banner image's label to the end of the spoken order.
    EXPECT_EQ(label.substr(label.size() - 3), "Buy") << label;
    EXPECT_FALSE(has(label, "Editing")) << label;
}

TEST_F(FLBookshelfCellAccessibility, AnAudiobookSaysItsProgressAndOffersOneToggleAction) {
    setBooks({source->record("ab", "ab", {{"contentType", int16_t(6)}, {"lastOpenDate", past()}}),
              source->record("bk", "bk", {{"lastOpenDate", past()}})});
    show();
    Ref<TAudiobookStatus> status = TAudiobookStatus::make();
    // A progress of 0.25 has to come out as "25% played" in the label.
    status->setProgress(0.25);
    FLBookshelfCell* cell = cellOf("ab");
    ASSERT_TRUE(cell);
    cell->setAudiobookStatus(status);
    // The status is what gives the cover its control; without one, the label, hint and action
    // below would have nothing to report.
    ASSERT_TRUE(cell->audiobookControl());
    const std::string label = flaxCellLabel(cell);
    EXPECT_TRUE(has(label, "Now playing, 25% played")) << label;
    EXPECT_EQ(flaxCellHint(cell), "Double tap to open the audiobook");
    flaxExpectOneToggleAction(cell, status->toggles);
    EXPECT_TRUE(status->playing);
    // The same action again, this time found by its identifier. The helper's run was the first
    // toggle and left the status playing, so this one brings the count to 2.
    EXPECT_TRUE(obSend<bool>(cell, obSel("_accessibilityPerformCustomActionWithIdentifier:"), std::string("Toggle playback")));
    EXPECT_EQ(status->toggles, 2);
    // A book without a control offers nothing and its toggle does nothing.
    FLBookshelfCell* book = cellOf("bk");
    ASSERT_TRUE(book);
    EXPECT_TRUE(flaxCellActions(book).empty());
    EXPECT_FALSE(obSend<bool>(book, obSel("_axTogglePlayback:"), Ref<OBObject>()));
}

TEST_F(FLBookshelfCellAccessibility, ActivatingACoverSelectsItsBookAndACellOffTheGridAnswersNo) {
    setBooks({source->record("a", "a", {{"lastOpenDate", past()}}), source->record("b", "b", {{"lastOpenDate", past()}})});
    show();
    FLBookshelfCell* cell = cellOf("b");
    ASSERT_TRUE(cell);
    EXPECT_TRUE(obSend<bool>(cell, obSel("_accessibilitySupportsActivateAction")));
    // The tag is the asset ID of the cell's book, so this also proves that the cell finds its book
    // through the grid and the delegate.
    EXPECT_EQ(obSend<std::string>(cell, obSel("_accessibilityEquivalenceTag")), "b");
    EXPECT_TRUE(obSend<bool>(cell, obSel("accessibilityActivate")));
    settle();
    // The host records which books were tapped, so this follows the activation all the way from
    // the cell to the selected book.
    EXPECT_EQ(host->tapped, (std::vector<std::string>{"b"}));
    // A cover the grid does not hold has no book and cannot be activated.
    Ref<FLBookshelfCell> loose = FLBookshelfCell::make({{0, 0}, {60, 90}});
    // Placed inside the grid on purpose: the search through the ancestors then succeeds, and it is
    // the missing index that has to stop both the activation and the book lookup.
    shelf->gridView()->addSubview(loose.get());
    EXPECT_FALSE(obSend<bool>(loose.get(), obSel("accessibilityActivate")));
    EXPECT_FALSE(obSend<Ref<OBObject>>(loose.get(), obSel("_axBook")));
    EXPECT_EQ(host->tapped.size(), 1u);
    {
        // With checks on and stopping off, the failed activation leaves a message but still
        // returns its plain no.
        RVAccessibilityValidationCapture capture(true, false);
        EXPECT_FALSE(obSend<bool>(loose.get(), obSel("accessibilityActivate")));
        EXPECT_TRUE(capture.logged("Activated bookshelf cell with invalid index"));
    }
    // Told to stop on a report after launch, the process stops.
    EXPECT_EXIT(
        {
            RVAccessibilityValidationCapture::setPreferences(true, true);
            obSend<bool>(loose.get(), obSel("accessibilityActivate"));
            std::exit(0);
        },
        testing::KilledBySignal(SIGABRT), "Activated bookshelf cell with invalid index");
    loose->removeFromSuperview();
}

TEST_F(FLBookshelfCellAccessibility, AFinishedDownloadIsAnnouncedOnceWithItsTitleAsWritten) {
    // The percent signs would be eaten or replaced if the title were ever used as a format, so the
    // announcement has to carry it character for character.
    const std::string title = "100%@ Done %d";
    Ref<FLLibraryDownloadStatus> status = download("dl", 0.9);
    setBooks({source->record("dl", title, {{"state", int16_t(2)}}), source->record("other", "other", {{"lastOpenDate", past()}})});
    show();
    FLBookshelfCell* cell = cellOf("dl");
    ASSERT_TRUE(cell);
    // The cover must hold this very status object, since letting it go is what sets off the
    // announcement below.
    ASSERT_EQ(cell->progressStatus(), Ref<OBObject>(status));
    // The same status shown by a list row's download button, as when both screens follow it.
    Ref<FLLibraryRadialProgressView> button = UXView::makeWithFrame<FLLibraryRadialProgressView>({{0, 0}, {30, 30}});
    button->setProgressStatus(status);
    // Started only after the set-up, so that nothing said while the grid was being laid out is
    // counted.
    FLAXNotificationRecorder heard;
    // The refreshed record makes the book local, and the cover drops its status: together these
    // make a finished download.
    setBooks({source->record("dl", title, {{"state", int16_t(1)}}), source->record("other", "other", {{"lastOpenDate", past()}})});
    ASSERT_FALSE(cellOf("dl")->progressStatus());
    // The button lets go of the same status a moment after the cover did. The list checked next
    // may still hold only one announcement, so the second release must stay silent.
    button->setProgressStatus(nullptr);
    EXPECT_EQ(flaxAnnounced(heard), (std::vector<std::string>{title + " finished downloading"}));
    // A cover given to another book lets the old book's status go: nothing is said.
    Ref<FLLibraryDownloadStatus> again = download("other", 0.2);
    // The recorder is emptied, so that the earlier announcement does not count against the silence
    // expected here.
    heard.heard.clear();
    // The cover shows "dl" while this status follows "other". The IDs differ, so releasing it is
    // not taken as a finished download, even though "dl" is local by now.
    cellOf("dl")->setProgressStatus(again);
    cellOf("dl")->setProgressStatus(nullptr);
    EXPECT_TRUE(flaxAnnounced(heard).empty());
}
