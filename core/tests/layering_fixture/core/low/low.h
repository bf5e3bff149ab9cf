#pragma once

#include "core/low/tests/helper.h"
