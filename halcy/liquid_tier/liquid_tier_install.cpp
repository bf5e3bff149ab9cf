#include "halcy/liquid_tier/liquid_tier_install.h"

#include "halcy/glass/glass_host.h"
#include "halcy/liquid/glass_matte_backend.h"
#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/gpu_geometry_renderer.h"
#include "halcy/liquid/liquid_probe.h"
#include "halcy/liquid_tier/first_draw_warmup.h"
#include "halcy/liquid_tier/liquid_layer_view.h"

#include <QtGui/private/qrhi_p.h>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <memory>
#include <stdexcept>

namespace halcy {

namespace {

bool gpuScene(const QQuickWindow* window) {
  return window && QSGRendererInterface::isApiRhiBased(window->rendererInterface()->graphicsApi());
}

}  // namespace

bool halcyIsSoftwareRasteriser(const QRhiDriverInfo& driver) {
  if (driver.deviceType == QRhiDriverInfo::CpuDevice) return true;
  const QByteArray name = driver.deviceName.toLower();
  return name.contains("llvmpipe") || name.contains("softpipe");
}

bool halcyLiquidBackdropReadable(const QQuickItem* item) {
  const GlassPlane* plane = GlassPlane::nearestReadable(item);
  return plane && plane->backdrop() && item && plane->backdrop()->window() == item->window();
}

LiquidCapability::Probe halcyLiquidProbeAfterFirstFrame(QQuickWindow* window) {
  QPointer<QQuickWindow> target = window;
  return [target](std::function<void(std::optional<QString>)> done) {
    if (!target) {
      done(QStringLiteral("the window closed before liquid glass was probed."));
      return;
    }
    if (!gpuScene(target)) {
      liquidGlassProbe(target)(std::move(done));
      return;
    }
    // frameSwapped may come from the render thread, and more than once before the queued call
    // runs: the first call answers, the others find the connection gone.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        target, &QQuickWindow::frameSwapped, target,
        [target, connection, done = std::move(done)] {
          if (!*connection) return;
          QObject::disconnect(*connection);
          *connection = {};
          liquidGlassProbe(target)(done);
        },
        Qt::QueuedConnection);
    target->update();
  };
}

void halcyInstallLiquidTier(QQuickWindow* window) {
  QPointer<QQuickWindow> target = window;
  HalcyGlassPlatform& platform = halcyGlassPlatform();
  platform.shaderBackend = [target] { return gpuScene(target); };
  platform.mipmappedFramebuffers = [target] {
    QRhi* rhi = target ? static_cast<QRhi*>(target->rendererInterface()->getResource(
                             target, QSGRendererInterface::RhiResource))
                       : nullptr;
    if (!rhi) throw std::runtime_error("the window has no GPU device yet");
    return rhi->isFeatureSupported(QRhi::RenderToNonBaseMipLevel);
  };
  platform.liquidProbe = halcyLiquidProbeAfterFirstFrame(window);
  // Asked at every polish of a menu: the device is read once it exists.
  platform.softwareRasteriser = [target, known = std::make_shared<std::optional<bool>>()] {
    if (*known) return **known;
    QRhi* rhi = target ? static_cast<QRhi*>(target->rendererInterface()->getResource(
                             target, QSGRendererInterface::RhiResource))
                       : nullptr;
    if (!rhi) return false;
    *known = halcyIsSoftwareRasteriser(rhi->driverInfo());
    return **known;
  };
  HalcyFirstDrawWarmup::install(window);
  platform.warmPipelines = [target](std::function<void(std::optional<QString>)> finished) {
    HalcyFirstDrawWarmup* warmup = HalcyFirstDrawWarmup::of(target);
    if (!warmup) {
      finished(std::nullopt);
      return;
    }
    // Over the bundle the probe loaded.
    ensureGpuGeometryRendererFactory();
    warmup->warmLiquid(GpuGeometryRendererFactory::instance()->tryCreateCached(
                           ShaderKeys::gpuGeometryShaderBundle()),
                       std::move(finished));
  };
  HalcyGlassHost::setLiquidViewFactory(
      [](HalcyGlassHost& host, const GlassBuiltInPainter& painter) -> QQuickItem* {
        // Liquid glass refracts what a plane above it captures; with nothing to read it would
        // draw nothing at all, so such a host keeps its glass flat.
        if (!halcyLiquidBackdropReadable(&host)) return nullptr;
        auto* view = new HalcyLiquidLayerView;
        view->setParent(&host);
        view->setBeneathFrom(host.beneathFrom());
        view->setCaptureExtent(host.captureExtent());
        QObject::connect(&host, &HalcyGlassHost::captureExtentChanged, view,
                         [view, &host] { view->setCaptureExtent(host.captureExtent()); });
        view->setSource(host.channel(), painter, host.content(), host.mode());
        return view;
      });
}

}  // namespace halcy
