#include "platform/ui/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/assets/AssetRoot.h"

namespace marimo {

namespace {

// Owns the open fonts and the SDL_ttf start it made: at process end the fonts close before
// TTF_Quit, which frees FreeType's library (a font closed after it would touch freed memory).
struct OpenFonts {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    bool startedTtf = false;

    ~OpenFonts() {
        CloseAll();
        if (startedTtf) TTF_Quit();
    }

    void CloseAll() {
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
        fonts.clear();
    }

    void EnsureInit() {
        if (startedTtf) return;
        // SDL_ttf counts starts, so our own start is balanced by our own quit even when
        // someone else started it too.
        if (TTF_Init() != 0) throw std::runtime_error(std::string("FontCache: TTF_Init failed: ") + TTF_GetError());
        startedTtf = true;
    }
};

OpenFonts& Fonts() {
    static OpenFonts open;
    return open;
}

}  // namespace

std::string FontCache::Directory() {
    return AssetRoot::Path() + "/fonts";
}

TTF_Font* FontCache::Get(const std::string& file, int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    auto key = std::make_pair(file, pixelSize);
    OpenFonts& open = Fonts();
    if (auto it = open.fonts.find(key); it != open.fonts.end()) return it->second;
    open.EnsureInit();
    std::string path = Directory() + "/" + file;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font)
        throw std::runtime_error("FontCache: cannot open font '" + file + "' in '" + Directory() + "': " + TTF_GetError());
    open.fonts.emplace(key, font);
    return font;
}

void FontCache::Clear() { Fonts().CloseAll(); }

}  // namespace marimo
