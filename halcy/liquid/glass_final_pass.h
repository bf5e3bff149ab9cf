#pragma once

#include "halcy/liquid/final_pass_uniforms.h"
#include "halcy/liquid/shader_variants.h"

#include <QMatrix4x4>
#include <QSGMaterial>
#include <QSGTexture>

#include <array>

namespace halcy {

// The final pass of one program variant: a quad in the layer's coordinates whose program reads
// the captured backdrop and the float uniforms of a `GlassUniformMirror`.
class GlassFinalMaterial : public QSGMaterial {
 public:
  explicit GlassFinalMaterial(LiquidShaderVariant variant);
  // The program that writes uniforms out instead of glass: three floats from `echoIndex` as
  // red, green and blue.
  static GlassFinalMaterial* echo(int echoIndex);

  struct Inputs {
    std::array<float, GlassUniformMirror::kFloats> floats{};
    // Layer device pixels to backdrop texture coordinates.
    QMatrix4x4 toBackdrop;
    float dpr = 1;
    float echoIndex = 0;
    QSGTexture* backdrop = nullptr;
    QSGTexture* matte = nullptr;
    QSGTexture* material = nullptr;
  };

  QSGMaterialType* type() const override;
  QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
  int compare(const QSGMaterial* other) const override;

  bool echoes() const { return _echo; }
  LiquidShaderVariant variant() const { return _variant; }
  // The resource the fragment program is read from.
  QString fragmentKey() const;
  static QString echoKey();
  static QString vertexKey();

  Inputs inputs;

 private:
  GlassFinalMaterial(LiquidShaderVariant variant, bool echo);

  LiquidShaderVariant _variant;
  bool _echo = false;
};

}  // namespace halcy
