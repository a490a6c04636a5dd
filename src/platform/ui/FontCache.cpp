#include "platform/ui/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <utility>

namespace marimo {

namespace {

std::map<std::pair<std::string, int>, TTF_Font*>& Fonts() {
    static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    return fonts;
}

void EnsureInit() {
    if (TTF_WasInit()) return;
    if (TTF_Init() != 0) throw std::runtime_error(std::string("FontCache: TTF_Init failed: ") + TTF_GetError());
}

}  // namespace

std::string FontCache::Directory() {
    if (const char* assets = std::getenv("MARIMO_ASSETS"); assets && *assets) return std::string(assets) + "/fonts";
    return std::string(MARIMO_SOURCE_DIR) + "/assets/fonts";
}

TTF_Font* FontCache::Get(const std::string& file, int pixelSize) {
    pixelSize = std::max(pixelSize, 1);
    auto key = std::make_pair(file, pixelSize);
    auto& fonts = Fonts();
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    EnsureInit();
    std::string path = Directory() + "/" + file;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font)
        throw std::runtime_error("FontCache: cannot open font '" + file + "' in '" + Directory() + "': " + TTF_GetError());
    fonts.emplace(key, font);
    return font;
}

void FontCache::Clear() {
    for (auto& [key, font] : Fonts()) TTF_CloseFont(font);
    Fonts().clear();
}

}  // namespace marimo
