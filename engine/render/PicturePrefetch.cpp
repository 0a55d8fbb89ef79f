/*
 * Decodes a list of pictures on one worker thread and hands each over by file name.
 * prefetchPictures queues the items and starts the worker; takePrefetchedPicture finds an item and
 * waits on its future until the worker has fulfilled the promise. The item list has no lock, so
 * both functions belong on the same calling thread.
 */
#include "engine/render/PicturePrefetch.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>

#include "engine/base/Paths.hpp"
#include "engine/render/PngRead.hpp"

namespace eng {
namespace {

struct Item {
    std::string file;
    std::string path;
    std::promise<bool> decoded;
    // Declared after decoded, because members are initialised in declaration order and this one
    // comes from that promise.
    std::future<bool> ready = decoded.get_future();
    PrefetchedPicture picture;
    bool taken = false;
};

// The decoding thread is joined before the program's libraries go away.
struct Prefetcher {
    std::vector<std::unique_ptr<Item>> items;
    std::thread worker;
    ~Prefetcher() {
        if (worker.joinable()) worker.join();
    }
};

Prefetcher& prefetcher() {
    static Prefetcher p;
    return p;
}

}  // namespace

void prefetchPictures(const std::vector<std::string>& files) {
#ifdef __EMSCRIPTEN__
    (void)files;
#else
    Prefetcher& p = prefetcher();
    if (files.empty()) return;
    // The worker holds bare pointers to the items, so erasing any of them has to wait until it has
    // finished.
    if (p.worker.joinable()) p.worker.join();
    p.items.erase(std::remove_if(p.items.begin(), p.items.end(), [](const auto& item) { return item->taken; }),
                  p.items.end());
    std::vector<Item*> work;
    for (const std::string& file : files) {
        auto item = std::make_unique<Item>();
        item->file = file;
        item->path = dataPath(file);
        work.push_back(item.get());
        p.items.push_back(std::move(item));
    }
    // The decoder's one-time set-up happens here, not on two threads at once.
#ifdef TOYPHONE_WEBP
    IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);
#else
    IMG_Init(IMG_INIT_PNG);
#endif
    p.worker = std::thread([work] {
        for (Item* item : work) {
            PrefetchedPicture& pic = item->picture;
            item->decoded.set_value(loadImagePremultiplied(item->path, pic.width, pic.height, pic.pixels));
        }
    });
#endif
}

Prefetched takePrefetchedPicture(const std::string& file, PrefetchedPicture& out) {
    Prefetcher& p = prefetcher();
    for (auto& item : p.items) {
        if (item->taken || item->file != file) continue;
        // Marked before the wait, because a future's get works once; a failed picture is not
        // offered again either, and a second request answers No.
        item->taken = true;
        if (!item->ready.get()) return Prefetched::Failed;
        out = std::move(item->picture);
        return Prefetched::Ready;
    }
    return Prefetched::No;
}

}  // namespace eng
