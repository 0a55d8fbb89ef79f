#include "engine/render/TextureCache.hpp"

#include "engine/base/Log.hpp"
#include "engine/base/Paths.hpp"
#include "engine/render/PicturePrefetch.hpp"
#include "engine/render/PngRead.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::get(const std::string& file) {
    auto it = m_textures.find(file);
    if (it != m_textures.end()) return it->second.get();
    Texture* texture = nullptr;
    PrefetchedPicture ahead;
    const Prefetched prefetched = takePrefetchedPicture(file, ahead);
    const std::string path = dataPath(file);
    std::string why;
    int width = 0, height = 0;
    if (prefetched == Prefetched::Ready) {
        // Decoded already, while the window was made: uploaded at once.
        texture = Texture::createFromPixels(ahead.width, ahead.height, ahead.pixels.data());
        if (!texture) log("cannot load picture \"%s\": no texture", file.c_str());
    } else if (prefetched == Prefetched::Failed) {
        // Logged where it was decoded.
    } else if (!checkDeclaredSize(path, why, width, height)) {
        log("cannot load picture \"%s\": %s", path.c_str(), why.c_str());
    } else {
        texture = Texture::createPending(path, width, height);
    }
    // A failure is remembered too, so the file is reported once.
    m_textures.emplace(file, RefPtr<Texture>(texture));
    return texture;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A failure stays, so that the file is still reported only once.
        if (it->second && it->second->getReferenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::letGoIfUnused(const Texture* texture) {
    if (!texture || texture->getReferenceCount() != 1) return;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second.get() == texture) {
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::clear() { m_textures.clear(); }

}  // namespace eng
