/*
 * Gives a totem a random sprite at creation and, when its drop lands, pays out its energy and
 * score.
 */
#include "economy/Totem.h"

#include <stdexcept>

#include "audio/AudioObject.h"
#include "economy/EnergyManager.h"
#include "economy/ScoreManager.h"
#include "platform/render/SpriteRenderer.h"
#include "toolkit/CollectionUtil.h"

namespace marimo {

void Totem::Awake() {
    if (_totemSprites.empty()) return;
    if (auto* renderer = _spriteRenderer.Get()) renderer->SetSprite(CollectionUtil::GetRandom(_totemSprites));
}

void Totem::_OnDropped() {
    landed_ = true;
    onDropped.Invoke();
    if (buildSfx) buildSfx->Play();
    if (auto* energy = EnergyManager::Current()) energy->IncreaseMaxEnergyByTotem();
    // The score is the last step, so a missing manager throws with the totem already landed, its
    // base informed and the energy step done.
    ScoreManager* score = ScoreManager::Current();
    if (!score) throw std::logic_error("Totem \"" + gameObject().Name() + "\" landed with no current ScoreManager");
    score->SetScore(score->Score() + SCORE_PER_TOTEM);
}

}  // namespace marimo
