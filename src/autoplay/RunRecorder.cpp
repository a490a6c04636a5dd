/*
 * Fills a RunSummary by reading the scene's managers once a frame and comparing each value with
 * the one kept from the frame before. AfterFrame drives this: the log counts are refreshed on
 * every call, the rest only while the view is in play and a score keeper exists. Gold totals come
 * from a listener instead, which Watch ties to the current gold manager. Finish works out the
 * values that need the whole run, so it belongs after the last AfterFrame.
 */
#include "autoplay/RunRecorder.h"

#include <algorithm>
#include <cmath>

#include "autoplay/GameView.h"
#include "combat/Actor.h"
#include "economy/EnergyManager.h"
#include "economy/GoldManager.h"
#include "economy/LevelManager.h"
#include "economy/ScoreManager.h"
#include "economy/TotemBase.h"
#include "enemies/EnemyActor.h"
#include "flow/LevelUpOffers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "upgrades/abilities/AbilityInfo.h"
#include "upgrades/abilities/AbilitySelector.h"
#include "upgrades/blessings/BlessButtonBase.h"
#include "upgrades/blessings/BlessButtonInfo.h"

namespace marimo {

namespace {

int TotemCount() {
    int n = 0;
    for (const TotemBase* base : TotemBase::ActiveInstances())
        if (base) n += base->CurrentTotemCount();
    return n;
}

// The id of the ability whose effect this is, among the selector's lists.
std::string AbilityId(const AbilitySelector* selector, const AbilityBase* effect) {
    if (selector) {
        // Matches by address, so an effect is found only if it is the very object an info in the
        // lists holds.
        auto match = [effect](const std::shared_ptr<AbilityInfo>& info) { return info && info->Method.get() == effect; };
        if (match(selector->_hpRecoverAbility)) return selector->_hpRecoverAbility->id;
        for (const auto& list : {&selector->_marimoAbilities, &selector->_uniqueAbilities})
            for (const auto& info : *list)
                if (match(info)) return info->id;
    }
    return "unknown";
}

}  // namespace

// The log counts at construction are the baselines AfterFrame subtracts: with 3 errors before the
// run and 5 now, 2 are this run's.
RunRecorder::RunRecorder()
    : exceptionsAtStart_(Log::Count(LogType::Exception)),
      errorsAtStart_(Log::Count(LogType::Error)),
      assertsAtStart_(Log::Count(LogType::Assert)),
      firstProblem_(std::make_shared<std::string>()) {
    // The listener shares ownership of the string instead of capturing `this`. Once the string
    // holds a message, later problems leave it alone, so the first one stays.
    logToken_ = Log::Subscribe([problem = firstProblem_](const std::string& message, const std::string&, LogType type) {
        if ((type == LogType::Exception || type == LogType::Error || type == LogType::Assert) && problem->empty())
            *problem = std::string(ToString(type)) + ": " + message;
    });
    // Abilities picked before this run (an earlier run in the same process) are not this run's.
    picksSeen_ = AbilitySelector::ActiveAbilities().size();
}

RunRecorder::~RunRecorder() { Log::Unsubscribe(logToken_); }

void RunRecorder::AfterFrame(World&, const GameView& view) {
    ++summary_.frames;
    summary_.checks.exceptions = Log::Count(LogType::Exception) - exceptionsAtStart_;
    summary_.checks.errors = Log::Count(LogType::Error) - errorsAtStart_ + Log::Count(LogType::Assert) - assertsAtStart_;
    summary_.checks.firstProblem = *firstProblem_;
    // Outside play nothing below runs, so playTime_ and the last values read stay as they were for
    // Finish.
    if (!view.InPlay() || !ScoreManager::Current()) return;
    if (!playing_) {
        playing_ = true;
        playStart_ = Time::GameTime();
        // Starting from the current score keeps the first comparison below from seeing a fall.
        lastScore_ = ScoreManager::Current()->Score();
    }
    playTime_ = Time::GameTime() - playStart_;
    Watch(view);
    CountKills();
    RecordPicks(view);
    RecordBlessing(view);

    const int score = ScoreManager::Current()->Score();
    if (score < lastScore_) summary_.checks.scoreNeverFell = false;
    lastScore_ = score;
    if (const GoldManager* gold = GoldManager::Current(); gold && gold->Gold() < 0)
        summary_.checks.goldNeverNegative = false;
    if (const EnergyManager* energy = EnergyManager::Current(); energy && energy->Energy() < 0)
        summary_.checks.energyNeverNegative = false;
    summary_.checks.maxEnemiesEnabled = std::max(summary_.checks.maxEnemiesEnabled, EnemyActor::Count());
    summary_.itemsOnGroundPeak = std::max(summary_.itemsOnGroundPeak, view.ItemsOnGround());

    if (const LevelManager* level = LevelManager::Current()) {
        const int l = level->Level0();
        // One frame may raise the level by several: from 2 to 4 adds 2 to levelUps and pushes the
        // same play time twice, so levelUpTimes keeps one entry per level gained.
        if (l > lastLevel_) {
            summary_.checks.levelUps += l - lastLevel_;
            if (summary_.firstLevelUp < 0.0) summary_.firstLevelUp = playTime_;
            for (int k = lastLevel_; k < l; ++k) summary_.levelUpTimes.push_back(playTime_);
        }
        lastLevel_ = l;
    }
    const bool offerOpen = view.OfferOpen();
    // Counts only the change from closed to open, so an offer that stays up for many frames counts
    // once.
    if (offerOpen && !offerWasOpen_) ++summary_.checks.offersOpened;
    offerWasOpen_ = offerOpen;
    if (summary_.firstTotem < 0.0 && TotemCount() > 0) summary_.firstTotem = playTime_;

    // A loop, since one frame may cross several seconds: with nextSecond_ at 2 and playTime_ at
    // 3.2, points 2 and 3 are both added from the same readings and the timeline has no gap. The
    // first frame in play gives point 0.
    while (playTime_ >= nextSecond_) {
        TimelinePoint p = Sample(view);
        p.second = nextSecond_;
        summary_.timeline.push_back(p);
        ++nextSecond_;
    }
    // Entry n stands for second n * 30, so a run of 95 seconds holds four: 0, 30, 60 and 90.
    while (playTime_ >= nextSquadSample_) {
        summary_.squad.push_back(view.Squad().count);
        nextSquadSample_ += RunSummary::SQUAD_SAMPLE_SECONDS;
    }
}

void RunRecorder::Watch(const GameView&) {
    GoldManager* gold = GoldManager::Current();
    if (gold == goldManager_.Get()) return;
    goldManager_ = gold;
    // Dropped before the null check, so no subscription to the former manager is kept while there
    // is none.
    goldSubscription_.Reset();
    if (!gold) return;
    // Read before listening, so the gold already held is not counted as picked.
    lastGold_ = gold->Gold();
    // Each change is added to one side by its sign: 10 to 25 to 5 gives 15 picked and 20 spent,
    // even within one frame.
    goldSubscription_ = gold->OnChangeGold.Listen([this](int value) {
        if (value > lastGold_) summary_.goldPicked += value - lastGold_;
        if (value < lastGold_) summary_.goldSpent += lastGold_ - value;
        lastGold_ = value;
    });
}

// Counts the enemies listed on the last call whose reference no longer resolves, then lists the
// current ones afresh, so no death is counted twice.
void RunRecorder::CountKills() {
    // An enemy is only ever removed by dying while a run lasts.
    for (const auto& [raw, ref] : enemies_)
        if (!ref.Get()) ++summary_.kills;
    enemies_.clear();
    for (Actor* a : Actor::CurrentActiveInstances())
        if (a->Team() == Team::Enemy) enemies_.emplace_back(a, Ref<Actor>(a));
}

void RunRecorder::RecordPicks(const GameView& view) {
    const auto& active = AbilitySelector::ActiveAbilities();
    if (active.size() < picksSeen_) picksSeen_ = 0;  // start-up took them back
    // picksSeen_ is an index into the active list, so each call records only the entries added
    // since the last one, in pick order.
    for (; picksSeen_ < active.size(); ++picksSeen_)
        summary_.abilities.push_back(AbilityId(view.selector.Get(), active[picksSeen_].get()));
}

void RunRecorder::RecordBlessing(const GameView& view) {
    const double used = BlessButtonBase::LastUseTime();
    // A purchase shows only as a changed last-use time; the same time means nothing new was
    // bought.
    if (used == lastBlessingTime_) return;
    lastBlessingTime_ = used;
    // The button bought from is the one pressed last before the purchase.
    const BlessButtonBase* bought = nullptr;
    for (const Ref<BlessButtonBase>& ref : view.blessings) {
        const BlessButtonBase* b = ref.Get();
        // With a purchase at 15.5, a button clicked at 16 is skipped, and one clicked at 15.5 wins
        // over one clicked at 12.
        if (!b || b->ClickTime() > used) continue;
        if (!bought || b->ClickTime() > bought->ClickTime()) bought = b;
    }
    summary_.blessings.push_back(bought && bought->_blessButtonInfo ? bought->_blessButtonInfo->id : "unknown");
}

// A manager that is absent leaves its field at the default 0. The second is left for the caller to
// set.
TimelinePoint RunRecorder::Sample(const GameView& view) const {
    TimelinePoint p;
    if (const LevelManager* level = LevelManager::Current()) p.level = level->Level0() + 1;
    if (const GoldManager* gold = GoldManager::Current()) p.gold = gold->Gold();
    if (const EnergyManager* energy = EnergyManager::Current()) p.energy = energy->Energy();
    if (const ScoreManager* score = ScoreManager::Current()) p.score = score->Score();
    p.squad = view.Squad().count;
    p.enemies = EnemyActor::Count();
    p.items = view.ItemsOnGround();
    p.totems = TotemCount();
    return p;
}

void RunRecorder::Finish(const GameView& view, const std::string& result) {
    summary_.result = result;
    summary_.gameTime = playTime_;
    // The gaps run from 0 through each level-up to the end: level-ups at 20 and 50 in a run of 95
    // seconds give 20, 30 and 45, so 45 is kept.
    double last = 0.0;
    summary_.longestQuiet = 0.0;
    for (double t : summary_.levelUpTimes) {
        summary_.longestQuiet = std::max(summary_.longestQuiet, t - last);
        last = t;
    }
    summary_.longestQuiet = std::max(summary_.longestQuiet, playTime_ - last);
    if (const ScoreManager* score = ScoreManager::Current()) summary_.score = score->Score();
    if (const LevelManager* level = LevelManager::Current()) summary_.level = level->Level0() + 1;
    summary_.totems = TotemCount();
    // Every level-up opens an offer; one still open, or waiting behind it, is answered too.
    int pending = view.OfferOpen() ? 1 : 0;
    if (const LevelUpOffers* offers = view.offers.Get()) pending += offers->Waiting();
    const int answered = static_cast<int>(summary_.abilities.size()) + pending;
    // With 5 level-ups, 3 picks, one offer open and none waiting, 5 - 4 leaves 1 unanswered. The
    // floor of 0 covers runs with more picks than level-ups.
    summary_.checks.levelUpsUnanswered = std::max(0, summary_.checks.levelUps - answered);
}

}  // namespace marimo
