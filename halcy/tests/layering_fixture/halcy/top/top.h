#pragma once

#include "halcy/low/low.h"
#include "halcy/side/side.h"
