#include "ReadingTestSupport.h"

#include <QString>

#include <windows.h>

// Reading a results file where Windows differs: a named pipe and a device.
class TestReadResultsFileWindows : public QObject
{
    Q_OBJECT

private slots:
    // A pipe and a device are refused, not read (nor waited on).
    void pipeAndDeviceAreRefused()
    {
        const std::string fifo = "\\\\.\\pipe\\tq-results-" + std::to_string(::GetCurrentProcessId());
        const HANDLE pipe = ::CreateNamedPipeW(QString::fromStdString(fifo).toStdWString().c_str(),
                                               PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
        QVERIFY(pipe != INVALID_HANDLE_VALUE);
        const QString pipeFailure = openFailure(fifo);
        ::CloseHandle(pipe);
        QCOMPARE(pipeFailure, QString::fromStdString("Cannot open file " + fifo));
        QCOMPARE(openFailure("NUL"), QString("Cannot open file NUL"));
    }
};

QTEST_APPLESS_MAIN(TestReadResultsFileWindows)
#include "tst_readresultsfilewindows.moc"
