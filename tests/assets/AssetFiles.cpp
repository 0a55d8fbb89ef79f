/*
 * Gives the asset tests their view of the data folder: the list of names, decoded pixels and
 * parsed property lists. An unreadable manifest, or SDL audio or SDL_ttf that fails to start,
 * throws; a bad picture or list comes back as an empty optional or an error text. The manifest,
 * the SDL start and the picture sizes are kept after first use for the rest of the process.
 */
#include "assets/AssetFiles.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace assets {

std::string dataPath(const std::string& name) { return std::string(TOYPHONE_DATA_DIR) + "/" + name; }

bool exists(const std::string& name) {
    std::ifstream f(dataPath(name), std::ios::binary);
    return f.good();
}

const std::vector<std::string>& manifest() {
    // If the lambda throws, names stays uninitialised and the next call reads the file again.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::ifstream f(std::string(TOYPHONE_SOURCE_DIR) + "/assets/manifest.txt");
        if (!f) throw std::runtime_error("assets/manifest.txt not readable");
        std::string line;
        while (std::getline(f, line)) {
            const auto first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos || line[first] == '#') continue;
            const auto last = line.find_last_not_of(" \t\r");
            // Blanks inside a name survive: "  a b.png \r" becomes "a b.png".
            out.push_back(line.substr(first, last - first + 1));
        }
        return out;
    }();
    return names;
}

std::string expand(const std::string& pattern, int n) {
    char buf[256];
    // A result longer than 255 characters is cut off.
    std::snprintf(buf, sizeof buf, pattern.c_str(), n);
    return buf;
}

void initSdl() {
    static const bool ready = [] {
        if (SDL_Init(SDL_INIT_AUDIO) != 0) throw std::runtime_error(SDL_GetError());
        IMG_Init(IMG_INIT_PNG);
        if (TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) throw std::runtime_error(Mix_GetError());
        return true;
    }();
    (void)ready;
}

uint8_t Picture::at(int x, int y, int c) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    // For a picture 10 wide, channel 3 of pixel (2, 1) is byte (1 * 10 + 2) * 4 + 3 = 51.
    return rgba[(static_cast<size_t>(y) * w + x) * 4 + c];
}

std::optional<Picture> loadPicture(const std::string& name) {
    initSdl();
    SDL_Surface* raw = IMG_Load(dataPath(name).c_str());
    if (!raw) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return std::nullopt;
    Picture p;
    p.w = s->w;
    p.h = s->h;
    p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
    SDL_LockSurface(s);
    for (int y = 0; y < p.h; ++y) {
        // A surface row may be padded, so its start comes from pitch, while the copy packs rows at
        // w * 4 bytes.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        std::copy(row, row + p.w * 4, p.rgba.begin() + static_cast<size_t>(y) * p.w * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return p;
}

std::optional<std::pair<int, int>> pictureSize(const std::string& name) {
    static std::map<std::string, std::optional<std::pair<int, int>>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    std::optional<std::pair<int, int>> size;
    if (auto p = loadPicture(name)) size = std::make_pair(p->w, p->h);
    // A failed load is cached too, as an empty size, so a missing picture is not tried again.
    return cache[name] = size;
}

Plist readPlist(const std::string& path) {
    Plist out;
    std::ifstream f(path);
    if (!f) {
        out.error = "not readable";
        return out;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string text = ss.str();
    const auto open = text.find("<dict>");
    const auto close = text.rfind("</dict>");
    if (text.find("<plist") == std::string::npos || open == std::string::npos || close == std::string::npos ||
        close < open) {
        out.error = "no <plist> with a <dict>";
        return out;
    }
    // Inside the one flat dict: <key>K</key> then one value element, repeated.
    static const std::regex item(
        R"(\s*<key>([^<]*)</key>\s*(?:<(real|integer|string)>([^<]*)</\2>|<(true|false)\s*/>|<string\s*/>))");
    std::string body = text.substr(open + 6, close - open - 6);
    auto pos = body.cbegin();
    std::smatch m;
    // match_continuous makes each pair start exactly where the last one ended, so unknown content
    // ends the loop instead of being skipped over.
    while (std::regex_search(pos, body.cend(), m, item, std::regex_constants::match_continuous)) {
        // A self-closed string element matches neither group, and str() of an unmatched group
        // gives an empty value.
        const std::string value = m[4].matched ? m[4].str() : m[3].str();
        if (m[2] == "real" || m[2] == "integer") {
            char* end = nullptr;
            std::strtod(value.c_str(), &end);
            // strtod has to use up the whole text: "12px" stops at the p and is refused.
            if (value.empty() || *end != '\0') {
                out.error = "key " + m[1].str() + ": not a number: " + value;
                return out;
            }
        }
        out.values[m[1]] = value;
        pos = m[0].second;
    }
    // Pairs read before the bad spot stay in values, so callers must look at error first.
    if (std::regex_search(pos, body.cend(), std::regex(R"(\S)"))) {
        out.error = "unexpected content after key-value pairs: " + std::string(pos, pos + std::min<long>(60, body.cend() - pos));
    }
    return out;
}

}  // namespace assets
