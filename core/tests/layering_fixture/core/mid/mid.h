#pragma once

#include "core/low/low.h"
#include "core/top/top.h"
