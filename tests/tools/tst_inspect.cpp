#include "ChartPoint.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

QString sample(const char *name) { return QStringLiteral(TQ_SAMPLES_DIR "/") + name; }

} // namespace

// tqan-inspect, run as a user runs it: a file read as the Data command reads it, printed as
// JSON; the errors as JSON too, and the usage errors by the exit status.
class TestInspect : public QObject
{
    Q_OBJECT

private slots:
    void inspector()
    {
        QProcess process;
        process.start(TQ_BIN_DIR "/tqan-inspect",
                      {"--separator", ",", sample("Petrova 1047 - 12 answers (decimal comma).txt")});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        QCOMPARE(json["subjectCode"].toString(), QString("1047"));
        QCOMPARE(json["pane"].toArray().size(), 23);
        QCOMPARE(json["title"].toArray().size(), 2);
        QCOMPARE(json["foot"].toArray().at(0).toString(), QString("Петрова Анна Сергеевна"));
        const QJsonArray series = json["series"].toArray();
        QCOMPARE(series.size(), 4);
        const QJsonObject third = series[0].toArray()[2].toObject();
        QCOMPARE(third["y"].toDouble(), 3.402);
        QCOMPARE(third["color"].toInteger(), qint64(Colors::Red));
        QCOMPARE(series[1].toArray()[0].toObject()["color"].toInteger(), qint64(2147483648));
        QCOMPARE(series[2].toArray()[0].toObject()["y"].toDouble(), 2.674 + 2 * 0.786);

        process.start(TQ_BIN_DIR "/tqan-inspect",
                      {"--separator", ".", sample("Petrova 1047 - 12 answers (decimal comma).txt")});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(QJsonDocument::fromJson(process.readAllStandardOutput()).object()["error"].toString(),
                 QString("'2,674' is not a valid floating point value"));

        // A separator without its character is a usage error, not a file name.
        process.start(TQ_BIN_DIR "/tqan-inspect", {"--separator"});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 2);

        // A name beyond any one code page reaches the tool whole and comes back in the message.
        const QString unicode = QStringLiteral("/nonexistent/Иванов 日本 ü.txt");
        process.start(TQ_BIN_DIR "/tqan-inspect", {unicode});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(QJsonDocument::fromJson(process.readAllStandardOutput()).object()["error"].toString(),
                 "Cannot open file " + QDir::toNativeSeparators(unicode));
    }
};

QTEST_APPLESS_MAIN(TestInspect)
#include "tst_inspect.moc"
