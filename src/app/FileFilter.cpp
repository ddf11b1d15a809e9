/*
 * Turns a "label|pattern;pattern" text into a label and compiled patterns, then tests file names
 * against the patterns until one matches.
 */
#include "FileFilter.h"

FileFilter FileFilter::parse(const QString &filter)
{
    // Without a bar the index is -1, so left(-1) and mid(0) both give the whole text, as label and
    // as patterns.
    const qsizetype bar = filter.indexOf(u'|');
    FileFilter parsed{filter.left(bar), {}};
    // File names hold no path separator, so the default conversion fits.
    for (const QString &pattern : filter.mid(bar + 1).split(u';', Qt::SkipEmptyParts))
        parsed.patterns << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                              QRegularExpression::CaseInsensitiveOption);
    return parsed;
}

bool FileFilter::matches(const QString &fileName) const
{
    for (const QRegularExpression &pattern : patterns) {
        if (pattern.match(fileName).hasMatch())
            return true;
    }
    return false;
}
