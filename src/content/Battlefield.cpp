/*
 * Reads the battlefield's designer data with its checks, then turns the checked record into
 * objects and a nav mesh. Read takes the centre and size before the props, because ReadProps
 * measures each prop against that rectangle. Build hangs ground tiles and props under one root and
 * gathers a footprint for each obstacle as it goes. Navigation comes last, since it needs the
 * whole list of footprints.
 */
#include "content/Battlefield.h"

#include <cmath>

#include "platform/assets/DataNode.h"
#include "platform/assets/DataValues.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavFootprint.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/BillboardBase.h"

namespace marimo {

namespace {




// `d` must already hold its centre and size; the rest of it is not looked at. Decorations come out
// with footprintRadius at its default of 0.
std::vector<BattlefieldData::Prop> ReadProps(const DataNode& list, bool obstacle, const BattlefieldData& d) {
    std::vector<BattlefieldData::Prop> out;
    for (const DataNode& e : list.Elements()) {
        if (obstacle)
            e.CheckFields({"sprite", "position", "scale", "footprintRadius"});
        else
            e.CheckFields({"sprite", "position", "scale"});
        BattlefieldData::Prop p;
        p.sprite = ReadSpriteName(e, "sprite");
        if (p.sprite.empty()) e.Child("sprite").Fail("must name a sprite");
        p.position = ReadVec2(e, "position");
        glm::vec2 rel = p.position - d.center;
        // Measures the prop's position only, not its drawn size or footprint, and a position
        // exactly on the edge passes. With centre 10 and size 40, x may run from -10 to 30.
        if (std::abs(rel.x) > d.size.x * 0.5f || std::abs(rel.y) > d.size.y * 0.5f)
            e.Child("position").Fail("lies outside the battlefield");
        p.scale = ReadFloatIn(e, "scale", 0.05f, 20.0f);
        if (obstacle) {
            p.footprintRadius = ReadFloatIn(e, "footprintRadius", 0.05f, 10.0f);
            // The clearance is counted from the footprint's rim: a radius of 1.5 needs a distance
            // of at least 4.5 from the centre.
            if (glm::length(rel) < p.footprintRadius + 3.0f)
                e.Child("position").Fail("an obstacle must keep 3 units clear of the centre, where the squad starts");
        }
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace

BattlefieldData BattlefieldData::Read(const DataNode& n, const LoadContext&) {
    n.CheckFields({"center", "size", "groundSprite", "groundTileSize", "groundSortingOrder", "backgroundColor", "nav",
                   "obstacles", "decorations"});
    BattlefieldData d;
    d.center = ReadVec2(n, "center");
    d.size = ReadVec2(n, "size");
    // Written as a negated "inside" test so that a NaN side is refused too: comparisons with NaN
    // are false.
    if (!(d.size.x >= 4.0f && d.size.y >= 4.0f && d.size.x <= 1000.0f && d.size.y <= 1000.0f))
        n.Child("size").Fail("each side " + RuleIn(4.0f, 1000.0f));
    d.groundSprite = ReadSpriteName(n, "groundSprite");
    d.groundTileSize = ReadFloatIn(n, "groundTileSize", 0.5f, 100.0f);
    d.groundSortingOrder = ReadIntIn(n, "groundSortingOrder", -10000, 10000);
    d.backgroundColor = ReadColor(n, "backgroundColor");
    DataNode nav = n.Child("nav");
    nav.CheckFields({"cellSize", "agentRadius", "maxAgents", "maxAgentRadius"});
    d.nav.cellSize = ReadFloatIn(nav, "cellSize", 0.02f, 2.0f);
    d.nav.agentRadius = ReadFloatIn(nav, "agentRadius", 0.0f, 5.0f);
    d.nav.maxAgents = ReadIntIn(nav, "maxAgents", 1, 4096);
    d.nav.maxAgentRadius = ReadFloatIn(nav, "maxAgentRadius", 0.05f, 10.0f);
    d.obstacles = ReadProps(n.Child("obstacles"), true, d);
    d.decorations = ReadProps(n.Child("decorations"), false, d);
    return d;
}

Battlefield::Built Battlefield::Build(World& world, const BattlefieldData& d) {
    Built built;
    GameObject& root = world.CreateObject("Battlefield");
    built.root = &root;

    // Tiles overlap the rectangle's edge a little so no sky shows at the border.
    const int nx = static_cast<int>(std::ceil(d.size.x / d.groundTileSize));
    // Rounded up, so the grid never falls short: a side of 10 with tiles of 4 takes 3 tiles and
    // covers 12.
    const int ny = static_cast<int>(std::ceil(d.size.y / d.groundTileSize));
    auto groundSprite = SpriteLibrary::Get(d.groundSprite, {0.5f, 0.5f}, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT);
    const float spriteWorld = groundSprite ? groundSprite->WorldSize().x : 1.0f;
    // Scales by the sprite's width alone: a sprite 2 units wide on tiles of 4 gets 2. A missing
    // sprite counts as 1 unit wide, and a zero width skips the division.
    const float tileScale = spriteWorld > 0.0f ? d.groundTileSize / spriteWorld : 1.0f;
    GameObject& ground = world.CreateObject("Ground", &root.transform());
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) {
            GameObject& tile = world.CreateObject("tile", &ground.transform());
            // The grid starts at the rectangle's minimum corner, and the half tile brings each
            // position to the tile's middle, where the pivot is. With centre 0, size 10 and tiles
            // of 4, the middles are at -3, 1 and 5, so the surplus of 2 lies past the maximum
            // edge.
            glm::vec2 at = d.center - d.size * 0.5f +
                           glm::vec2((ix + 0.5f) * d.groundTileSize, (iy + 0.5f) * d.groundTileSize);
            tile.transform().SetPosition({at.x, at.y, 0.0f});
            // The extra 1% makes neighbouring tiles overlap slightly, so that no seam shows
            // between them.
            tile.transform().SetLocalScale(glm::vec3(tileScale * 1.01f));
            auto& sr = tile.AddComponent<SpriteRenderer>();
            sr.SetSprite(groundSprite);
            sr.SetSortingOrder(d.groundSortingOrder);
        }

    std::vector<NavFootprint> blocking;
    // Makes two objects: an unscaled holder at the ground position, which is returned, and a body
    // below it with the scale, sprite and billboard. Scaling and turning the body thus leave the
    // holder as it is.
    auto prop = [&](const BattlefieldData::Prop& p, const char* name) -> GameObject& {
        GameObject& go = world.CreateObject(name, &root.transform());
        go.transform().SetPosition({p.position.x, p.position.y, 0.0f});
        GameObject& body = world.CreateObject(p.sprite, &go.transform());
        body.transform().SetLocalScale(glm::vec3(p.scale));
        auto& sr = body.AddComponent<SpriteRenderer>();
        // Standing props: feet on the ground.
        sr.SetSprite(SpriteLibrary::Get(p.sprite, {0.5f, 0.06f}, SpriteLibrary::DEFAULT_PIXELS_PER_UNIT));
        body.AddComponent<BillboardBase>();
        return go;
    };
    for (const auto& o : d.obstacles) {
        built.obstacles.push_back(&prop(o, "Obstacle"));
        // The radius is used as given and not multiplied by the prop's scale, so a change of scale
        // in the data calls for a look at footprintRadius too.
        blocking.push_back(NavFootprint::Circle(o.position, o.footprintRadius));
    }
    // Decorations add no footprint, so the nav mesh ignores them.
    for (const auto& deco : d.decorations) prop(deco, "Decoration");

    NavSystem& nav = NavSystem::Install(world);
    nav.Build(d.center, d.size, blocking, d.nav);
    return built;
}

}  // namespace marimo
