/*
 * Runs the GoogleTest suites inside one QApplication, on the offscreen platform unless one is set,
 * with Tahoma registered.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "shell/window/fonts.h"

// The window tests draw off screen.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tempest::RegisterTahoma();
    return RUN_ALL_TESTS();
}
