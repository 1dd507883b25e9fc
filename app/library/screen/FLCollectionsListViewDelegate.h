#pragma once
// What the collections list reports to the screen that shows it: every decision (a pick, a move,
// a rename or deletion, the purchases switch) is the delegate's to apply.

#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <functional>
#include <vector>

class FLCollection;
class FLLibraryAsset;
class UXAlertController;

class FLCollectionsListViewDelegate {
public:
    virtual ~FLCollectionsListViewDelegate() = default;
    // "collectionListView:cancelSelected:"
    virtual void collectionListView_cancelSelected(OBObject* list, bool cancelled) = 0;
    // "collectionListView:collectionSelected:"
    virtual void collectionListView_collectionSelected(OBObject* list, FLCollection* collection) = 0;
    // "collectionListView:moveSelected:toCollection:animationDestination:" (the row's rectangle in the list's view)
    virtual void collectionListView_moveSelected_toCollection_animationDestination(OBObject* list,
                                                                                   const std::vector<Ref<FLLibraryAsset>>& books,
                                                                                   FLCollection* collection, GFRect destination) = 0;
    // "collectionListView:collectionChanged:"
    virtual void collectionListView_collectionChanged(OBObject* list, FLCollection* collection) = 0;
    // "collectionListView:collectionDeleted:deletdEdora:": answers the collection to mark as selected afterwards.
    virtual Ref<FLCollection> collectionListView_collectionDeleted_deletdEdora(OBObject* list, FLCollection* collection,
                                                                              bool deleteBooks) = 0;
    // "collectionListView:alertControllerForDeletingCollection:completionHandler:": the handler hears (proceed,
    // delete the books too).
    virtual Ref<UXAlertController> collectionListView_alertControllerForDeletingCollection_completionHandler(
        OBObject* list, FLCollection* collection, std::function<void(bool, bool)> handler) = 0;
    // "collectionListViewShowAllPurchasesChanged:"
    virtual void collectionListViewShowAllPurchasesChanged(OBObject* list) = 0;
};
