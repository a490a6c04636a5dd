#include "squad/SquadData.h"

#include <cmath>
#include <stdexcept>

#include "platform/assets/CurveData.h"
#include "platform/assets/DataError.h"
#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/core/Tween.h"

namespace marimo {

namespace {

DataNode AnObject(const DataNode& node) {
    if (!node.IsObject()) node.Fail("expected an object, got " + node.TypeName());
    return node;
}

float ReadFinite(const DataNode& node, std::string_view field) {
    const float value = node.Get<float>(field);
    if (!std::isfinite(value)) node.Child(field).Fail("must be a finite number");
    return value;
}

float ReadNonNegative(const DataNode& node, std::string_view field) {
    const float value = ReadFinite(node, field);
    if (value < 0.0f) node.Child(field).Fail("must be 0 or more");
    return value;
}

float ReadPositive(const DataNode& node, std::string_view field) {
    const float value = ReadFinite(node, field);
    if (!(value > 0.0f)) node.Child(field).Fail("must be more than 0");
    return value;
}

}  // namespace

MarimoKindData SquadData::KindFromData(const std::string& name, const DataNode& node,
                                       const CombatDataRefs& refs) {
    AnObject(node).CheckFields({"basicData", "attackMethod", "attackRange", "_moveVelocityThreshold",
                                "agentRadius", "volumeRadius", "volumePower", "leap", "_stepSound"});
    MarimoKindData kind;
    kind.name = name;
    kind.file = node.File();
    kind.path = node.Path();
    kind.basicData = ReadName(node, "basicData");
    kind.attackMethod = ReadName(node, "attackMethod");
    kind.attackRange = ReadPositive(node, "attackRange");
    kind._moveVelocityThreshold = ReadNonNegative(node, "_moveVelocityThreshold");
    kind.agentRadius = ReadPositive(node, "agentRadius");
    kind.volumeRadius = ReadPositive(node, "volumeRadius");
    kind.volumePower = ReadNonNegative(node, "volumePower");
    if (node.Has("leap")) kind.leap = ReadName(node, "leap");
    kind._stepSound = refs.ReadSoundCue(node, "_stepSound", &kind.stepSoundName);
    return kind;
}

LeapData SquadData::LeapFromData(const std::string& name, const DataNode& node, const CombatDataRefs& refs) {
    AnObject(node).CheckFields({"_leapDuration", "_leapPostDelay", "_leapHeight", "_leapMoveEase",
                                "_leapPositionOffset", "_targetOutRange", "_targetInRange", "_cooltime",
                                "_jumpZPosCurve01", "_leapBeginParticlePrefab", "_leapEndParticlePrefab",
                                "jumpStartSfx", "jumpEndSfx"});
    LeapData leap;
    leap.name = name;
    leap._leapDuration = ReadPositive(node, "_leapDuration");
    leap._leapPostDelay = ReadNonNegative(node, "_leapPostDelay");
    leap._leapHeight = ReadFinite(node, "_leapHeight");
    leap._leapMoveEase = ReadName(node, "_leapMoveEase");
    try {
        FindEase(leap._leapMoveEase);
    } catch (const std::invalid_argument& e) {
        node.Child("_leapMoveEase").Fail(e.what());
    }
    leap._leapPositionOffset = ReadFinite(node, "_leapPositionOffset");
    leap._targetOutRange = ReadNonNegative(node, "_targetOutRange");
    leap._targetInRange = ReadPositive(node, "_targetInRange");
    if (!(leap._targetOutRange < leap._targetInRange))
        node.Child("_targetInRange")
            .Fail("must be larger than _targetOutRange, or no target can ever be leapt to");
    leap._cooltime = ReadNonNegative(node, "_cooltime");
    leap._jumpZPosCurve01 = ReadCurve(node, "_jumpZPosCurve01");
    // The jump's height follows the curve; with no key there would be no arc.
    if (leap._jumpZPosCurve01.Length() == 0) node.Child("_jumpZPosCurve01").Fail("a curve needs at least one key");
    leap._leapBeginParticlePrefab = refs.ReadTemplate(node, "_leapBeginParticlePrefab");
    leap._leapEndParticlePrefab = refs.ReadTemplate(node, "_leapEndParticlePrefab");
    leap.jumpStartSfx = refs.ReadSoundCue(node, "jumpStartSfx");
    leap.jumpEndSfx = refs.ReadSoundCue(node, "jumpEndSfx");
    return leap;
}

SquadData SquadData::FromData(const DataNode& root, const CombatDataRefs& refs) {
    AnObject(root).CheckFields(
        {"marimoKinds", "leapActions", "camp", "cursor", "camera", "obstacleProjector"});
    SquadData data;

    DataNode leaps = AnObject(root.Child("leapActions"));
    for (auto& [name, node] : leaps.Members()) data.leapActions.push_back(LeapFromData(name, node, refs));

    DataNode kinds = AnObject(root.Child("marimoKinds"));
    for (auto& [name, node] : kinds.Members()) {
        MarimoKindData kind = KindFromData(name, node, refs);
        if (!kind.leap.empty() && !data.FindLeap(kind.leap))
            node.Child("leap").Fail("no leap action named \"" + kind.leap + "\" in leapActions");
        data.marimoKinds.push_back(std::move(kind));
    }

    DataNode camp = AnObject(root.Child("camp"));
    camp.CheckFields({"areaCount", "areaRadius", "areaRadiusPerMember", "areaRadiusMax"});
    data.camp.areaCount = camp.Get<int>("areaCount");
    if (data.camp.areaCount < 0) camp.Child("areaCount").Fail("must be 0 or more");
    data.camp.areaRadius = ReadPositive(camp, "areaRadius");
    data.camp.areaRadiusPerMember = ReadNonNegative(camp, "areaRadiusPerMember");
    data.camp.areaRadiusMax = ReadPositive(camp, "areaRadiusMax");
    if (data.camp.areaRadiusMax < data.camp.areaRadius)
        camp.Child("areaRadiusMax").Fail("must be at least areaRadius");
    if (data.camp.areaRadiusMax > 20.0f) camp.Child("areaRadiusMax").Fail("must be 20 world units or less");

    DataNode cursor = AnObject(root.Child("cursor"));
    cursor.CheckFields(
        {"cursorMoveSpeed", "boundOffset", "_visualizerDampFactor", "enemyFindRange", "screenMargin01"});
    data.cursor.cursorMoveSpeed = ReadNonNegative(cursor, "cursorMoveSpeed");
    data.cursor.boundOffset = ReadVec2(cursor, "boundOffset");
    if (data.cursor.boundOffset.x < 0.0f || data.cursor.boundOffset.y < 0.0f)
        cursor.Child("boundOffset").Fail("must be 0 or more on both axes (it shrinks the field's bound)");
    data.cursor.boundOffsetPath = cursor.Child("boundOffset").Path();
    data.cursor.file = cursor.File();
    data.cursor._visualizerDampFactor = ReadNonNegative(cursor, "_visualizerDampFactor");
    data.cursor.enemyFindRange = ReadPositive(cursor, "enemyFindRange");
    {
        DataNode m = AnObject(cursor.Child("screenMargin01"));
        m.CheckFields({"sides", "top", "bottom"});
        auto margin = [&](const char* f) {
            const float v = ReadNonNegative(m, f);
            if (v >= 0.5f) m.Child(f).Fail("must be below 0.5 (a margin of half the screen leaves no room)");
            return v;
        };
        data.cursor.screenMargin01 = {margin("sides"), margin("top"), margin("bottom")};
        if (data.cursor.screenMargin01.y + data.cursor.screenMargin01.z >= 0.9f)
            m.Fail("top and bottom together must leave at least a tenth of the screen");
    }

    DataNode camera = AnObject(root.Child("camera"));
    camera.CheckFields({"_moveDampingFactor"});
    data.camera._moveDampingFactor = ReadNonNegative(camera, "_moveDampingFactor");

    DataNode projector = AnObject(root.Child("obstacleProjector"));
    projector.CheckFields({"_projectRadius", "_centerOffset"});
    data.obstacleProjector._projectRadius = ReadNonNegative(projector, "_projectRadius");
    data.obstacleProjector._centerOffset = ReadVec2(projector, "_centerOffset");
    return data;
}

void SquadData::SetField(glm::vec2 center, glm::vec2 size) {
    const glm::vec2 half = size * 0.5f;
    if (cursor.boundOffset.x > half.x || cursor.boundOffset.y > half.y)
        throw DataError(cursor.file, cursor.boundOffsetPath,
                        "must not exceed half the battlefield's size on either axis (the cursor's bound would be empty)");
    cursor.boundHalfSize = half;
    cursor.boundCenter = center;
}

SquadData SquadData::LoadFile(const std::string& path, const CombatDataRefs& refs) {
    DataFile file = DataFile::Load(path);
    return FromData(file.Root(), refs);
}

const MarimoKindData* SquadData::FindKind(const std::string& name) const {
    for (const auto& k : marimoKinds)
        if (k.name == name) return &k;
    return nullptr;
}

const LeapData* SquadData::FindLeap(const std::string& name) const {
    for (const auto& l : leapActions)
        if (l.name == name) return &l;
    return nullptr;
}

}  // namespace marimo
