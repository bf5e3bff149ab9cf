#include "core/app/dependencies.h"

#include "core/app/config/debug_access.h"
#include "core/app/lens/track_lens_controller.h"
#include "core/app/links/link_intake.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/app/window/window_chrome_controller.h"
#include "core/data/sources/local/preference_store.h"

namespace lyrette {

Dependencies::Dependencies(ProcessRole role)
    : role(role), windowChrome(std::make_shared<WindowChromeController>()) {}

Dependencies::~Dependencies() = default;

}  // namespace lyrette
