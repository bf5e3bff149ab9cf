#include "halcy/liquid/matte_textures.h"

#include <algorithm>

namespace halcy {

GlassTexturePool& GlassTexturePool::shared() {
  static GlassTexturePool pool;
  return pool;
}

void GlassTexturePool::advanceFrame() {
  ++_frame;
  std::erase_if(_released,
                [this](const GlassRingTexture& t) { return _frame - t.frame > kMaximumAge; });
  const auto due = [this](const auto& entry) {
    return _frame - entry.second.lastRender() > kMaximumAge;
  };
  // Usually none is due: the set is copied only then, as dropping spares may change it.
  if (std::none_of(_withSpares.begin(), _withSpares.end(), due)) return;
  const auto holders = _withSpares;
  for (const auto& [renderer, holder] : holders) {
    if (_frame - holder.lastRender() > kMaximumAge) {
      holder.dropSpares();
      forgetSpares(renderer);
    }
  }
}

void GlassTexturePool::release(GlassRingTexture texture) {
  _released.push_back(std::move(texture));
  while (static_cast<int>(_released.size()) > kMaximumReleased) _released.erase(_released.begin());
}

std::optional<GlassRingTexture> GlassTexturePool::claimReleased(long frame, int width, int height,
                                                                bool exact) {
  for (auto it = _released.begin(); it != _released.end(); ++it) {
    if (it->frame >= frame) continue;
    const int w = it->width();
    const int h = it->height();
    const bool fits = exact ? (w == width && h == height)
                            : (w >= width && h >= height && 4LL * w * h <= 9LL * width * height);
    if (!fits) continue;
    GlassRingTexture claimed = std::move(*it);
    _released.erase(it);
    return claimed;
  }
  return std::nullopt;
}

void GlassTexturePool::holdSpares(const void* renderer, SpareHolder holder) {
  if (holdsSpares(renderer)) return;
  _withSpares.emplace_back(renderer, std::move(holder));
}

void GlassTexturePool::forgetSpares(const void* renderer) {
  std::erase_if(_withSpares, [renderer](const auto& entry) { return entry.first == renderer; });
}

bool GlassTexturePool::holdsSpares(const void* renderer) const {
  return std::any_of(_withSpares.begin(), _withSpares.end(),
                     [renderer](const auto& entry) { return entry.first == renderer; });
}

int GlassTextureRing::grow(int old, int need, int capacity) {
  if (old >= need) return old;
  if (old == 0) return need;
  return std::max(need, std::min((3 * old + 1) / 2, capacity));
}

const GlassRingTexture& GlassTextureRing::next(long frame, int height, int capacityHeight,
                                               int capacityWidth, int width) {
  std::optional<GlassRingTexture> taken = std::exchange(_current, std::nullopt);
  if (_width < width || _height < height) {
    _width = grow(_width, width, capacityWidth);
    _height = grow(_height, height, capacityHeight);
    std::erase_if(_spares, [this](const GlassRingTexture& t) {
      return t.width() < _width || t.height() < _height;
    });
  }
  if (taken && taken->width() >= _width && taken->height() >= _height) {
    taken->frame = frame;
    _spares.push_back(std::move(*taken));
  }
  if (!_spares.empty() && frame - _spares.front().frame >= 1) {
    _current = std::move(_spares.front());
    _spares.erase(_spares.begin());
    return *_current;
  }
  while (_spares.size() > 2) _spares.erase(_spares.begin());
  if (auto claimed = _pool.claimReleased(frame, _width, _height, _exact)) {
    _current = std::move(*claimed);
  } else {
    _current = GlassRingTexture{_allocate(_width, _height), 0};
  }
  return *_current;
}

void GlassTextureRing::releaseCurrent(long frame) {
  if (!_current) return;
  _current->frame = frame;
  _spares.push_back(std::move(*_current));
  _current.reset();
}

void GlassTextureRing::release(long frame) {
  std::vector<GlassRingTexture> taken = std::exchange(_spares, {});
  if (_current) taken.push_back(std::move(*_current));
  _current.reset();
  _width = 0;
  _height = 0;
  for (GlassRingTexture& t : taken) {
    t.frame = frame;
    _pool.release(std::move(t));
  }
}

void GlassTextureRing::dropSpares(const std::function<bool(const GlassRingTexture&)>& keep) {
  if (!keep) {
    _spares.clear();
    return;
  }
  std::erase_if(_spares, [&keep](const GlassRingTexture& t) { return !keep(t); });
}

GlassFieldTexturePtr GlassFieldTextures::held(const GlassField& field, long frame) {
  for (Entry& entry : _entries) {
    if (entry.samples == field.samples && entry.cols == field.cols && entry.rows == field.rows) {
      entry.lastUsed = frame;
      return entry.texture;
    }
  }
  return nullptr;
}

GlassFieldTexturePtr GlassFieldTextures::upload(const GlassField& field, long frame,
                                                const Upload& upload) {
  if (auto texture = held(field, frame)) return texture;
  Entry* target = nullptr;
  for (Entry& entry : _entries) {
    const QSize size = entry.texture->size();
    if (size.width() >= field.cols && size.height() >= field.rows && frame - entry.lastUsed >= 3) {
      target = &entry;
      break;
    }
  }
  if (!target) {
    Entry fresh{_create(roundUp16(field.cols), roundUp16(field.rows))};
    if (static_cast<int>(_entries.size()) >= kMaximumTextures) _entries.erase(_entries.begin());
    _entries.push_back(std::move(fresh));
    target = &_entries.back();
  }
  upload(target->texture, field);
  target->samples = field.samples;
  target->cols = field.cols;
  target->rows = field.rows;
  target->lastUsed = frame;
  return target->texture;
}

}  // namespace halcy
