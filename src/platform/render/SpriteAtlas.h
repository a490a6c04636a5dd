#pragma once
// Pages of sprites packed into one texture each, so the units and effects drawn one after
// another share a texture: a GPU device then draws runs of them in one call instead of
// switching textures for every sprite. Which sprites share a page is data (sprites/atlas.json);
// the pages are packed when a sprite of theirs is first asked for, from the same sprite files.
//
// Each sprite keeps a gutter of `padding` texels around it filled with copies of its edge
// texels, so filtering at its edge reads what it would read at the edge of a texture of its own.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Graphics.h"

namespace marimo {

class SpriteAtlas {
public:
    struct Page {
        std::string name;
        std::vector<std::string> sprites;
    };
    struct List {
        int maxSide = 2048;  // texels; a page never grows past it (phones and WebGL allow 2048)
        int padding = 2;     // texels of gutter around each sprite
        std::vector<Page> pages;
    };
    // Reads the list strictly: a broken file, an unknown field, a wrong type, a side outside
    // 64..8192, a padding outside 0..16, a sprite named twice or with an unsafe name raises a
    // DataError naming the file and the JSON path.
    static List Read(const std::string& path);

    struct Image {
        int width = 0;
        int height = 0;
        const std::vector<uint8_t>* rgba = nullptr;  // width x height x 4, rows top-down
    };
    struct Packed {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        std::vector<PixelRect> regions;  // one per image, in their order, gutter excluded
        std::vector<PixelRect> visible;  // each image's texels with alpha, in its own texels
    };
    // Packs the images in shelves on the smallest page that holds them. Throws
    // std::runtime_error naming `page` when they do not fit in maxSide x maxSide.
    static Packed Pack(const std::string& page, const std::vector<Image>& images, int maxSide, int padding);
};

}  // namespace marimo
