#pragma once

// Menu blobs, the attachment, fusion turns and the fusion cache live with the context menus.
#include "halcy/context_menu/menu_fusion.h"
#include "halcy/menus/menu_tuning.h"
