#pragma once

// Through core_mid, core_top reaches core_low.
#include "core/low/low.h"
#include "core/mid/mid.h"
#include "core/side.h"
#include "core/stray/stray.h"
