#pragma once

#include "processes.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

// Like QTEST_MAIN, with a temporary HOME in place before the application object reads anything
// from the environment, and detached processes adopted so that the test can collect them.
#define KORVALIS_TEST_MAIN(TestObject) \
    int main(int argc, char *argv[]) \
    { \
        adoptDetachedProcesses(); \
        TestHome home; \
        QApplication app(argc, argv); \
        app.setAttribute(Qt::AA_Use96Dpi, true); \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    }
