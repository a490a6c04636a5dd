/*
 * Reads the list of atlas pages from a data file and packs a page's images into one RGBA8 picture.
 * Pack gives each image a cell with a gutter, tries shelf layouts at doubling widths, then copies
 * the texels of the best one and repeats their edges into the gutters. Placement runs from tallest
 * to shortest, yet the regions and visible bounds come out in the order of the input images, so
 * callers can match them by index.
 */
#include "platform/render/SpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>
#include <stdexcept>

#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"

namespace marimo {

SpriteAtlas::List SpriteAtlas::Read(const std::string& path) {
    const DataFile file = DataFile::Load(path);
    const DataNode root = file.Root();
    root.CheckFields({"maxSide", "padding", "pages"});
    List list;
    // The lower bound of 64 is also the narrowest width Pack tries, so a page within these limits
    // has at least one candidate.
    list.maxSide = ReadIntIn(root, "maxSide", 64, 8192);
    list.padding = ReadIntIn(root, "padding", 0, 16);
    // Declared outside the page loop, so a sprite repeated on another page is caught as well as
    // one repeated on the same page.
    std::set<std::string> seen;
    for (const DataNode& p : root.Child("pages").Elements()) {
        p.CheckFields({"name", "sprites"});
        Page page;
        page.name = ReadName(p, "name");
        for (const DataNode& s : p.Child("sprites").Elements()) {
            std::string name = SpriteNameOf(s);
            if (!seen.insert(name).second) s.Fail("sprite \"" + name + "\" is on a page already");
            page.sprites.push_back(std::move(name));
        }
        list.pages.push_back(std::move(page));
    }
    return list;
}

namespace {

// Where each cell (image plus gutter) goes in shelves `width` wide; the height used, or -1 when
// one is wider than the page.
int Shelve(const std::vector<std::pair<int, int>>& cells, const std::vector<size_t>& order, int width,
           std::vector<std::pair<int, int>>& at) {
    // With width 64 and cells 40 x 30, 30 x 20 and 20 x 10, the first sits at (0, 0). The second
    // would reach 70, so it opens a shelf at (0, 30); the third follows at (30, 30), and the
    // height used is 30 + 20 = 50.
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const auto [w, h] = cells[i];
        if (w > width) return -1;
        if (x + w > width) {
            y += shelf;
            x = shelf = 0;
        }
        // Stored under the image's own index, not its place in `order`.
        at[i] = {x, y};
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

// The bounds of texels with any alpha, relative to the image's own corner; an image with none
// gives an empty rectangle.
PixelRect AlphaBounds(const SpriteAtlas::Image& image) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((*image.rgba)[(static_cast<size_t>(y) * image.width + x) * 4 + 3] != 0) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    return maxX < 0 ? PixelRect{0, 0, 0, 0} : PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

}  // namespace

SpriteAtlas::Packed SpriteAtlas::Pack(const std::string& page, const std::vector<Image>& images, int maxSide, int padding) {
    std::vector<std::pair<int, int>> cells;
    for (const Image& image : images) {
        // The exact size matters because the row copies below read width * height * 4 bytes
        // without further checks.
        if (image.width <= 0 || image.height <= 0 || !image.rgba ||
            image.rgba->size() != static_cast<size_t>(image.width) * image.height * 4)
            throw std::runtime_error("atlas page '" + page + "': an image without texels");
        // The gutter lies on both sides: a 30 x 20 image with padding 2 takes a 34 x 24 cell.
        cells.emplace_back(image.width + 2 * padding, image.height + 2 * padding);
    }
    // Tallest first, so each shelf wastes little above its shorter cells.
    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // A stable sort keeps cells of equal height in input order, so the same images are laid out
    // the same way each time.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cells[a].second > cells[b].second; });
    // The narrowest power-of-two width whose shelves fit, then the least area among the rest.
    std::vector<std::pair<int, int>> at(images.size()), best;
    int bestW = 0, bestH = 0;
    // Widths double from 64, so a maxSide of 1000 tries 64, 128, 256 and 512.
    for (int width = 64; width <= maxSide; width *= 2) {
        const int height = Shelve(cells, order, width, at);
        if (height < 0 || height > maxSide) continue;
        // On equal area the narrower page stays: 128 x 128 does not replace 64 x 256, both being
        // 16384 texels.
        if (bestW == 0 || static_cast<long>(width) * height < static_cast<long>(bestW) * bestH) {
            // The floor of 1 keeps the page from having no rows when there are no images.
            bestW = width, bestH = std::max(1, height);
            // Copied because the next width overwrites `at`.
            best = at;
        }
    }
    if (bestW == 0)
        throw std::runtime_error("atlas page '" + page + "': its " + std::to_string(images.size()) +
                                 " sprites do not fit in " + std::to_string(maxSide) + " x " + std::to_string(maxSide));
    Packed out;
    out.width = bestW;
    out.height = bestH;
    // Texels outside the cells stay fully transparent.
    out.rgba.assign(static_cast<size_t>(bestW) * bestH * 4, 0);
    auto texel = [&](int x, int y) { return out.rgba.data() + (static_cast<size_t>(y) * bestW + x) * 4; };
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i];
        // Cell positions include the gutter, so the image itself starts `padding` further in on
        // both axes.
        const int x0 = best[i].first + padding, y0 = best[i].second + padding;
        for (int y = 0; y < image.height; ++y)
            std::memcpy(texel(x0, y0 + y), image.rgba->data() + static_cast<size_t>(y) * image.width * 4,
                        static_cast<size_t>(image.width) * 4);
        // The gutter: edge rows up and down, then edge columns left and right (corners included).
        for (int k = 1; k <= padding; ++k) {
            // Linear filtering at a sprite's edge reads the texel next to it; these copies make
            // that the sprite's own colour, not a neighbour's.
            std::memcpy(texel(x0, y0 - k), texel(x0, y0), static_cast<size_t>(image.width) * 4);
            std::memcpy(texel(x0, y0 + image.height - 1 + k), texel(x0, y0 + image.height - 1),
                        static_cast<size_t>(image.width) * 4);
        }
        // Runs over the gutter rows too, which must be filled by now: their end texels are what
        // spreads into the corners. Done the other way round, the corners would stay transparent.
        for (int y = y0 - padding; y < y0 + image.height + padding; ++y)
            for (int k = 1; k <= padding; ++k) {
                std::memcpy(texel(x0 - k, y), texel(x0, y), 4);
                std::memcpy(texel(x0 + image.width - 1 + k, y), texel(x0 + image.width - 1, y), 4);
            }
        // The region leaves the gutter out and is in page texels, while the visible bounds are
        // relative to the image.
        out.regions.push_back({x0, y0, image.width, image.height});
        out.visible.push_back(AlphaBounds(image));
    }
    return out;
}

}  // namespace marimo
