// The GUI tests' entry: one QApplication for all tests, on the offscreen
// platform unless another one is asked for; the sanitizers' options of the
// GUI tests.
#include <QApplication>
#include <gtest/gtest.h>

#include "gui/sanitizer_options.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
