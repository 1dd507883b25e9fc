/*
 * Stores what the parser finds while it reads, so a feed can be partly filled at any moment.
 * Setters take their value by copy or move, and getters return references into the feed, which
 * must not outlive it. The parser appends an item when its element starts and fills it in
 * afterwards.
 */
#pragma once
// A podcast feed as the feed parser read it: the channel's texts and its items
// in document order. Texts the feed did not give are absent (none).

#include "app/mediacore/base/VXPodcastFeedItem.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class VXPodcastFeed : public OBObject {
public:
    using Text = std::optional<std::string>;
    static Ref<VXPodcastFeed> make();

    // The reference shows later changes: after setFeedDescription it reads the new text.
    const Text& feedDescription() const { return _feedDescription; }
    void setFeedDescription(Text v) { _feedDescription = std::move(v); }
    const Text& author() const { return _author; }
    void setAuthor(Text v) { _author = std::move(v); }
    const Text& category() const { return _category; }
    void setCategory(Text v) { _category = std::move(v); }
    const Text& imageURL() const { return _imageURL; }
    void setImageURL(Text v) { _imageURL = std::move(v); }
    // Open to changes, so the parser can append in place. Growth may move the Refs, which ends
    // references into the vector, but the items they hold stay where they are.
    std::vector<Ref<VXPodcastFeedItem>>& items() { return _items; }
    const std::vector<Ref<VXPodcastFeedItem>>& items() const { return _items; }
    // Replaces the whole list; items held nowhere else are released.
    void setItems(std::vector<Ref<VXPodcastFeedItem>> v) { _items = std::move(v); }
    const Text& provider() const { return _provider; }
    void setProvider(Text v) { _provider = std::move(v); }
    const Text& updatedFeedURL() const { return _updatedFeedURL; }
    void setUpdatedFeedURL(Text v) { _updatedFeedURL = std::move(v); }
    const Text& title() const { return _title; }
    void setTitle(Text v) { _title = std::move(v); }
    bool preferredCategoryFound() const { return _preferredCategoryFound; }
    void setPreferredCategoryFound(bool v) { _preferredCategoryFound = v; }

    static void obRegister(OBRegistry&);

private:
    VXPodcastFeed() = default;

    Text _feedDescription;
    Text _author;
    Text _category;
    Text _imageURL;
    std::vector<Ref<VXPodcastFeedItem>> _items;
    Text _provider;
    Text _updatedFeedURL;
    Text _title;
    bool _preferredCategoryFound = false;
};
