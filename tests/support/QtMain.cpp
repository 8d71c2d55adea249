// The main() of test programs that use Qt objects: a QApplication on the offscreen platform,
// with the silent sound backend, so tests need neither a display nor an audio device.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("TORVEX_SOUND", "silent");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
