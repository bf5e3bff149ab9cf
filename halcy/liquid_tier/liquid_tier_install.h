#pragma once

#include "halcy/glass/glass_tier.h"

class QQuickItem;
struct QRhiDriverInfo;
class QQuickWindow;

namespace halcy {

// Lets the process draw liquid glass where a glass scope chooses it: the process-wide
// capability asks the window's scene graph and programs (see the probe below), glass hosts
// whose painter is liquid draw the liquid tier's views, and the platform's answers (shader
// backend, mipmapped framebuffers) come from the window. Until the probe answers, and for good
// when it fails, glass is flat; so is glass that has no backdrop to read. After the first frame
// the window draws what a first menu, sheet and flight draw, off screen (HalcyFirstDrawWarmup),
// and liquid glass's pipelines and first menus once the first scope that may choose liquid glass
// has loaded it.
void halcyInstallLiquidTier(QQuickWindow* window);

// Whether the device a window draws on is a software rasteriser: a CPU device (lavapipe), or
// Mesa's llvmpipe or softpipe behind OpenGL, which names no device type.
bool halcyIsSoftwareRasteriser(const QRhiDriverInfo& driver);

// Whether glass at the item has a captured backdrop to refract: the nearest glass plane above
// it that it may read has a backdrop in the same window.
bool halcyLiquidBackdropReadable(const QQuickItem* item);

// The liquid probe for a window that need not hold back its first frame: on a scene graph that
// is not GPU-accelerated it fails at once; on a GPU one it checks the programs once the window
// has shown a frame, so the first frame is drawn flat and the glass turns liquid after it.
LiquidCapability::Probe halcyLiquidProbeAfterFirstFrame(QQuickWindow* window);

}  // namespace halcy
