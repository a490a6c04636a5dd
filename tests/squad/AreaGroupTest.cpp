/*
 * Checks how a camp lays out its slots and how holders rent, release and trade them. A test makes
 * a camp, may move its slots, then creates holders, which take the nearest free slot in the order
 * they are created. Disabling a holder frees its slot, and stepping the world lets the remaining
 * holders make their next pass and move if the gain is large enough. The rented flag on each slot
 * is the state they share, so the tests compare what holders report with what the slots say.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "squad/SquadFixture.h"
#include "support/LogCapture.h"

namespace marimo::testing {
namespace {

// The helpers work on the camp made last and do not check for one, so MakeCamp has to come before
// Place, IndexOf and RentedCount.
class AreaGroupTest : public SquadTest {
protected:
    // A camp of `count` slots at the origin; Place moves them.
    AreaGroup& MakeCamp(int count) {
        Register();
        // Awake waits until the scope ends, so the prefab and count set below are in place when it
        // reads them. The scope ends on return, and the caller gets a camp whose slots already
        // exist.
        World::ConstructionScope scope(world);
        GameObject& o = world.CreateObject("camp");
        auto& group = o.AddComponent<AreaGroup>();
        group.areaPrefab = Template{SquadTemplates::RENTABLE_AREA};
        group.areaCount = count;
        camp_ = &group;
        return group;
    }
    // Moves the first slots in creation order and leaves their rented flags alone. The list must
    // not be longer than the camp's.
    void Place(const std::vector<glm::vec2>& at) {
        for (size_t i = 0; i < at.size(); ++i)
            camp_->AreaList()[i]->transform().SetLocalPosition({at[i].x, at[i].y, 0.0f});
    }
    // An enabled holder rents as it is created, so tests can read its slot without stepping the
    // world.
    AreaSelector& Holder(const std::string& name, bool enabled = true) {
        GameObject& o = world.CreateObject(name);
        return o.AddComponentWith<AreaSelector>([&](AreaSelector& s) { s.SetEnabled(enabled); });
    }
    // The index is the slot's place in creation order, not its rank by distance. A holder without
    // a slot gives -1.
    int IndexOf(const AreaSelector& s) const {
        for (size_t i = 0; i < camp_->AreaList().size(); ++i)
            if (camp_->AreaList()[i].Get() == s.RentedArea()) return static_cast<int>(i);
        return -1;
    }
    // Counts the slots' own flags rather than asking holders, so a slot left rented with no holder
    // would show up.
    int RentedCount() const {
        int n = 0;
        for (auto& a : camp_->AreaList()) n += a->IsRented() ? 1 : 0;
        return n;
    }
    // Not owned: the camp belongs to the world, and each MakeCamp points this at the new one.
    AreaGroup* camp_ = nullptr;
};

// A dozen marimos get more room than three: the slots spread with the squad, up to a cap, and
// keep their order by distance from the centre.
TEST_F(AreaGroupTest, TheCampGrowsWithTheSquadUpToItsCap) {
    AreaGroup& group = MakeCamp(6);
    group.areaRadius = 1.0f;
    group.areaRadiusPerMember = 0.25f;
    group.areaRadiusMax = 2.0f;
    std::vector<glm::vec3> unit;
    // Read before the first step, these positions serve as the layout for radius 1. Each later
    // position must be this one times the radius, which keeps directions and order unchanged.
    for (auto& a : group.AreaList()) unit.push_back(a->transform().LocalPosition());
    struct Case {
        int members;
        // The radius is 1 + 0.25 per member, at most 2: two members give 1.5, four reach the cap
        // exactly, and nine would give 3.25 but stay at 2.
        float radius;
    } cases[] = {{0, 1.0f}, {2, 1.5f}, {4, 2.0f}, {9, 2.0f}};
    std::vector<GameObject*> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // Members carry over from case to case, so the cases must be listed with rising counts;
        // going from 2 to 4 adds two.
        while (static_cast<int>(made.size()) < c.members)
            made.push_back(&BuildActor(world, "m" + std::to_string(made.size()), {Team::Player, {50, 50, 0}}).gameObject());
        // One foe is added per case. Already in the first, counting it would give 1.25 instead of
        // 1.
        BuildActor(world, "foe", {Team::Enemy, {-50, 0, 0}});  // enemies do not count
        world.StepFrames(1);
        EXPECT_FLOAT_EQ(group.CurrentRadius(), c.radius);
        for (size_t i = 0; i < unit.size(); ++i)
            EXPECT_NEAR(glm::distance(group.AreaList()[i]->transform().LocalPosition(), unit[i] * c.radius), 0.0f, 1e-5f);
    }
}

TEST_F(AreaGroupTest, SlotsAreNumberedFromOneWithTheFirstAtTheCentre) {
    AreaGroup& group = MakeCamp(8);
    EXPECT_EQ(AreaGroup::Current(), &group);
    ASSERT_EQ(group.AreaList().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const RentableArea& area = *group.AreaList()[i];
        EXPECT_EQ(area.gameObject().Name(), "RentableArea " + std::to_string(i + 1));
        EXPECT_EQ(area.transform().Parent(), &group.transform());
        const glm::vec3 p = area.transform().LocalPosition();
        EXPECT_EQ(p.z, 0.0f);
        // With 8 slots, slot i lies within i / 8 of the centre: slot 4 within 0.5, slot 7 within
        // 0.875. The small margin allows for rounding.
        EXPECT_LE(glm::length(glm::vec2(p)), static_cast<float>(i) / 8.0f + 1e-6f);
    }
    EXPECT_EQ(group.AreaList()[0]->transform().LocalPosition(), glm::vec3(0.0f));
    // The first holder takes the centre.
    AreaSelector& first = Holder("first");
    EXPECT_EQ(IndexOf(first), 0);
}

TEST_F(AreaGroupTest, RentAndReleaseKeepTheFlag) {
    AreaGroup& group = MakeCamp(1);
    RentableArea& slot = *group.AreaList()[0];
    EXPECT_EQ(slot.Rent(), &slot);
    // Rent returns the slot itself on success and null when it is already taken, so a second
    // renter cannot share it.
    EXPECT_EQ(slot.Rent(), nullptr);
    EXPECT_EQ(group.FindNearestAvailableArea(), nullptr);
    slot.Release();
    EXPECT_FALSE(slot.IsRented());
    EXPECT_EQ(group.FindNearestAvailableArea(), &slot);
}

TEST_F(AreaGroupTest, ABadCampIsRefusedWithItsName) {
    Register();
    struct Case {
        const char* name;
        int count;
        std::string prefab;
        const char* says;
    } cases[] = {
        {"negative count", -1, SquadTemplates::RENTABLE_AREA, "areaCount -1 is negative"},
        {"no template", 2, "", "areaPrefab is not set"},
        {"template without a slot", 1, SquadTemplates::CAMERA_RIG, "has no RentableArea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Held by pointer so that it can be ended before the checks while the object and its group
        // stay in reach for the cleanup.
        World::ConstructionScope* scope = new World::ConstructionScope(world);
        GameObject& o = world.CreateObject("badCamp");
        auto& group = o.AddComponent<AreaGroup>();
        group.areaPrefab = Template{c.prefab};
        group.areaCount = c.count;
        delete scope;  // Awake runs here and throws; the engine logs it
        ASSERT_FALSE(log.errors.empty());
        EXPECT_NE(log.errors.front().find("AreaGroup on 'badCamp'"), std::string::npos) << log.errors.front();
        EXPECT_NE(log.errors.front().find(c.says), std::string::npos) << log.errors.front();
        Destroy(&o);
        // The destroyed camp has to be gone before the next case creates another of the same name.
        world.StepFrames(1);
    }
}

TEST_F(AreaGroupTest, WithoutSlotsOrWithoutAGroupAHolderHoldsNone) {
    MakeCursor();
    data.camp.areaCount = 0;
    // A camp of no slots: resting marimos stand where they are.
    Destroy(&cursor->gameObject());
    world.StepFrames(1);
    // The cursor is made again so that its camp is built with the count of 0 set above.
    MakeCursor({0, 0, 0});
    MarimoActor& m = Marimo({2, 1, 0});
    world.StepFrames(30);
    EXPECT_EQ(m.CurrentPositioningState(), PositioningState::InCamp);
    EXPECT_EQ(m.AreaSelector()->RentedArea(), nullptr);
    // Without a slot the selector offers the marimo's own transform, so its target is where it
    // already stands and it stays at (2, 1).
    EXPECT_EQ(&m.AreaSelector()->GetAreaTransform(), &m.transform());
    EXPECT_LT(glm::distance(Flat(m.transform().Position()), glm::vec2(2, 1)), 0.01f);

    // No group at all: holders wait, once per frame.
    Destroy(&cursor->gameObject());
    world.StepFrames(1);
    // The camp went with the cursor, so no group is current any more.
    EXPECT_EQ(AreaGroup::Current(), nullptr);
    AreaSelector& waiting = Holder("waiting");
    world.StepFrames(5);
    EXPECT_EQ(waiting.RentedArea(), nullptr);
}

TEST_F(AreaGroupTest, MoreHoldersThanSlotsWaitAndTakeTheFirstSlotFreed) {
    MakeCamp(2);
    AreaSelector& a = Holder("a");
    AreaSelector& b = Holder("b");
    AreaSelector& c = Holder("c");
    EXPECT_EQ(RentedCount(), 2);
    EXPECT_EQ(c.RentedArea(), nullptr);
    EXPECT_NE(a.RentedArea(), b.RentedArea());
    const RentableArea* freed = a.RentedArea();
    a.SetEnabled(false);
    EXPECT_EQ(a.RentedArea(), nullptr);
    EXPECT_FALSE(freed->IsRented());
    // Freeing a slot does not hand it over at once; a waiting holder finds it on its own pass,
    // which comes within this time.
    world.StepSeconds(0.12f);  // c's next pass
    EXPECT_EQ(c.RentedArea(), freed);
    EXPECT_EQ(RentedCount(), 2);
}

TEST_F(AreaGroupTest, AHolderMovesOnlyForASlotNearerByMoreThanAQuarterSquared) {
    struct Case {
        const char* name;
        // The gain is the square of this value, as the centre is at 0: 0.5 gives exactly 0.25,
        // which is not more, while 0.51 gives 0.2601.
        float heldAt;  // x of the held slot; the freed slot is at the centre
        bool moves;
    } cases[] = {
        {"squared distances differ by exactly 0.25", 0.5f, false},
        {"by a little more", 0.51f, true},
        {"by much more", 2.0f, true},
        // 0.3 away would be more than 0.25 in plain distance, but only 0.09 squared.
        {"plain distance beyond 0.25 is not enough", 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AreaGroup& group = MakeCamp(2);
        Place({{0, 0}, {c.heldAt, 0}});
        AreaSelector& centre = Holder("centre");
        AreaSelector& outer = Holder("outer");
        ASSERT_EQ(IndexOf(centre), 0);
        ASSERT_EQ(IndexOf(outer), 1);
        centre.SetEnabled(false);
        world.StepSeconds(0.12f);
        EXPECT_EQ(IndexOf(outer), c.moves ? 0 : 1);
        EXPECT_EQ(RentedCount(), 1);
        Destroy(&group.gameObject());
        Destroy(&centre.gameObject());
        Destroy(&outer.gameObject());
        // The step lets the removals take effect, so the next case starts with its own camp and
        // holders only.
        world.StepFrames(1);
    }
}

TEST_F(AreaGroupTest, AFreedCentreGoesToTheFirstHolderWhosePassComesAndTheNextSlotToTheOthers) {
    MakeCamp(4);
    // The squared distances are 0, 1, 2.25 and 4. Three holders fill the first three slots, and
    // the free fourth is too far to tempt anyone.
    Place({{0, 0}, {1, 0}, {0, 1.5f}, {-2, 0}});
    AreaSelector& a = Holder("a");  // centre
    AreaSelector& b = Holder("b");  // 1
    AreaSelector& c = Holder("c");  // 2.25
    ASSERT_EQ(IndexOf(c), 2);
    a.SetEnabled(false);
    world.StepSeconds(0.12f);
    // b's pass comes first and takes the centre; c is offered b's old slot, 1.25 nearer.
    EXPECT_EQ(IndexOf(b), 0);
    EXPECT_EQ(IndexOf(c), 1);
}

TEST_F(AreaGroupTest, EqualDistancesGoToTheSlotMadeFirst) {
    AreaGroup& group = MakeCamp(3);
    Place({{0, 0}, {1, 0}, {-1, 0}});
    // With the centre taken, the other two slots tie at distance 1. The second layout ties them
    // again in other directions, so only creation order can explain the same answer.
    group.AreaList()[0]->Rent();
    EXPECT_EQ(group.FindNearestAvailableArea(), group.AreaList()[1].Get());
    Place({{0, 0}, {0, -1}, {1, 0}});
    EXPECT_EQ(group.FindNearestAvailableArea(), group.AreaList()[1].Get());
}

TEST_F(AreaGroupTest, SelectionStopsWhileTheGameIsPaused) {
    MakeCamp(2);
    Place({{0, 0}, {2, 0}});
    AreaSelector& centre = Holder("centre");
    AreaSelector& outer = Holder("outer");
    Time::SetTimeScale(0.0f);
    centre.SetEnabled(false);
    // Sixty frames pass but no game time, so outer's pass does not come although the free centre
    // is 4 nearer in squared distance.
    world.StepFrames(60);
    EXPECT_EQ(IndexOf(outer), 1);
    Time::SetTimeScale(1.0f);
    world.StepSeconds(0.12f);
    EXPECT_EQ(IndexOf(outer), 0);
}

TEST_F(AreaGroupTest, ARemovedMarimoReleasesItsSlot) {
    MakeCursor();
    MarimoActor& m = Marimo({0, 0, 0});
    world.StepFrames(2);
    // Kept separately because the marimo is about to be removed, while the slot belongs to the
    // camp and remains to be checked.
    const Ref<RentableArea> slot(m.AreaSelector()->RentedArea());
    ASSERT_TRUE(slot);
    ASSERT_TRUE(slot->IsRented());
    m.Health()->SetCurrent(0);
    world.StepFrames(2);
    EXPECT_FALSE(slot->IsRented());
}

}  // namespace
}  // namespace marimo::testing
