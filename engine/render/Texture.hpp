#pragma once
// GPU textures (RGBA, premultiplied alpha) and the cache that loads pictures
// from the data folder by bare file name.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.hpp"

namespace eng {

class Texture : public Ref {
public:
    // Uploads premultiplied RGBA pixels, rows top to bottom (null pixels: contents
    // undefined until drawn into). nullptr on failure.
    // Both factories return autoreleased textures (see Ref.hpp).
    static Texture* createFromPixels(int width, int height, const uint8_t* rgbaPremultiplied);
    // An empty texture to render into.
    static Texture* createBlank(int width, int height);
    ~Texture() override;

    uint32_t glId() const { return m_id; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Linear filtering (default) or nearest.
    void setSmooth(bool smooth);
    bool isSmooth() const { return m_smooth; }
    // Sets the GL filter for the next draw (the texture must be bound): nearest
    // when asked for or when the texture is not smooth. Skips unchanged state.
    void applyFilter(bool nearest) const;

private:
    Texture() = default;
    uint32_t m_id = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_smooth = true;
    mutable bool m_nearestApplied = false;
};

class TextureCache {
public:
    static TextureCache& instance();
    // The picture named by its bare file name in the data folder. A missing or
    // broken file logs one error line naming it and returns nullptr (each time
    // the same nullptr, without logging again).
    Texture* get(const std::string& file);
    // Drops every cached texture (GL context going away, tests).
    void clear();
    // Pictures asked for so far, failed ones included.
    size_t size() const { return m_textures.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture>> m_textures;
};

// Decodes a PNG file into premultiplied RGBA rows (top to bottom). Other
// files, and pictures that declare more than 4096 pixels on a side, are
// refused (logged, naming the file) before anything is decoded.
bool loadImagePremultiplied(const std::string& path, int& width, int& height,
                            std::vector<uint8_t>& pixels);

}  // namespace eng
