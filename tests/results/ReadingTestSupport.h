#pragma once

// What the tests of reading a results file from disk share: writing a file's bytes, the
// message a read gives, and the samples' place.

#include "ErrorMessage.h"
#include "ReadResultsFile.h"

#include <QFile>
#include <QtTest>

#include <string>

inline void writeBytes(const std::string &fileName, const std::string &bytes)
{
    QFile file(QString::fromStdString(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

// The message of reading the file, or an empty text when it is read.
inline QString openFailure(const std::string &fileName)
{
    return errorMessage([&] { readResultsFile(fileName); });
}

inline std::string sample(const char *name) { return std::string(TQ_SAMPLES_DIR) + "/" + name; }
