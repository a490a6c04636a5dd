// A new enemy kind is data only: a unit kind (actor_basic_data.json), an enemy kind
// (enemies.json), its looks (unit_visuals.json) and a sprite. Given all four it loads and plays
// whole; short of one, the load stops naming the kind and what it lacks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "combat/FeedbackController.h"
#include "combat/GaugeValue.h"
#include "content/EnemyTemplates.h"
#include "content/GameContent.h"
#include "content/UnitVisuals.h"
#include "enemies/EnemyActor.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/AssetRoot.h"
#include "platform/assets/DataError.h"
#include "platform/backend/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/TestWorld.h"
#include "support/ScopedEnv.h"
#include "support/TextEdit.h"

namespace marimo {
namespace {

namespace fs = std::filesystem;

// Names the template to instantiate and the word each error message must contain, so it has to
// match the "EnemyNew" keys spelled out in MakeAssets. The lower-case enemy_new there is a
// different name, shared by the unit kind and the sprite.
constexpr const char* KIND = "EnemyNew";

// The four parts of the new kind; a variant leaves one out.
enum class Part { None, UnitKind, EnemyKind, Looks, Sprite };

// A file that cannot be opened reads as an empty string; nothing is thrown here.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::trunc);
    out << text;
}

// Puts `entry` first in the object that `opening` begins.
void InsertAfter(const fs::path& file, const std::string& opening, const std::string& entry) {
    // The comma after the entry means the object must already hold at least one member, or the
    // result is not valid JSON. `"enemies": {` becomes `"enemies": {`, a new line, `"EnemyNew":
    // {...},` and then the shipped entries.
    WriteText(file, testing::ReplacedOnce(ReadText(file), opening, opening + "\n" + entry + ","));
}

struct NewEnemyKindTest : ::testing::Test {
    const fs::path shipped = AssetLoader::DefaultRoot();
    fs::path root;
    // Every later test reads the shipped assets again.
    testing::ScopedEnv assets{AssetRoot::ENVIRONMENT, shipped.c_str()};

    // Runs more than once in the test that loops over cases, so it must accept a folder that is
    // already gone. The error_code overload keeps a failed delete from throwing, and remove_all
    // deletes links without following them, so the shipped files stay.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // A copy of the shipped assets with the new kind in every place but `missing`; it becomes
    // the asset root.
    void MakeAssets(Part missing) {
        // The part's number and the test's name keep the folders of different tests and cases
        // apart: Part::None gives "new_enemy_kind_0_" and the test name, Part::Sprite
        // "new_enemy_kind_4_" and the test name.
        root = fs::path(::testing::TempDir()) /
               ("new_enemy_kind_" + std::to_string(static_cast<int>(missing)) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Whatever an interrupted run left behind has to go first, since creating a link over an
        // existing one throws.
        fs::remove_all(root);
        // Makes the root itself as well, which the links and the data copy below need to exist.
        fs::create_directories(root / "sprites");
        for (const char* folder : {"fonts", "sounds"})
            fs::create_directory_symlink(shipped / folder, root / folder);
        // The data is truly copied because InsertAfter rewrites files in it; through a link those
        // writes would land in the shipped ones. The sprites folder is a real folder of links for
        // the same reason: a picture can be added to it without touching the shipped folder.
        fs::copy(shipped / "data", root / "data", fs::copy_options::recursive);
        for (const auto& sprite : fs::directory_iterator(shipped / "sprites"))
            fs::create_symlink(sprite.path(), root / "sprites" / sprite.path().filename());

        // Part::None equals none of the parts tested here and below, so all four pieces go in; any
        // other value skips exactly one.
        if (missing != Part::UnitKind)
            InsertAfter(
                root / "data/actor_basic_data.json", "\"actorBasicData\": {",
                R"("enemy_new": { "Hp": 30, "Attack": 3, "MoveSpeed": 1.5, "_hitSound": "hit", "_dieSound": "die" })");
        if (missing != Part::EnemyKind)
            InsertAfter(root / "data/enemies.json", "\"enemies\": {", R"("EnemyNew": {
      "basicData": "enemy_new", "stunDuration": 0.2, "_priority": 1, "_lifeCycleUpdateInterval": 0.2,
      "_overMovingDistance": 1.0, "_moveSpeedMultiplierPerDistance": [ { "time": 0, "value": 1 } ],
      "agentRadius": 0.4, "hitRadius": 0.5, "deathParticle": "EnemyPoof",
      "attack": { "_method": "enemy_bite", "_attackPredelay": 0.3, "range": 1.0 },
      "drop": { "itemPrefab": "GoldCoin", "dropCount": 2, "spreadForce": 1.5 } })");
        if (missing != Part::Looks)
            InsertAfter(
                root / "data/unit_visuals.json", "\"units\": {",
                R"("EnemyNew": { "sprite": "enemy_new", "scale": 0.9, "shadowScale": 0.7, "gauge": "Enemy" })");
        // Borrows a shipped picture under the file name that the looks entry refers to.
        if (missing != Part::Sprite)
            fs::copy_file(shipped / "sprites/enemy_minion.svg", root / "sprites/enemy_new.svg");
        AssetRoot::Use(root.string());
    }

