// The main() of test programs that use Qt objects: a QApplication on the offscreen platform,
// with the silent sound backend, so tests need neither a display nor an audio device, and the
// packaged files (art, sounds, the authoring document) of this build and source tree.

#include "torvex/BuildSettings.h"
#include "utils/Assets.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("TORVEX_SOUND", "silent");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  rt::assets::setRoots({QString::fromUtf8(torvex::build::generatedAssets), QString::fromUtf8(torvex::build::sourceAssets)});
  return RUN_ALL_TESTS();
}
