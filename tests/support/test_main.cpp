/*
 * Runs all tests inside a Qt application, skipping the whole run when PostgreSQL is chosen but no
 * server is named.
 */
#include "TestStore.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Set before the application object exists, so Qt needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TestEngine::ServerCheck);
    return RUN_ALL_TESTS();
}
