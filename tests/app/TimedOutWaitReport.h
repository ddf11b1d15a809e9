#pragma once

// Every QTRY_ wait that runs out reports the desktop as it was then, through
// `void reportTimedOutWait(const QString &waitedFor, int milliseconds)`, which the test that
// includes this header defines before its first QTRY_. Qt's own step (after its timeout it
// waits twice as long again, to tell a timeout too short from a condition that never came)
// is kept; the report comes when the condition has not come at all.

#include <QtTest>

#ifndef QTRY_TIMEOUT_DEBUG_IMPL
#error "QtTest's QTRY_TIMEOUT_DEBUG_IMPL has changed: the window tests' failure report needs it"
#endif
#undef QTRY_TIMEOUT_DEBUG_IMPL
#define QTRY_TIMEOUT_DEBUG_IMPL(expr, timeoutValue, step)                                                              \
    if (!(QTest::runningTest() && QTest::currentTestFailed()) && !(expr)) {                                            \
        QTRY_LOOP_IMPL(expr, 2 * (timeoutValue), step)                                                                 \
        if ((expr)) {                                                                                                  \
            QFAIL(qPrintable(                                                                                          \
                QTest::Internal::formatTryTimeoutDebugMessage(u8"" #expr, timeoutValue, timeoutValue + qt_test_i)));   \
        } else {                                                                                                       \
            reportTimedOutWait(QStringLiteral(#expr), 3 * (timeoutValue));                                             \
        }                                                                                                              \
    }
