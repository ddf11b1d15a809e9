#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// tqan-inspect where Linux differs: a file name is bytes, not always UTF-8.
class TestInspectPosix : public QObject
{
    Q_OBJECT

private slots:
    // A file name that is not UTF-8 still gives well-formed JSON. The shell makes the raw
    // bytes, which a QString argument could not carry.
    void nameThatIsNotUtf8()
    {
        QProcess raw;
        raw.start("/bin/sh",
                  {"-c", "exec \"$0\" \"$(printf '/nonexistent/bad\\377\\303.txt')\"", TQ_BIN_DIR "/tqan-inspect"});
        QVERIFY(raw.waitForFinished());
        QCOMPARE(raw.exitCode(), 1);
        QJsonParseError parse{};
        const QJsonObject error = QJsonDocument::fromJson(raw.readAllStandardOutput(), &parse).object();
        QCOMPARE(parse.error, QJsonParseError::NoError);
        QCOMPARE(error["error"].toString(), QString("Cannot open file /nonexistent/bad\ufffd\ufffd.txt"));
    }
};

QTEST_APPLESS_MAIN(TestInspectPosix)
#include "tst_inspectposix.moc"
