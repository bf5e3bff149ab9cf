#include "core/app/config/shared_settings.h"

namespace lyrette::SharedSettings {

QCoro::Task<> adoptInto(PreferenceStore&) {
  co_return;
}

}  // namespace lyrette::SharedSettings
