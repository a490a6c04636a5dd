/*
 * Turns the squad's JSON tree into plain value structs and checks each section as it is read. Read
 * fills a local SquadData and returns it only at the end, so an error thrown on the way leaves the
 * caller with nothing partial. Leap names are resolved here, while unit kinds and attack methods
 * stay as names. SetField must follow Read before the cursor's bound is used, since the field's
 * size comes from elsewhere. The two Find methods search the finished lists by name.
 */
#include "squad/SquadData.h"

#include <stdexcept>

#include "combat/DataReferences.h"
#include "platform/assets/CurveData.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Tween.h"

namespace marimo {

// Reads one kind by itself. A leap name is only stored here; Read checks that it exists, so a
// direct caller gets it unchecked. The file and path are copied because the names resolved later
// may still need an error that points to this node.
MarimoKindData SquadData::KindFromData(const std::string& name, const DataNode& node,
                                       const LoadContext& context) {
    node.RequireObject().CheckFields({"basicData", "attackMethod", "attackRange", "_moveVelocityThreshold",
                                "agentRadius", "volumeRadius", "volumePower", "leap", "_stepSound"});
    MarimoKindData kind;
    kind.name = name;
    kind.file = node.File();
    kind.path = node.Path();
    kind.basicDataName = ReadName(node, "basicData");
    kind.attackMethodName = ReadName(node, "attackMethod");
    kind.attackRange.range = ReadAbove(node, "attackRange", 0.0f);
    kind.marimo._moveVelocityThreshold = ReadAtLeast(node, "_moveVelocityThreshold", 0.0f);
    kind.agentRadius = ReadAbove(node, "agentRadius", 0.0f);
    kind.volumeRadius = ReadAbove(node, "volumeRadius", 0.0f);
    kind.volume.volumePower = ReadAtLeast(node, "volumePower", 0.0f);
    // Without the field the string stays empty, which Read takes to mean that the kind has no
    // leap.
    if (node.Has("leap")) kind.leap = ReadName(node, "leap");
    kind.marimo._stepSound = ReadSoundCue(node, "_stepSound", context, &kind.stepSoundName);
    return kind;
}

LeapData SquadData::LeapFromData(const std::string& name, const DataNode& node, const LoadContext& context) {
    node.RequireObject().CheckFields({"_leapDuration", "_leapPostDelay", "_leapHeight", "_leapMoveEase",
                                "_leapPositionOffset", "_targetOutRange", "_targetInRange", "_cooltime",
                                "_jumpZPosCurve01", "_leapBeginParticlePrefab", "_leapEndParticlePrefab",
                                "jumpStartSfx", "jumpEndSfx"});
    LeapData leap;
    leap.name = name;
    leap._leapDuration = ReadAbove(node, "_leapDuration", 0.0f);
    leap._leapPostDelay = ReadAtLeast(node, "_leapPostDelay", 0.0f);
    // Read without a lower limit, as is _leapPositionOffset below, so negative values such as an
    // offset of -0.4 are accepted.
    leap._leapHeight = node.Get<float>("_leapHeight");
    leap._leapMoveEase = ReadName(node, "_leapMoveEase");
    // The lookup is made only for its exception, and the ease is kept as a name. Catching it here
    // turns a bad name into an error at this field rather than one without a place in the file.
    try {
        FindEase(leap._leapMoveEase);
    } catch (const std::invalid_argument& e) {
        node.Child("_leapMoveEase").Fail(e.what());
    }
    leap._leapPositionOffset = node.Get<float>("_leapPositionOffset");
    leap._targetOutRange.range = ReadAtLeast(node, "_targetOutRange", 0.0f);
    leap._targetInRange.range = ReadAbove(node, "_targetInRange", 0.0f);
    // Equal radii are refused too: 2 and 5 pass, 2 and 2 do not. Written as a negated "less than",
    // the test also fails when either value is NaN.
    if (!(leap._targetOutRange.range < leap._targetInRange.range))
        node.Child("_targetInRange")
            .Fail("must be larger than _targetOutRange, or no target can ever be leapt to");
    leap._cooltime = ReadAtLeast(node, "_cooltime", 0.0f);
    leap._jumpZPosCurve01 = ReadCurve(node, "_jumpZPosCurve01");
    // The jump's height follows the curve; with no key there would be no arc.
    if (leap._jumpZPosCurve01.Length() == 0) node.Child("_jumpZPosCurve01").Fail("a curve needs at least one key");
    leap._leapBeginParticlePrefab = ReadTemplate(node, "_leapBeginParticlePrefab", context);
    leap._leapEndParticlePrefab = ReadTemplate(node, "_leapEndParticlePrefab", context);
    leap.jumpStartSfx = ReadSoundCue(node, "jumpStartSfx", context);
    leap.jumpEndSfx = ReadSoundCue(node, "jumpEndSfx", context);
    return leap;
}

SquadData SquadData::Read(const DataNode& root, const LoadContext& context) {
    root.RequireObject().CheckFields(
        {"marimoKinds", "leapActions", "camp", "cursor", "camera", "obstacleProjector"});
    SquadData data;

    // Leaps are read before kinds because each kind's leap is looked up in data.leapActions below;
    // in the other order every named leap would be reported as missing.
    DataNode leaps = root.Child("leapActions").RequireObject();
    for (auto& [name, node] : leaps.Members()) data.leapActions.push_back(LeapFromData(name, node, context));

    DataNode kinds = root.Child("marimoKinds").RequireObject();
    for (auto& [name, node] : kinds.Members()) {
        MarimoKindData kind = KindFromData(name, node, context);
        if (!kind.leap.empty() && !data.FindLeap(kind.leap))
            node.Child("leap").Fail("no leap action named \"" + kind.leap + "\" in leapActions");
        data.marimoKinds.push_back(std::move(kind));
    }

    DataNode camp = root.Child("camp").RequireObject();
    camp.CheckFields({"areaCount", "areaRadius", "areaRadiusPerMember", "areaRadiusMax"});
    data.camp.areaCount = ReadIntIn(camp, "areaCount", 0, 100);
    data.camp.areaRadius = ReadAbove(camp, "areaRadius", 0.0f);
    data.camp.areaRadiusPerMember = ReadAtLeast(camp, "areaRadiusPerMember", 0.0f);
    data.camp.areaRadiusMax = ReadAbove(camp, "areaRadiusMax", 0.0f);
    // Equal values pass.
    if (data.camp.areaRadiusMax < data.camp.areaRadius)
        camp.Child("areaRadiusMax").Fail("must be at least areaRadius");
    // Since areaRadius may not exceed areaRadiusMax, this one limit holds for both.
    NumberAtMost(camp.Child("areaRadiusMax"), 20.0f);  // world units

    DataNode cursor = root.Child("cursor").RequireObject();
    cursor.CheckFields(
        {"cursorMoveSpeed", "boundOffset", "_visualizerDampFactor", "enemyFindRange", "screenMargin01"});
    data.cursor.cursorMoveSpeed = ReadAtLeast(cursor, "cursorMoveSpeed", 0.0f);
    data.cursor.boundOffset = ReadVec2(cursor, "boundOffset");
    // A negative offset would widen the bound instead: half a field of 8 with an offset of -1
    // would let the cursor reach 9.
    if (data.cursor.boundOffset.x < 0.0f || data.cursor.boundOffset.y < 0.0f)
        cursor.Child("boundOffset").Fail("must be 0 or more on both axes (it shrinks the field's bound)");
    // SetField has no node to raise its error on, so the place of boundOffset is remembered here
    // along with the file.
    data.cursor.boundOffsetPath = cursor.Child("boundOffset").Path();
    data.cursor.file = cursor.File();
    data.cursor._visualizerDampFactor = ReadAtLeast(cursor, "_visualizerDampFactor", 0.0f);
    data.cursor.enemyFindRange.range = ReadAbove(cursor, "enemyFindRange", 0.0f);
    {
        DataNode m = cursor.Child("screenMargin01").RequireObject();
        m.CheckFields({"sides", "top", "bottom"});
        // Checks one margin alone. The name passed in serves both for the read and for the error,
        // so a failure points to the exact margin.
        auto margin = [&](const char* f) {
            const float v = ReadAtLeast(m, f, 0.0f);
            if (v >= 0.5f) m.Child(f).Fail("must be below 0.5 (a margin of half the screen leaves no room)");
            return v;
        };
        data.cursor.screenMargin01 = {margin("sides"), margin("top"), margin("bottom")};
        // Each margin can pass its own check and still leave too little together: 0.46 and 0.46
        // are both below 0.5 but add up to 0.92.
        if (data.cursor.screenMargin01.y + data.cursor.screenMargin01.z >= 0.9f)
            m.Fail("top and bottom together must leave at least a tenth of the screen");
    }

    DataNode camera = root.Child("camera").RequireObject();
    camera.CheckFields({"_moveDampingFactor"});
    data.camera._moveDampingFactor = ReadAtLeast(camera, "_moveDampingFactor", 0.0f);

    DataNode projector = root.Child("obstacleProjector").RequireObject();
    projector.CheckFields({"_projectRadius", "_centerOffset"});
    data.obstacleProjector._projectRadius = ReadAtLeast(projector, "_projectRadius", 0.0f);
    data.obstacleProjector._centerOffset = ReadVec2(projector, "_centerOffset");
    return data;
}

// Halves the field's size and compares it with the offset before anything is assigned, so a failed
// call leaves the cursor's bound as it was. A field of 16 by 10 gives a half size of (8, 5), and
// an offset of (1, 2) then leaves limits of 7 and 3. An offset equal to the half size is allowed
// and leaves a limit of 0. A larger one would make the limit negative and hand std::clamp a lower
// end above its upper end, which is undefined.
void SquadData::SetField(glm::vec2 center, glm::vec2 size) {
    const glm::vec2 half = size * 0.5f;
    if (cursor.boundOffset.x > half.x || cursor.boundOffset.y > half.y)
        throw DataError(cursor.file, cursor.boundOffsetPath,
                        "must not exceed half the battlefield's size on either axis (the cursor's bound would be empty)");
    cursor.boundHalfSize = half;
    cursor.boundCenter = center;
}

// Linear search by exact name, giving the first match or null. The pointer refers into
// marimoKinds, so adding kinds or destroying this SquadData can leave it dangling.
const MarimoKindData* SquadData::FindKind(const std::string& name) const {
    for (const auto& k : marimoKinds)
        if (k.name == name) return &k;
    return nullptr;
}

// Works like FindKind, with the same limit on how long the pointer lasts. Read calls it on the
// half-built data, which works because leapActions is complete by then.
const LeapData* SquadData::FindLeap(const std::string& name) const {
    for (const auto& l : leapActions)
        if (l.name == name) return &l;
    return nullptr;
}

}  // namespace marimo
