/*
 * Turns premultiplied RGBA pixels into GL textures and keeps track of what is later drawn over
 * them. Immediate creation and the delayed reading of a picture file both end in upload, which
 * makes the GL name and measures the coverage. A pending texture carries its path until glId() or
 * coverage() first needs the pixels, and readFile then uses it up. Drawing is reported through
 * markChanged, whose version numbers let changedSince tell a reader what it has missed.
 */
#include "engine/render/Texture.hpp"

#include <SDL.h>
#include <SDL_opengles2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.hpp"
#include "engine/render/PngRead.hpp"
#include "engine/render/Renderer.hpp"

namespace eng {
namespace {
// Last serial handed out, so the first texture gets 1. The increment is not atomic: textures have
// to be constructed on one thread.
uint64_t g_textureSerials = 0;
// Changes remembered per texture; older ones count as the whole picture.
constexpr size_t kKeptChanges = 64;
}  // namespace

Texture::Texture() : m_serial(++g_textureSerials) {}

Texture* Texture::createFromPixels(int width, int height, const uint8_t* rgbaPremultiplied) {
    if (width <= 0 || height <= 0) return nullptr;
    Texture* texture = new Texture();
    texture->m_width = width;
    texture->m_height = height;
    if (!texture->upload(rgbaPremultiplied)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// Makes no GL call; the size given here is what width() and height() report, and readFile refuses
// a file that no longer matches it.
Texture* Texture::createPending(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    Texture* texture = new Texture();
    texture->m_width = width;
    texture->m_height = height;
    texture->m_pending = path;
    texture->autorelease();
    return texture;
}

bool Texture::upload(const uint8_t* rgbaPremultiplied) {
    const int width = m_width, height = m_height;
    if (!Renderer::instance().initGL()) return false;
    GLuint id = 0;
    glGenTextures(1, &id);
    if (!id) return false;
    Renderer::instance().bindTexture(id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GLES2 samples non-power-of-two textures only with edge clamping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgbaPremultiplied);
    if (glGetError() != GL_NO_ERROR) {
        // The renderer forgets the name before it is deleted, because GL may give the same name to
        // a later texture.
        Renderer::instance().forgetTexture(id);
        glDeleteTextures(1, &id);
        log("cannot create a %dx%d texture", width, height);
        return false;
    }
    m_id = id;
    // Without pixels the contents are undefined, so nothing is measured; measureCoverage would
    // report null as an empty picture.
    if (rgbaPremultiplied) m_coverage = measureCoverage(width, height, rgbaPremultiplied, 16);
    return true;
}

Texture* Texture::createBlank(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint8_t> transparent(static_cast<size_t>(width) * height * 4, 0);
    return createFromPixels(width, height, transparent.data());
}

Texture::~Texture() {
    // Tests m_id rather than glId(), which would read a pending file just to delete it.
    if (m_id) {
        Renderer::instance().forgetTexture(m_id);
        GLuint id = m_id;
        glDeleteTextures(1, &id);
    }
}

void Texture::setSmooth(bool smooth) {
    m_smooth = smooth;
    Renderer::instance().bindTexture(glId());
    applyFilter(!smooth);
}

void Texture::applyFilter(bool nearest) const {
    nearest = nearest || !m_smooth;
    // m_nearestApplied mirrors the GL state and starts false to match the GL_LINEAR set in upload.
    if (nearest == m_nearestApplied) return;
    GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    m_nearestApplied = nearest;
}

void Texture::markBlank() {
    m_tracksInk = true;
    m_inked = Rect();
    m_coverage = TextureCoverage();
    m_coverage.known = true;
}

void Texture::markChanged(const Rect& area) {
    ++m_version;
    m_coverage = TextureCoverage();
    if (m_tracksInk) {
        // Rounded outwards and clipped to the texture: an area from 2.3 to 5.1 counts as texels 2
        // up to 6.
        const float x0 = std::max(0.f, std::floor(area.getMinX())), y0 = std::max(0.f, std::floor(area.getMinY()));
        const float x1 = std::min(static_cast<float>(m_width), std::ceil(area.getMaxX()));
        const float y1 = std::min(static_cast<float>(m_height), std::ceil(area.getMaxY()));
        if (x1 > x0 && y1 > y0) m_inked = m_inked.unionWith(Rect(x0, y0, x1 - x0, y1 - y0));
        // Rows as the texture stores them, which is how coverage counts them.
        m_coverage.known = true;
        if (!m_inked.isEmpty())
            m_coverage.parts.push_back(TextureCoverage::Part{
                static_cast<int>(m_inked.getMinX()), static_cast<int>(m_inked.getMinY()),
                static_cast<int>(m_inked.size.width), static_cast<int>(m_inked.size.height), false});
    }
    m_changes.push_back(Change{m_version, area});
    if (m_changes.size() > kKeptChanges) m_changes.pop_front();
}

Rect Texture::changedSince(uint32_t version) const {
    const Rect whole(0, 0, static_cast<float>(m_width), static_cast<float>(m_height));
    if (version >= m_version) return Rect();
    // Versions rise by one per change, so a gap shows at the front: after 70 changes the list
    // holds 7 to 70, version 6 still gets a union, version 5 the whole picture.
    if (m_changes.empty() || m_changes.front().version > version + 1) return whole;
    Rect changed;
    for (const Change& c : m_changes)
        if (c.version > version) changed = changed.unionWith(c.area);
    return changed;
}

void Texture::readFile() const {
    const std::string path = m_pending;
    // Cleared before loading, so a failed file is not tried again and a call to glId() from here
    // on does not come back in.
    m_pending.clear();
    Texture& self = const_cast<Texture&>(*this);
    SDL_Surface* picture = loadPremultipliedSurface(path);
    if (!picture) {
        // Nothing to draw: known to be empty.
        m_coverage = TextureCoverage();
        m_coverage.known = true;
        return;
    }
    bool uploaded = false;
    if (picture->w != m_width || picture->h != m_height) {
        log("cannot load picture \"%s\": its size changed", path.c_str());
    } else if (static_cast<size_t>(picture->pitch) == static_cast<size_t>(picture->w) * 4) {
        uploaded = self.upload(static_cast<const uint8_t*>(picture->pixels));
    } else {
        // GLES2 has no row length setting for uploads, so padded rows are packed together first.
        std::vector<uint8_t> rows;
        packedRows(picture, rows);
        uploaded = self.upload(rows.data());
    }
    SDL_FreeSurface(picture);
    if (!uploaded) log("cannot load picture \"%s\": no texture", path.c_str());
}

}  // namespace eng
