#pragma once

#include "halcy/top/top.h"
