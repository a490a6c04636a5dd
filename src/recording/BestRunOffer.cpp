/*
 * Turns the store's best recording and the stamp of the running game into a state for the title;
 * ForThisGame gathers both from the replay settings, the device's data directory and the asset
 * root, then leaves the decision to Of.
 */
#include "recording/BestRunOffer.h"

#include "platform/assets/DataFile.h"
#include "platform/assets/DataValues.h"
#include "platform/device/Device.h"
#include "recording/RunStore.h"

namespace marimo {

BestRunOffer BestRunOffer::Of(const RunStore& store, const RecordingStamp& here) {
    BestRunOffer offer;
    const std::optional<Recording> best = store.Best();
    // With no best recording the offer keeps its defaults: State::None and an empty path.
    if (!best) return offer;
    // Set before the comparison, so a run that cannot play here still carries its path.
    offer.file = store.Folder() / RunStore::BEST_FILE;
    switch (here.Compare(*best)) {
        case RecordingStamp::Difference::None: offer.state = State::Ready; break;
        case RecordingStamp::Difference::Version: offer.state = State::OtherVersion; break;
        case RecordingStamp::Difference::Data: offer.state = State::OtherData; break;
        case RecordingStamp::Difference::Target: offer.state = State::OtherTarget; break;
    }
    return offer;
}

BestRunOffer BestRunOffer::ForThisGame(const std::string& assetRoot) {
    const DataFile replays = DataFile::Load(assetRoot + "/" + RunStoreData::FILE_NAME);
    const RunStoreData data = RunStoreData::Read(ReadSection(replays.Root(), "replays"));
    return Of(RunStore(Device::DataDirectory(), data), RecordingStamp::Current(assetRoot));
}

}  // namespace marimo
