#include "ProgramStart.h"

#include "DesignFonts.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

namespace {

void loadToolkitTranslations(QApplication &application)
{
    auto *translator = new QTranslator(&application);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(":/translations")}) {
        if (translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

void keepNoSettings()
{
#ifndef Q_OS_WIN
    // A folder below a device file can never be made, not even by root: the settings the
    // toolkit would write go nowhere, and none are read.
    const QString nowhere = QStringLiteral("/dev/null/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
#endif
}

} // namespace

void prepareApplication(QApplication &application)
{
    QApplication::setApplicationName(ProgramTitle);
    loadToolkitTranslations(application);
    substituteDesignFaces();
    keepNoSettings();
}
