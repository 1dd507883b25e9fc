#pragma once
// The flowing-book reader of an EPUB file as the plug-in makes it, over a book database of the
// benchmark's own: what the EPUB reader benchmarks open.

#include "bench/VynBenchReader.h"

#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"

#include "platform/core/OBURL.h"

inline Ref<FLFlowingBookViewController> vynOpenEpubReader(const std::string& path, DXEpubInfoSource* database) {
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    Ref<DXEpubPlugin> plugin = DXEpubPlugin::make();
    plugin->setBookDatabase(Ref(database));
    registry->registerAssetEnginePlugin(plugin.get());
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    Ref<OBObject> helper = DXPlugin::of(registry->pluginForURL(url.get()).get())->helperForURL_withOptions(url.get(), {});
    return obCast<FLFlowingBookViewController>(vynHelperViewController(helper.get()));
}
