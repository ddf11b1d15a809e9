#include "ProgramStart.h"

#include "MessageBoxes.h"

#include <QApplication>
#include <QFont>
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

// The design's faces are Windows fonts. Where the system lacks one, a face with the same
// metrics keeps texts the width the design gives them. A substitute serves only where the
// face itself is missing, and only where it is installed; asking the font database which
// faces it has would load it before the window is on the screen.
void substituteFonts()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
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
    substituteFonts();
    keepNoSettings();
}
