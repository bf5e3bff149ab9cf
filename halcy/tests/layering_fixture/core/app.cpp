#include "halcy/top/top.h"
#include "halcy/top/inside.h"
#include "halcy/tests/helper.h"
