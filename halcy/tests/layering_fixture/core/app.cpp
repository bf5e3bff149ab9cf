#include "halcy/tests/helper.h"
#include "halcy/top/inside.h"
#include "halcy/top/top.h"
