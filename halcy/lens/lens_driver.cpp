#include "halcy/lens/lens_driver.h"

namespace halcy {

void HalcyLensDriver::reconcileSelection(std::function<int()> read) {
  _host.reconcileAfterFrame([this, read = std::move(read)] {
    if (!_lens || !_lens->reconcile(read(), now())) return false;
    rebuild();
    return true;
  });
}

}  // namespace halcy
