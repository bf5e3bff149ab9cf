#include "halcy/glass/glass_channel.h"

namespace halcy {

void HalcyGlassChannel::push(HalcyGlassFramePtr frame) {
  _frame = std::move(frame);
  ++_version;
  notifyListeners();
}

void HalcyGlassChannel::pushGlows(HalcyGlassFramePtr frame) {
  _frame = std::move(frame);
  ++_version;
  _glows.bump();
}

void HalcyGlassChannel::reseed(HalcyGlassFramePtr frame) {
  _frame = std::move(frame);
  ++_version;
  _kept.clear();
}

std::any HalcyGlassChannel::keepAny(const HalcyKeepKey& key,
                                    const std::function<std::any()>& build) {
  auto found = _kept.find(key);
  if (found != _kept.end()) return found->second;
  return _kept.emplace(key, build()).first->second;
}

}  // namespace halcy
