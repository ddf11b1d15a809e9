#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// A file filter written as "label|pattern;pattern": the dialog shows the label and lists
// the folders and the files whose names match a pattern. Matching ignores case and a
// pattern has no implied dot ("*CRY" matches any name ending in those letters), as the
// results program's users know it from Windows.
struct FileFilter
{
    QString label;
    QList<QRegularExpression> patterns;

    static FileFilter parse(const QString &filter);
    bool matches(const QString &fileName) const;
};

inline const QString OpenFilter = QStringLiteral("Data files (*.txt;*.cry)|*.TXT;*CRY");
inline const QString SaveFilter = QStringLiteral("Reults files (*.txt;*gif)|*.TXT;*GIF");
