/*
 * Tests the built data folder against the manifest: names are well formed, files exist and decode
 * with the SDL libraries, the font comes with its licence text, and the particle lists hold usable
 * values. The tests share no state beyond what the asset helpers keep, so they can run in any
 * order. The decoding test collects its failures and reports them together, so one run names all
 * the bad files.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "assets/AssetFiles.hpp"

using namespace assets;

namespace {

std::string extension(const std::string& name) {
    // The last dot counts, and case matters to the callers: "A.PNG" gives "PNG", which is no known
    // kind.
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// An unreadable file gives an empty text, so a search in it fails rather than throws.
std::string fileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TEST(Manifest, NamesAreUniqueFlatAndOfKnownKinds) {
    const auto& names = manifest();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(names.empty());
    std::set<std::string> seen;
    const std::set<std::string> kinds = {"png", "mp3", "ttf", "plist"};
    for (const auto& n : names) {
        EXPECT_TRUE(seen.insert(n).second) << n << " is listed twice";
        EXPECT_EQ(n.find('/'), std::string::npos) << n;
        EXPECT_TRUE(kinds.count(extension(n))) << n;
    }
    // The snapshot is written at run time, not shipped.
    EXPECT_FALSE(seen.count("Image_Save.png"));
}

// Each file is loaded the way the game loads it.
TEST(Manifest, EveryFileExistsAndDecodes) {
    // Fonts and sounds below are opened directly, without the helpers, so SDL_ttf and the mixer
    // must be running first.
    initSdl();
    std::vector<std::string> missing, broken;
    for (const auto& n : manifest()) {
        if (!exists(n)) {
            missing.push_back(n);
            continue;
        }
        const std::string kind = extension(n);
        // Stays false for an unknown kind, which is then reported as broken with an empty reason.
        bool ok = false;
        std::string why;
        if (kind == "png") {
            const auto p = loadPicture(n);
            ok = p && p->w > 0 && p->h > 0;
            why = IMG_GetError();
        } else if (kind == "mp3") {
            // Mix_LoadWAV also decodes MP3 and holds the whole sound in memory; alen is its length
            // in bytes, so a file without samples fails.
            Mix_Chunk* chunk = Mix_LoadWAV(dataPath(n).c_str());
            ok = chunk && chunk->alen > 0;
            why = Mix_GetError();
            if (chunk) Mix_FreeChunk(chunk);
        } else if (kind == "ttf") {
            TTF_Font* font = TTF_OpenFont(dataPath(n).c_str(), 38);
            if (font) {
                const SDL_Color magenta = {152, 11, 97, 255};
                // Opening is not enough: rendering letters, digits and signs has to give a surface
                // with some width.
                SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Princess 10:25 #0*", magenta);
                ok = text && text->w > 0;
                if (text) SDL_FreeSurface(text);
                TTF_CloseFont(font);
            }
            why = TTF_GetError();
        } else if (kind == "plist") {
            const Plist p = readPlist(dataPath(n));
            ok = p.error.empty() && !p.values.empty();
            why = p.error;
        }
        if (!ok) broken.push_back(n + " (" + why + ")");
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " files missing: " << joined(missing);
    EXPECT_TRUE(broken.empty()) << "not decodable: " << joined(broken);
}

TEST(Manifest, FontIsShippedWithItsLicence) {
    ASSERT_TRUE(exists("GOTHICI.ttf"));
    EXPECT_NE(fileText(dataPath("GOTHICI.LICENSE.txt")).find("Open Font License"), std::string::npos);
}

// Burst and continuous effects, each naming a texture that is built and listed.
TEST(Particles, EffectsParseAndNameListedTextures) {
    struct Effect {
        const char* name;
        bool burst;
    };
    const Effect effects[] = {{"ToolCompleteParticle.plist", true}, {"rose1.plist", false},
                              {"rose2.plist", false}, {"rose3.plist", false}, {"rose4.plist", false}};
    const auto& names = manifest();
    std::set<std::string> roseTexts;
    for (const auto& e : effects) {
        SCOPED_TRACE(e.name);
        if (!exists(e.name)) continue;  // reported by EveryFileExistsAndDecodes
        const Plist p = readPlist(dataPath(e.name));
        ASSERT_EQ(p.error, "");
        // Asserted, because at() below throws on a missing key.
        for (const char* key : {"maxParticles", "particleLifespan", "duration", "textureFileName"})
            ASSERT_TRUE(p.values.count(key)) << "no " << key;
        const std::string tex = p.values.at("textureFileName");
        // A texture can lie in the folder without being listed, so both are checked.
        EXPECT_TRUE(exists(tex)) << tex;
        EXPECT_TRUE(std::find(names.begin(), names.end(), tex) != names.end()) << tex << " not in the manifest";
        // atof gives 0 for text that is no number, so such a value fails as well.
        EXPECT_GT(std::atof(p.values.at("maxParticles").c_str()), 0);
        EXPECT_GT(std::atof(p.values.at("particleLifespan").c_str()), 0);
        const double duration = std::atof(p.values.at("duration").c_str());
        if (e.burst) {
            // A short burst that finishes by itself.
            EXPECT_GT(duration, 0);
            EXPECT_LE(duration, 1.5);
        } else {
            EXPECT_EQ(duration, -1) << "a photo effect runs for as long as the photo is shown";
            // Whole file texts are compared, so two effects may share a texture but not be
            // identical in content.
            EXPECT_TRUE(roseTexts.insert(fileText(dataPath(e.name))).second) << "same as another rose effect";
        }
    }
}
