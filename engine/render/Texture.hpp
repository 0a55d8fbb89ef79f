#pragma once
// GPU textures (RGBA, premultiplied alpha): uploaded pixels, or a picture
// file read when first drawn (TextureCache makes those).
#include <cstdint>
#include <deque>
#include <string>

#include "engine/base/Math.hpp"
#include "engine/base/Ref.hpp"
#include "engine/render/TextureCoverage.hpp"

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

    // The GL name; a picture from a file is read and uploaded on the first
    // ask (0 if that failed, logged once).
    uint32_t glId() const {
        readPending();
        return m_id;
    }
    // Whether it can be drawn: its pixels are there (read now if they were not).
    bool ready() const { return glId() != 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Linear filtering (default) or nearest.
    void setSmooth(bool smooth);
    bool isSmooth() const { return m_smooth; }
    // Sets the GL filter for the next draw (the texture must be bound): nearest
    // when asked for or when the texture is not smooth. Skips unchanged state.
    void applyFilter(bool nearest) const;

    // Names this texture for as long as the process runs (GL names are reused).
    uint64_t serial() const { return m_serial; }
    // Counts the changes of its pixels after the upload (drawing into it).
    uint32_t version() const { return m_version; }
    // Records that the pixels inside `area` (texels, rows counted from the
    // bottom as a framebuffer holds them) were drawn over. The coverage then
    // holds one see-through part around everything drawn since markBlank,
    // or is unknown.
    void markChanged(const Rect& area);
    // All texels are transparent now (a render target cleared).
    void markBlank();
    // The texels changed after `version`, rows counted from the bottom; the
    // whole picture when that is no longer known.
    Rect changedSince(uint32_t version) const;
    const TextureCoverage& coverage() const {
        readPending();
        return m_coverage;
    }
    // What is known of the pixels after a change that markChanged cannot
    // tell (a picture of a layer knows where its opaque parts are).
    void setCoverage(const TextureCoverage& coverage) { m_coverage = coverage; }

private:
    friend class TextureCache;
    Texture();
    // A picture file whose size is known, read when its pixels are first needed.
    static Texture* createPending(const std::string& path, int width, int height);
    bool upload(const uint8_t* rgbaPremultiplied);
    void readPending() const {
        if (!m_pending.empty()) readFile();
    }
    void readFile() const;

    mutable std::string m_pending;
    mutable uint32_t m_id = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_smooth = true;
    mutable bool m_nearestApplied = false;
    uint64_t m_serial = 0;
    uint32_t m_version = 0;
    struct Change {
        uint32_t version;
        Rect area;
    };
    std::deque<Change> m_changes;
    mutable TextureCoverage m_coverage;
    // Texels that may have ink since markBlank (valid while m_tracksInk).
    bool m_tracksInk = false;
    Rect m_inked;
};

}  // namespace eng
