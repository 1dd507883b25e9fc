#pragma once
// What every presenter of a series screen shares: the screen, made as the library shows one, and the
// transition of its push and pop (the series container animator from the bookshelf grid, a cross-fade
// from the list).

#include "platform/core/OBObject.h"

#include <cstdint>

class FLLibrary;
class FLLibraryAsset;
class FLLibraryViewController;
class FLSeriesLibraryViewController;
class UXViewController;

// The series screen of a series item: its series in the series theme, the series' store offers hidden, the
// toolbar titled with the series and no prices yet. It is set up as a child of the stack it goes on, so its
// toolbar and theme take the stack's traits.
Ref<FLSeriesLibraryViewController> flSeriesLibraryViewControllerForBook(FLLibraryAsset* book, FLLibrary* library, UXViewController* stack);
// The transition between the regular library screen and the series screen: the container animator when
// the regular screen shows the grid (view type 0), both screens have a bookshelf and only the series screen
// shows a series collection, else the 0.25 s cross-fade. `includeAll` says whether a pop counts every book of the series.
Ref<OBObject> flSeriesTransition(FLLibraryAsset* book, FLLibraryViewController* regular, FLLibraryViewController* series, int64_t viewType,
                                 bool includeAll);
