#include "core/app/updates/updates_state.h"

namespace lyrette {

UpdatesState UpdatesState::copyWith(const Changes& changes) const {
  return UpdatesState{
      .version = version,
      .stateType = changes.stateType.valueOr(stateType),
      .offer = changes.offer.valueOr(offer),
      .progress = changes.progress.valueOr(progress),
      .ready = changes.ready.valueOr(ready),
      .error = changes.error.valueOr(error),
  };
}

}  // namespace lyrette
