// The matte renderer's bundle as shipped: its programs' reflected blocks, and a bundle that lacks
// one entry.

#include "halcy/liquid/glass_matte_backend.h"
#include "halcy/liquid/shader_variants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace halcy {
namespace {

// Offsets are in bytes and the arrays hold four-byte floats, hence the factors of 4: shapeBounds
// needs 128 * 4 = 512 bytes after its start.
TEST(MatteBundle, ReflectsEveryBlockMemberTheRendererWrites) {
  const SharedGeometryResources shared =
      loadGlassGeometryBundle(ShaderKeys::gpuGeometryShaderBundle());
  // Room for the rows, superellipse halves, tints, responses and bounds.
  EXPECT_GE(shared.uniformSize, shared.geometry.shapeBounds + 128 * 4);
  const GeometryBlockOffsets& g = shared.geometry;
  // The matrix occupies offset zero, so a zero for one of the members below would place it on top
  // of the matrix.
  EXPECT_EQ(g.matrix, 0);
  for (int offset : {g.offset, g.textureSize, g.opticalProps, g.contourProps, g.shapeData,
                     g.rseData, g.shapeTints, g.shapeResponses, g.shapeBounds, g.matteDensity}) {
    EXPECT_GT(offset, 0);
  }
  // 384 floats make 32 rows of the 12 floats that a shape takes, or 1536 bytes up to rseData.
  EXPECT_EQ(g.rseData - g.shapeData, 384 * 4);
  EXPECT_EQ(g.shapeTints - g.rseData, 768 * 4);
  EXPECT_GE(shared.fusedUniformSize, shared.fusedOffsets.fusedBoxes + 4 * 8 * 4);
  EXPECT_GT(shared.fieldOffsets.fieldSize, 0);
  EXPECT_EQ(shared.fieldTextureBinding, 1);
}

TEST(MatteBundle, ABundleWithoutOneEntryFailsWithTheStateError) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString from = ShaderKeys::gpuGeometryShaderBundle();
  for (const QString& name : QDir(from).entryList(QDir::Files)) {
    // The prefix match leaves out the entry whatever suffix its file name carries.
    if (name.startsWith(u"MaterialTintGradientFragment")) continue;
    ASSERT_TRUE(QFile::copy(from + u'/' + name, dir.filePath(name)));
  }
  try {
    loadGlassGeometryBundle(dir.path());
    FAIL();
  } catch (const GlassStateError& error) {
    EXPECT_EQ(QString::fromUtf8(error.what()), glassBundleIncompleteMessage());
  }
  // EXPECT_THROW also accepts types derived from std::runtime_error, so a missing directory may
  // raise a more specific error.
  EXPECT_THROW(loadGlassGeometryBundle(dir.filePath(QStringLiteral("nowhere"))),
               std::runtime_error);
}

}  // namespace
}  // namespace halcy