    // Depth first, the node itself before its children; the first match wins, and nullptr means
    // that nothing in the tree bears the name.
    static GameObject* Find(GameObject& at, const std::string& name) {
        if (at.Name() == name) return &at;
        for (Transform* c : at.transform().Children())
            if (GameObject* f = Find(c->gameObject(), name)) return f;
        return nullptr;
    }
};

TEST_F(NewEnemyKindTest, FourPiecesOfDataMakeAKindThatPlaysWhole) {
    MakeAssets(Part::None);
    TestWorld world;
    Platform::Install(world);
    std::shared_ptr<GameContent> content = GameContent::Load(world, root.string());

    GameObject& foe = world.Instantiate(KIND, nullptr, glm::vec3(3, 2, 0));
    world.StepFrames(2);
    auto* enemy = foe.GetComponent<EnemyActor>();
    ASSERT_NE(enemy, nullptr);
    // 30 is the "Hp" written into actor_basic_data.json, reached through the enemy kind's
    // "basicData".
    EXPECT_EQ(enemy->Health()->Current(), 30) << "its own unit kind";
    EXPECT_NE(enemy->onDieFeedback.Get(), nullptr) << "its death leaves the puff";

    GameObject* hitbox = Find(foe, EnemyTemplates::HITBOX);
    ASSERT_NE(hitbox, nullptr);
    auto* circle = hitbox->GetComponent<CircleCollider2D>();
    ASSERT_NE(circle, nullptr);
    // The hitRadius of 0.5; the agentRadius is 0.4, so a mix-up of the two would show.
    EXPECT_FLOAT_EQ(circle->radius(), 0.5f);
    EXPECT_EQ(circle->layerName(), content->physicsLayers.hitbox);
    // A shot's query finds it where it stands: shots can hit it.
    EXPECT_EQ(
        Physics2D::OverlapCircleCount({3, 2}, 0.1f, Physics2D::LayerMask({content->physicsLayers.hitbox})),
        1);

    GameObject* sprite = Find(foe, UnitVisuals::SPRITE);
    ASSERT_NE(sprite, nullptr) << "drawn with its looks";
    EXPECT_NE(sprite->GetComponent<SpriteRenderer>(), nullptr);
}

TEST_F(NewEnemyKindTest, AKindShortOfOnePieceStopsTheLoadNamingItAndWhatIsMissing) {
    struct Case {
        Part missing;
        const char* file;     // where the error points
        const char* lacking;  // what the message says is missing
    };
    // The file expected is the one holding the broken reference, which need not be the one that
    // lacks the entry: without the unit kind, it is enemies.json whose "basicData" leads nowhere.
    const Case cases[] = {
        {Part::UnitKind, "enemies.json", "no unit kind named \"enemy_new\""},
        {Part::EnemyKind, "unit_visuals.json", "no unit kind named \"EnemyNew\""},
        {Part::Looks, "unit_visuals.json", "no looks for the unit kind \"EnemyNew\""},
        {Part::Sprite, "unit_visuals.json", "no sprite named \"enemy_new\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lacking);
        MakeAssets(c.missing);
        // A fresh world for each case, so nothing from a load that stopped halfway reaches the
        // next one.
        TestWorld world;
        Platform::Install(world);
        try {
            GameContent::Load(world, root.string());
            ADD_FAILURE() << "the load went through";
        } catch (const DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(e.File().find(c.file), std::string::npos) << message;
            // Two of the messages looked for below name only enemy_new. This check is
            // case-sensitive, so they must name EnemyNew as well.
            EXPECT_NE(message.find(KIND), std::string::npos) << "names the kind: " << message;
            EXPECT_NE(message.find(c.lacking), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
        }
        // Each case has its own folder and root remembers just the latest, so it is deleted before
        // the next MakeAssets replaces the path.
        TearDown();
    }
}

}  // namespace
}  // namespace marimo
