#pragma once
// The textures of picture files, loaded from the data folder by bare file
// name and kept while something uses them.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.hpp"
#include "engine/render/Texture.hpp"

namespace eng {

class TextureCache {
public:
    static TextureCache& instance();
    // The picture named by its bare file name in the data folder. A missing or
    // broken file logs one error line naming it and returns nullptr (each time
    // the same nullptr, without logging again). Only its size is read now:
    // its pixels are read when it is first drawn, so that a scene made while
    // another still runs does not hold both scenes' pictures at once (a file
    // whose pixels then turn out broken logs its line then and draws nothing).
    Texture* get(const std::string& file);
    // Lets go of the pictures that nothing else holds any more; they are
    // loaded again when asked for. Failed files stay remembered.
    void removeUnusedTextures();
    // The same for one picture (one a sprite stopped showing).
    void letGoIfUnused(const Texture* texture);
    // Drops every cached texture (GL context going away, tests).
    void clear();
    // Pictures asked for so far, failed ones included.
    size_t size() const { return m_textures.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> m_textures;
};

}  // namespace eng
